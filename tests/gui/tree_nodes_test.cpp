#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "abi/cvsharemem.h"
#include "gui/tree_view.h"
#include "tree_helpers.h"

namespace gui {
namespace {

using testing::BuildOutline;
using testing::Find;
using testing::WalkByLinks;
using testing::WalkByPosition;
using Walk = std::vector<std::string>;

class TreeNodesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildOutline(nodes(), {"A", "  A1", "    A1a", "  A2", "B", "C", "  C1"});
  }
  void TearDown() override { EXPECT_EQ(nodes().ConsistencyError(), ""); }

  TTreeNodes& nodes() { return tree_.Items(); }
  TTreeNode* node(const std::string& text) { return Find(nodes(), text); }

  TTreeView tree_{nullptr};
};

TEST_F(TreeNodesTest, PositionsFollowTheDepthFirstOrderWithLevelsFromZero) {
  const Walk expected{"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"};
  EXPECT_EQ(WalkByPosition(nodes()), expected);
  EXPECT_EQ(WalkByLinks(nodes()), expected);
  EXPECT_EQ(nodes().Count(), 7);
  for (int i = 0; i < nodes().Count(); ++i) EXPECT_EQ(nodes().Item(i)->AbsoluteIndex(), i);
  // Backwards by position too (the walk a pruning pass makes).
  for (int i = nodes().Count() - 1; i >= 0; --i) EXPECT_EQ(nodes().Item(i)->AbsoluteIndex(), i);
}

TEST_F(TreeNodesTest, NodeLinksIndexesAndCounts) {
  TTreeNode* a = node("A");
  EXPECT_EQ(a->Parent(), nullptr);
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(a->getFirstChild(), node("A1"));
  EXPECT_EQ(a->Item(1), node("A2"));
  EXPECT_THROW(a->Item(2), EListError);
  EXPECT_EQ(node("A1")->getNextSibling(), node("A2"));
  EXPECT_EQ(node("A2")->getNextSibling(), nullptr);
  EXPECT_EQ(node("A2")->getPrevSibling(), node("A1"));
  EXPECT_EQ(node("A1a")->Parent(), node("A1"));
  EXPECT_EQ(node("C")->Index(), 2);
  EXPECT_EQ(node("C1")->Index(), 0);
  EXPECT_TRUE(node("A1a")->HasAsParent(a));
  EXPECT_FALSE(a->HasAsParent(a));
  EXPECT_FALSE(node("B")->HasChildren());
  EXPECT_EQ(node("C1")->TreeView(), &tree_);
}

TEST_F(TreeNodesTest, AnyPositionPastTheEndRaisesListError) {
  EXPECT_THROW(nodes().Item(7), EListError);
  EXPECT_THROW(nodes().Item(-1), EListError);
  EXPECT_THROW(nodes()[100], EListError);
  nodes().Clear();
  EXPECT_THROW(nodes().Item(0), EListError);
  EXPECT_EQ(nodes().GetFirstNode(), nullptr);
}

struct PlacementCase {
  const char* name;
  TTreeNode* (*place)(TTreeNodes&, TTreeNode* anchor);
  const char* anchor;  // caption of the anchor node, or "" for null
  Walk expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class TreeNodesPlacement : public TreeNodesTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TreeNodesPlacement, NewNodesLandWhereTheOperationSays) {
  const PlacementCase& c = GetParam();
  TTreeNode* anchor = std::string(c.anchor).empty() ? nullptr : node(c.anchor);
  // Take a position first, so the placement has to keep the position cache right.
  nodes().Item(nodes().Count() - 1);
  TTreeNode* added = c.place(nodes(), anchor);
  EXPECT_EQ(added->Text(), "N");
  EXPECT_EQ(WalkByPosition(nodes()), c.expected);
  EXPECT_EQ(WalkByLinks(nodes()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TreeNodesPlacement,
    ::testing::Values(
        PlacementCase{"AddAfterLastSibling", [](TTreeNodes& n, TTreeNode* a) { return n.Add(a, "N"); }, "A1",
                      {"A@0", "A1@1", "A1a@2", "A2@1", "N@1", "B@0", "C@0", "C1@1"}},
        PlacementCase{"AddAtRootLevel", [](TTreeNodes& n, TTreeNode* a) { return n.Add(a, "N"); }, "",
                      {"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1", "N@0"}},
        PlacementCase{"AddFirst", [](TTreeNodes& n, TTreeNode* a) { return n.AddFirst(a, "N"); }, "A2",
                      {"A@0", "N@1", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"}},
        PlacementCase{"AddFirstAtRoot", [](TTreeNodes& n, TTreeNode* a) { return n.AddFirst(a, "N"); }, "",
                      {"N@0", "A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"}},
        PlacementCase{"AddChild", [](TTreeNodes& n, TTreeNode* a) { return n.AddChild(a, "N"); }, "A1",
                      {"A@0", "A1@1", "A1a@2", "N@2", "A2@1", "B@0", "C@0", "C1@1"}},
        PlacementCase{"AddChildToLeaf", [](TTreeNodes& n, TTreeNode* a) { return n.AddChild(a, "N"); }, "B",
                      {"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "N@1", "C@0", "C1@1"}},
        PlacementCase{"AddChildFirst", [](TTreeNodes& n, TTreeNode* a) { return n.AddChildFirst(a, "N"); }, "C",
                      {"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "N@1", "C1@1"}},
        PlacementCase{"InsertBefore", [](TTreeNodes& n, TTreeNode* a) { return n.Insert(a, "N"); }, "B",
                      {"A@0", "A1@1", "A1a@2", "A2@1", "N@0", "B@0", "C@0", "C1@1"}},
        PlacementCase{"InsertAfter", [](TTreeNodes& n, TTreeNode* a) { return n.InsertAfter(a, "N"); }, "A1",
                      {"A@0", "A1@1", "A1a@2", "N@1", "A2@1", "B@0", "C@0", "C1@1"}},
        PlacementCase{"InsertAfterNull", [](TTreeNodes& n, TTreeNode* a) { return n.InsertAfter(a, "N"); }, "",
                      {"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1", "N@0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeNodesTest, DeleteRemovesTheWholeSubtreeAndRenumbersSiblings) {
  tree_.SetSelected(node("A1a"));
  nodes().Item(6);  // cached position after the deleted range
  node("A1")->Delete();
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"A@0", "A2@1", "B@0", "C@0", "C1@1"}));
  EXPECT_EQ(node("A2")->Index(), 0);
  EXPECT_EQ(tree_.Selected(), nullptr);  // the selection went with its subtree

  nodes().Delete(node("A"));
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"B@0", "C@0", "C1@1"}));
  EXPECT_EQ(node("C")->Index(), 1);
}

TEST_F(TreeNodesTest, ANodeOfAnotherTreeIsRefused) {
  TTreeView other(nullptr);
  TTreeNode* foreign = other.Items().Add(nullptr, "X");
  EXPECT_THROW(nodes().Delete(foreign), EInvalidOperation);
  EXPECT_THROW(nodes().AddChild(foreign, "Y"), EInvalidOperation);
  EXPECT_THROW(tree_.SetSelected(foreign), EInvalidOperation);
  EXPECT_EQ(other.Items().Count(), 1);
  EXPECT_EQ(nodes().Count(), 7);
}

// A walk by position that takes the count once and the node at each position
// anew, while an expansion handler fills placeholder children: the new
// children follow their parent and are reached by the same walk.
TEST_F(TreeNodesTest, AWalkByPositionReachesChildrenAddedDuringTheWalk) {
  nodes().Clear();
  BuildOutline(nodes(), {"P", "  ", "Q", "R", "  "});
  tree_.SetOnExpanding([](TObject*, TTreeNode* node, bool&) {
    TTreeNode* first = node->getFirstChild();
    if (first == nullptr || !first->Text().empty()) return;
    first->Delete();  // the placeholder goes, real children come
    node->Owner()->AddChild(node, node->Text() + "1");
    node->Owner()->AddChild(node, node->Text() + "2");
  });

  std::vector<std::string> visited;
  const int count = nodes().Count();
  for (int i = 0; i < count; ++i) {
    TTreeNode* node = nodes().Item(i);
    visited.push_back(node->Text());
    node->Expand();
    ASSERT_EQ(nodes().ConsistencyError(), "");
  }
  // P's fill added one node net, so the walk ends one node short: R's new
  // children come after the counted positions.
  EXPECT_EQ(visited, (Walk{"P", "P1", "P2", "Q", "R"}));
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"P@0", "P1@1", "P2@1", "Q@0", "R@0", "R1@1", "R2@1"}));
  EXPECT_TRUE(Find(nodes(), "P")->Expanded());
  EXPECT_TRUE(Find(nodes(), "R")->Expanded());
  EXPECT_FALSE(Find(nodes(), "Q")->Expanded());  // no children, so never shown expanded
}

// The pruning pattern: from the last position to the first, deleting matches
// with their subtrees; nested matches are all gone after one pass.
TEST_F(TreeNodesTest, AReverseWalkDeletingNodesKeepsEveryPositionStillToComeValid) {
  nodes().Clear();
  BuildOutline(nodes(), {"keep", "  step", "    step", "      keep", "  keep", "step", "keep", "  STEP", "  step"});
  for (int i = nodes().Count() - 1; i >= 0; --i) {
    TTreeNode* node = nodes().Item(i);
    if (node->Text() == "step") node->Delete();
    ASSERT_EQ(nodes().ConsistencyError(), "");
  }
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"keep@0", "keep@1", "keep@0", "STEP@1"}));
}

// Single deletions and insertions in one sibling list, with the place of change
// jumping back and forth (a backward pruning walk, then additions at either
// end), leave every node at its index and in order.
TEST(TreeNodesSiblings, ChangesAtEitherEndAndInTheMiddleKeepEveryIndex) {
  enum TOp { kDelete, kAddLast, kAddFirst, kInsertBefore };
  struct Step {
    TOp op;
    int position;  // for kDelete and kInsertBefore
  };
  const std::vector<std::vector<Step>> runs{
      {{kDelete, 9}, {kDelete, 6}, {kDelete, 3}, {kAddLast, 0}, {kAddLast, 0}},
      {{kDelete, 9}, {kDelete, 6}, {kAddFirst, 0}, {kDelete, 5}, {kAddLast, 0}, {kDelete, 1}},
      {{kInsertBefore, 4}, {kInsertBefore, 2}, {kAddLast, 0}, {kDelete, 12}, {kAddFirst, 0}, {kAddLast, 0}},
      {{kDelete, 11}, {kDelete, 0}, {kAddLast, 0}, {kInsertBefore, 5}, {kDelete, 3}, {kAddFirst, 0}},
  };
  for (std::size_t run = 0; run < runs.size(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TTreeView tree(nullptr);
    TTreeNodes& nodes = tree.Items();
    std::vector<TTreeNode*> expected;
    for (int i = 0; i < 12; ++i) expected.push_back(nodes.Add(nullptr, std::to_string(i)));
    int added = 0;
    for (const Step& step : runs[run]) {
      const std::string text = "new" + std::to_string(added++);
      const auto at = expected.begin() + step.position;
      switch (step.op) {
        case kDelete:
          (*at)->Delete();
          expected.erase(at);
          break;
        case kAddLast:
          expected.push_back(nodes.Add(nullptr, text));
          break;
        case kAddFirst:
          expected.insert(expected.begin(), nodes.AddFirst(nullptr, text));
          break;
        case kInsertBefore:
          expected.insert(at, nodes.Insert(*at, text));
          break;
      }
    }
    EXPECT_EQ(nodes.ConsistencyError(), "");
    ASSERT_EQ(nodes.TopLvlCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < nodes.TopLvlCount(); ++i) {
      EXPECT_EQ(nodes.TopLvlItems(i), expected[static_cast<std::size_t>(i)]) << "position " << i;
      EXPECT_EQ(expected[static_cast<std::size_t>(i)]->Index(), i) << "position " << i;
    }
  }
}

// A host's loop over positions that deletes as it goes, from the first
// position on or from the last back, in a flat list, a chain and a tree of
// three levels: after every deletion the tree is consistent (positions,
// sizes, the position cache), and the nodes left are those a list of the
// walk's captions keeps when each deletion takes the node's subtree with it.
TEST(TreeNodesSiblings, WalksThatDeleteAsTheyGoKeepTheTreeConsistentEitherWay) {
  enum TShape { kFlat, kChain, kTree };
  struct TVisited {
    std::string text;
    int level;
  };
  for (const TShape shape : {kFlat, kChain, kTree}) {
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(std::string(forward ? "forward, " : "backward, ") + "shape " + std::to_string(shape));
      TTreeView tree(nullptr);
      TTreeNodes& nodes = tree.Items();
      int made = 0;
      auto add = [&](TTreeNode* parent) { return nodes.AddChild(parent, "n" + std::to_string(made++)); };
      if (shape == kFlat) {
        for (int i = 0; i < 30; ++i) add(nullptr);
      } else if (shape == kChain) {
        TTreeNode* last = nullptr;
        for (int i = 0; i < 12; ++i) last = add(last);
      } else {
        for (int root = 0; root < 4; ++root) {
          TTreeNode* top = add(nullptr);
          for (int child = 0; child < 3; ++child) {
            TTreeNode* middle = add(top);
            add(middle);
            add(middle);
          }
        }
      }
      std::vector<TVisited> expected;
      for (const TTreeNode* node = nodes.GetFirstNode(); node != nullptr; node = node->GetNext())
        expected.push_back({node->Text(), node->Level()});
      // A deletion at a position takes the walk's entries up to the next one
      // that is not deeper.
      auto deleteAt = [&](int position) {
        nodes.Item(position)->Delete();
        const auto first = expected.begin() + position;
        auto end = first + 1;
        while (end != expected.end() && end->level > first->level) ++end;
        expected.erase(first, end);
        ASSERT_EQ(nodes.ConsistencyError(), "") << "after deleting at " << position;
      };
      if (forward) {
        for (int i = 0; i < nodes.Count(); ++i) {
          if (i % 3 == 0) {
            ASSERT_NO_FATAL_FAILURE(deleteAt(i));
          }
        }
      } else {
        for (int i = nodes.Count() - 1; i >= 0; --i) {
          if (i < nodes.Count() && i % 3 == 0) {
            ASSERT_NO_FATAL_FAILURE(deleteAt(i));
          }
        }
      }
      std::vector<std::string> left;
      for (const TVisited& visited : expected) left.push_back(visited.text + "@" + std::to_string(visited.level));
      EXPECT_EQ(WalkByPosition(nodes), left);
      EXPECT_EQ(WalkByLinks(nodes), left);
    }
  }
}

TEST_F(TreeNodesTest, BatchDeleteRemovesEveryGivenSubtreeAndWhatSingleDeletionUpdates) {
  node("C")->Expand();
  tree_.SetSelected(node("A1a"));
  TTreeNodes::TWatch inside(nodes(), node("A1a"));
  TTreeNodes::TWatch outside(nodes(), node("A2"));
  TTreeNodes::TWatch emptied(nodes(), node("C"));
  nodes().Item(5);  // cached position inside the deleted range
  const std::vector<TTreeNode*> doomed{node("A1"), node("B"), node("C1")};
  nodes().Delete(doomed);
  EXPECT_EQ(nodes().ConsistencyError(), "");
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"A@0", "A2@1", "C@0"}));
  EXPECT_EQ(WalkByLinks(nodes()), (Walk{"A@0", "A2@1", "C@0"}));
  EXPECT_EQ(nodes().Count(), 3);
  EXPECT_EQ(node("A2")->Index(), 0);
  EXPECT_EQ(node("C")->Index(), 1);
  EXPECT_EQ(node("C")->AbsoluteIndex(), 2);
  EXPECT_FALSE(node("C")->Expanded());
  // A child added later does not show C expanded again.
  nodes().AddChild(node("C"), "C2");
  EXPECT_FALSE(node("C")->Expanded());
  EXPECT_EQ(tree_.Selected(), nullptr);  // the selection went with its subtree
  EXPECT_EQ(inside.Node(), nullptr);
  EXPECT_EQ(outside.Node(), node("A2"));
  EXPECT_EQ(emptied.Node(), node("C"));
}

TEST_F(TreeNodesTest, BatchDeleteTakesRepeatsNullsAndNodesBelowAnotherGivenNodeOnce) {
  tree_.SetSelected(node("B"));
  // Descendants before and after their ancestor, a repeat and a null.
  const std::vector<TTreeNode*> doomed{node("A1a"), node("A"), nullptr, node("A2"), node("A1"), node("A"), node("C1")};
  nodes().Delete(doomed);
  EXPECT_EQ(nodes().ConsistencyError(), "");
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"B@0", "C@0"}));
  EXPECT_EQ(nodes().Count(), 2);
  EXPECT_EQ(tree_.Selected(), node("B"));  // not among the deleted nodes
  nodes().Delete(std::vector<TTreeNode*>{});
  nodes().Delete(std::vector<TTreeNode*>{nullptr});
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"B@0", "C@0"}));
}

TEST_F(TreeNodesTest, BatchDeleteWithANodeOfAnotherTreeChangesNothing) {
  TTreeView other(nullptr);
  TTreeNode* foreign = other.Items().Add(nullptr, "X");
  tree_.SetSelected(node("A1"));
  const std::vector<TTreeNode*> mixed{node("A"), node("B"), foreign};
  EXPECT_THROW(nodes().Delete(mixed), EInvalidOperation);
  EXPECT_EQ(nodes().Count(), 7);
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"}));
  EXPECT_EQ(tree_.Selected(), node("A1"));
  EXPECT_EQ(other.Items().Count(), 1);
}

TEST(TreeNodesBatch, ManyNodesOfOneLongSiblingListLeaveTheRestInOrder) {
  TTreeView tree(nullptr);
  TTreeNodes& nodes = tree.Items();
  std::vector<TTreeNode*> doomed;
  Walk kept;
  for (int i = 0; i < 3000; ++i) {
    TTreeNode* node = nodes.Add(nullptr, std::to_string(i));
    if (i % 7 == 0) nodes.AddChild(node, "child");
    if (i % 3 == 0) {
      doomed.push_back(node);
    } else {
      kept.push_back(std::to_string(i) + "@0");
      if (i % 7 == 0) kept.push_back("child@1");
    }
  }
  nodes.Item(2999);  // a cached position the deletion invalidates
  nodes.Delete(doomed);
  EXPECT_EQ(nodes.ConsistencyError(), "");
  EXPECT_EQ(WalkByPosition(nodes), kept);
  EXPECT_EQ(WalkByLinks(nodes), kept);
  int index = 0;
  for (TTreeNode* node = nodes.GetFirstNode(); node != nullptr; node = node->getNextSibling()) {
    ASSERT_EQ(node->Index(), index++);
  }
  EXPECT_EQ(index, 2000);
  EXPECT_EQ(nodes.Item(nodes.Count() - 1)->Text(), "2999");
}

TEST(TreeNodesBatch, ADeepChainWithManyGivenNodesLeavesOnlyWhatIsAboveTheFirst) {
  TTreeView tree(nullptr);
  TTreeNodes& nodes = tree.Items();
  std::vector<TTreeNode*> doomed;
  TTreeNode* node = nullptr;
  for (int i = 0; i < 100000; ++i) {
    node = nodes.AddChild(node, "n");
    if (i >= 10 && i % 2 == 0) doomed.push_back(node);
  }
  std::reverse(doomed.begin(), doomed.end());  // deepest first
  nodes.Delete(doomed);
  EXPECT_EQ(nodes.Count(), 10);
  EXPECT_EQ(nodes.ConsistencyError(), "");
  EXPECT_FALSE(nodes.Item(9)->HasChildren());
}

TEST_F(TreeNodesTest, ClearLeavesAnEmptyUsableList) {
  tree_.SetSelected(node("B"));
  nodes().Item(3);
  nodes().Clear();
  EXPECT_EQ(nodes().Count(), 0);
  EXPECT_EQ(tree_.Selected(), nullptr);
  nodes().Add(nullptr, "again");
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"again@0"}));
}

TEST_F(TreeNodesTest, ThePositionCacheStaysRightAcrossChangesBeforeAndAfterIt) {
  TTreeNode* cached = nodes().Item(4);  // B
  ASSERT_EQ(cached->Text(), "B");
  nodes().AddChild(node("A2"), "before");  // shifts B by one
  EXPECT_EQ(nodes().ConsistencyError(), "");
  EXPECT_EQ(nodes().Item(5), cached);
  nodes().AddChild(node("C"), "after");  // leaves B where it is
  EXPECT_EQ(nodes().Item(5), cached);
  node("A1")->Delete();  // a two-node subtree before B
  EXPECT_EQ(nodes().Item(3), cached);
  cached->Delete();  // the cached node itself
  EXPECT_EQ(nodes().ConsistencyError(), "");
  EXPECT_EQ(nodes().Item(3)->Text(), "C");
}

TEST_F(TreeNodesTest, SelectionFollowsTheSelectedFlag) {
  TTreeNode* b = node("B");
  b->SetSelected(true);
  EXPECT_TRUE(b->Selected());
  EXPECT_EQ(tree_.Selected(), b);
  node("C")->SetSelected(false);  // not the selected node: nothing changes
  EXPECT_EQ(tree_.Selected(), b);
  node("C")->SetSelected(true);
  EXPECT_FALSE(b->Selected());
  node("C")->SetSelected(false);
  EXPECT_EQ(tree_.Selected(), nullptr);
}

TEST_F(TreeNodesTest, NodeDataIsKeptButNeverReleased) {
  int record = 42;
  TTreeNode* withData = nodes().AddChildObject(node("B"), "data", &record);
  EXPECT_EQ(withData->Data(), &record);
  nodes().Clear();  // a released stack object would be reported by the sanitizer
  EXPECT_EQ(record, 42);
}

// Nodes are live objects from creation to destruction, however they go: one
// by one, in a batch, with their parent, by Clear, or with the tree view.
TEST(TreeNodesRegistry, NodesAreLiveExactlyWhileTheyExist) {
  const std::size_t liveBefore = CVLiveObjectCount();
  auto* tree = new TTreeView(nullptr);
  TTreeNodes& nodes = tree->Items();
  BuildOutline(nodes, {"A", "  A1", "    A1a", "  A2", "B", "C", "  C1", "D"});
  EXPECT_EQ(CVLiveObjectCount(), liveBefore + 1 + 8);  // the tree view and its nodes, no hidden root

  const void* a1 = Find(nodes, "A1");
  const void* a1a = Find(nodes, "A1a");
  const void* b = Find(nodes, "B");
  const void* c1 = Find(nodes, "C1");
  const void* d = Find(nodes, "D");
  EXPECT_EQ(LiveAs<TTreeNode>(a1a), a1a);
  EXPECT_EQ(LiveAs<TObject>(b), b);
  // A node is no component and a component no node.
  EXPECT_EQ(LiveAs<TComponent>(b), nullptr);
  EXPECT_EQ(LiveAs<TControl>(b), nullptr);
  EXPECT_EQ(LiveAs<TTreeNode>(tree), nullptr);

  Find(nodes, "A1")->Delete();  // with its child
  EXPECT_EQ(LiveAs<TTreeNode>(a1), nullptr);
  EXPECT_EQ(LiveAs<TTreeNode>(a1a), nullptr);
  const std::vector<TTreeNode*> batch{Find(nodes, "B"), Find(nodes, "C")};
  nodes.Delete(batch);
  EXPECT_FALSE(TObject::IsLive(b));
  EXPECT_FALSE(TObject::IsLive(c1));
  EXPECT_EQ(CVLiveObjectCount(), liveBefore + 1 + 3);  // A, A2, D

  nodes.Clear();
  EXPECT_FALSE(TObject::IsLive(d));
  EXPECT_EQ(CVLiveObjectCount(), liveBefore + 1);
  TTreeNode* last = nodes.AddChild(nodes.Add(nullptr, "again"), "child");
  EXPECT_EQ(LiveAs<TTreeNode>(last), last);
  delete tree;
  EXPECT_FALSE(TObject::IsLive(last));
  EXPECT_EQ(CVLiveObjectCount(), liveBefore);
}

TEST(TreeNodesDepth, VeryDeepTreesAreWalkedAndReleasedWithoutRecursion) {
  TTreeView tree(nullptr);
  TTreeNode* node = nullptr;
  constexpr int kDepth = 200000;
  for (int i = 0; i < kDepth; ++i) node = tree.Items().AddChild(node, "n");
  EXPECT_EQ(node->Level(), kDepth - 1);
  EXPECT_EQ(tree.Items().Item(kDepth - 1), node);
  EXPECT_EQ(tree.Items().ConsistencyError(), "");
}

struct MoveCase {
  const char* node;
  const char* destination;  // nullptr: the top level
  TNodeAttachMode mode;
  Walk expected;
};

TEST_F(TreeNodesTest, MoveToPlacesTheSubtreeAndKeepsPositionsLevelsAndCache) {
  // The outline is A(A1(A1a), A2), B, C(C1).
  const std::vector<MoveCase> cases{
      {"A1", "C1", naAdd, {"A@0", "A2@1", "B@0", "C@0", "C1@1", "A1@1", "A1a@2"}},
      {"A1", "A2", naAddFirst, {"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"}},
      {"A1", "B", naAddChild, {"A@0", "A2@1", "B@0", "A1@1", "A1a@2", "C@0", "C1@1"}},
      {"C", "A1a", naAddChildFirst, {"A@0", "A1@1", "A1a@2", "C@3", "C1@4", "A2@1", "B@0"}},
      {"A1a", "A", naInsert, {"A1a@0", "A@0", "A1@1", "A2@1", "B@0", "C@0", "C1@1"}},
      {"A", nullptr, naAdd, {"B@0", "C@0", "C1@1", "A@0", "A1@1", "A1a@2", "A2@1"}},
      {"C1", nullptr, naAddChildFirst, {"C1@0", "A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0"}},
      {"B", "B", naAdd, {"A@0", "A1@1", "A1a@2", "A2@1", "C@0", "C1@1", "B@0"}},
      {"B", "B", naInsert, {"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"}},
  };
  for (const MoveCase& c : cases) {
    nodes().Clear();
    BuildOutline(nodes(), {"A", "  A1", "    A1a", "  A2", "B", "C", "  C1"});
    nodes().Item(4);  // a cached position, which the move must not leave stale
    TTreeNode* moving = node(c.node);
    moving->MoveTo(c.destination == nullptr ? nullptr : node(c.destination), c.mode);
    EXPECT_EQ(WalkByPosition(nodes()), c.expected) << c.node << " to " << (c.destination ? c.destination : "top");
    EXPECT_EQ(WalkByLinks(nodes()), c.expected) << c.node;
    EXPECT_EQ(nodes().ConsistencyError(), "") << c.node;
    for (int i = 0; i < nodes().Count(); ++i) EXPECT_EQ(nodes().Item(i)->AbsoluteIndex(), i) << c.node;
  }
}

TEST_F(TreeNodesTest, MoveToRefusesTheOwnSubtreeAndOtherTrees) {
  EXPECT_THROW(node("A")->MoveTo(node("A1a"), naAddChild), EInvalidOperation);
  EXPECT_THROW(node("A")->MoveTo(node("A"), naAddChild), EInvalidOperation);
  EXPECT_THROW(node("A")->MoveTo(node("A1"), naAdd), EInvalidOperation);
  TTreeView other{nullptr};
  TTreeNode* foreign = other.Items().Add(nullptr, "X");
  EXPECT_THROW(node("A")->MoveTo(foreign, naAdd), EInvalidOperation);
  EXPECT_EQ(WalkByPosition(nodes()), (Walk{"A@0", "A1@1", "A1a@2", "A2@1", "B@0", "C@0", "C1@1"}));
}

TEST_F(TreeNodesTest, MovingTheLastChildAwayCollapsesItsParent) {
  node("C")->Expand();
  ASSERT_TRUE(node("C")->Expanded());
  node("C1")->MoveTo(node("B"), naAddChild);
  EXPECT_FALSE(node("C")->Expanded());
  node("B")->Expand();
  EXPECT_TRUE(node("B")->Expanded());
}

}  // namespace
}  // namespace gui
