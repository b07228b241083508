// Random structural changes checked against a reference model: the tree as a
// flat depth-first list of (caption, level), where every operation is plain
// list arithmetic and therefore easy to trust.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gui/tree_view.h"
#include "tree_helpers.h"

namespace gui {
namespace {

struct ModelEntry {
  std::string text;
  int level;
};

class FlatModel {
 public:
  int Size() const { return static_cast<int>(entries_.size()); }
  const ModelEntry& At(int i) const { return entries_[static_cast<std::size_t>(i)]; }

  // One past the subtree of the entry at i.
  int SubtreeEnd(int i) const {
    int end = i + 1;
    while (end < Size() && At(end).level > At(i).level) ++end;
    return end;
  }
  // Position of the parent of the entry at i, or -1 for a top-level entry.
  int ParentOf(int i) const {
    for (int p = i - 1; p >= 0; --p) {
      if (At(p).level < At(i).level) return p;
    }
    return -1;
  }
  // One past the parent's subtree (or the end of the list for the top level).
  int SiblingsEnd(int i) const {
    const int parent = ParentOf(i);
    return parent < 0 ? Size() : SubtreeEnd(parent);
  }

  void InsertAt(int position, std::string text, int level) {
    entries_.insert(entries_.begin() + position, {std::move(text), level});
  }
  void EraseSubtree(int i) { entries_.erase(entries_.begin() + i, entries_.begin() + SubtreeEnd(i)); }
  // Erases the subtrees of all the given entries at once (repeats and nested
  // entries allowed).
  void EraseSubtrees(const std::vector<int>& positions) {
    std::vector<bool> erased(entries_.size(), false);
    for (int i : positions) std::fill(erased.begin() + i, erased.begin() + SubtreeEnd(i), true);
    std::vector<ModelEntry> kept;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!erased[i]) kept.push_back(entries_[i]);
    }
    entries_ = std::move(kept);
  }
  void Clear() { entries_.clear(); }

  std::vector<std::string> Walk() const {
    std::vector<std::string> walk;
    for (const auto& e : entries_) walk.push_back(e.text + "@" + std::to_string(e.level));
    return walk;
  }

 private:
  std::vector<ModelEntry> entries_;
};

class TreeAgainstModel : public ::testing::TestWithParam<unsigned> {};

TEST_P(TreeAgainstModel, RandomOperationsKeepTreeAndModelAlike) {
  std::mt19937 random(GetParam());
  TTreeView tree(nullptr);
  TTreeNodes& nodes = tree.Items();
  FlatModel model;
  int serial = 0;

  auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };

  for (int step = 0; step < 2500; ++step) {
    const std::string text = "n" + std::to_string(serial++);
    const int size = model.Size();
    const int anchor = size == 0 ? -1 : pick(size);
    TTreeNode* node = anchor < 0 ? nullptr : nodes.Item(anchor);
    const int level = anchor < 0 ? 0 : model.At(anchor).level;
    // Grow more often than shrink so the tree gets some depth and width.
    switch (std::uniform_int_distribution<int>(0, 12)(random)) {
      case 0:
      case 1:
        nodes.AddChild(node, text);
        if (anchor < 0) {
          model.InsertAt(size, text, 0);
        } else {
          model.InsertAt(model.SubtreeEnd(anchor), text, level + 1);
        }
        break;
      case 2:
      case 3:
        nodes.Add(node, text);
        model.InsertAt(anchor < 0 ? size : model.SiblingsEnd(anchor), text, level);
        break;
      case 4:
        nodes.AddFirst(node, text);
        model.InsertAt(anchor < 0 ? 0 : model.ParentOf(anchor) + 1, text, level);
        break;
      case 5:
        nodes.Insert(node, text);
        model.InsertAt(anchor < 0 ? size : anchor, text, level);
        break;
      case 6:
        nodes.InsertAfter(node, text);
        model.InsertAt(anchor < 0 ? size : model.SubtreeEnd(anchor), text, level);
        break;
      case 7:
        nodes.AddChildFirst(node, text);
        model.InsertAt(anchor < 0 ? 0 : anchor + 1, text, anchor < 0 ? 0 : level + 1);
        break;
      case 8:
      case 9:
        if (node != nullptr) {
          node->Delete();
          model.EraseSubtree(anchor);
        }
        break;
      case 10:
        // Walk a stretch forwards or backwards, as the tree operations do.
        if (size > 0) {
          const int from = pick(size);
          const int length = std::min(size - from, 20);
          for (int i = from; i < from + length; ++i) ASSERT_EQ(nodes.Item(i)->Text(), model.At(i).text);
          for (int i = from + length - 1; i >= from; --i) ASSERT_EQ(nodes.Item(i)->Text(), model.At(i).text);
        }
        break;
      case 11:
        if (std::uniform_int_distribution<int>(0, 40)(random) == 0) {
          nodes.Clear();
          model.Clear();
        }
        break;
      case 12:
        // A batch of a few nodes, maybe repeated or one inside another.
        if (size > 0) {
          std::vector<int> positions;
          std::vector<TTreeNode*> batch;
          for (int i = std::uniform_int_distribution<int>(1, 4)(random); i > 0; --i) {
            positions.push_back(pick(size));
            batch.push_back(nodes.Item(positions.back()));
          }
          nodes.Delete(batch);
          model.EraseSubtrees(positions);
        }
        break;
    }

    ASSERT_EQ(nodes.ConsistencyError(), "") << "after step " << step;
    ASSERT_EQ(nodes.Count(), model.Size()) << "after step " << step;
    if (model.Size() > 0) {
      const int probe = pick(model.Size());
      const TTreeNode* probed = nodes.Item(probe);
      ASSERT_EQ(probed->Text(), model.At(probe).text);
      ASSERT_EQ(probed->Level(), model.At(probe).level);
      ASSERT_EQ(probed->AbsoluteIndex(), probe);
      const int parent = model.ParentOf(probe);
      ASSERT_EQ(probed->Parent() == nullptr ? std::string() : probed->Parent()->Text(),
                parent < 0 ? std::string() : model.At(parent).text);
    }
    if (step % 50 == 0) {
      ASSERT_EQ(testing::WalkByPosition(nodes), model.Walk()) << "after step " << step;
      ASSERT_EQ(testing::WalkByLinks(nodes), model.Walk()) << "after step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeAgainstModel, ::testing::Values(1u, 2u, 3u, 20240611u, 99991u));

}  // namespace
}  // namespace gui
