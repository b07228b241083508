#include <algorithm>
#include <cassert>
#include <string>

#include "support/scope_exit.h"
#include "gui/tree_view.h"

namespace gui {

namespace {

// Whether `node` is `root` or lies below it; O(difference of levels).
bool InSubtreeOf(const TTreeNode* node, const TTreeNode* root) {
  while (node != nullptr && node->Level() > root->Level()) node = node->Parent();
  return node == root;
}

// Room for one more child, growing by doubling: reserving exactly one more on
// every insert would copy the whole sibling list each time.
void ReserveOneMore(TChildList<TTreeNode>& children) {
  if (children.size() == children.capacity()) children.reserve(2 * children.size() + 1);
}

}  // namespace

// ---- Watches ---------------------------------------------------------------------------

TTreeNodes::TWatch::TWatch(TTreeNodes& nodes, TTreeNode* node) : nodes_(&nodes), node_(node) {
  nodes_->CheckOwned(node);
  nodes_->watches_.push_back(this);
}

TTreeNodes::TWatch::~TWatch() {
  if (nodes_ == nullptr) return;  // the tree went first
  auto& watches = nodes_->watches_;
  watches.erase(std::find(watches.begin(), watches.end(), this));
}

// ---- The node list -----------------------------------------------------------------------

TTreeNodes::TTreeNodes(TTreeView& owner) : owner_(owner), root_(new TTreeNode(this, nullptr)) {}

TTreeNodes::~TTreeNodes() {
  // Watches still running (on the stack of code that called out while the
  // tree view was destroyed) learn that the tree is gone.
  for (TWatch* watch : watches_) {
    watch->nodes_ = nullptr;
    watch->node_ = nullptr;
  }
}

int TTreeNodes::Count() const { return count_; }

TTreeNode* TTreeNodes::GetFirstNode() const { return root_->getFirstChild(); }

int TTreeNodes::TopLvlCount() const { return root_->Count(); }

TTreeNode* TTreeNodes::TopLvlItems(int index) const { return root_->Item(index); }

TTreeNode* TTreeNodes::Item(int absoluteIndex) const {
  if (absoluteIndex < 0 || absoluteIndex >= Count()) {
    throw EListError("Tree node index out of bounds (" + std::to_string(absoluteIndex) + " of " +
                     std::to_string(Count()) + ")");
  }
  if (cacheNode_ != nullptr) {
    assert(cacheIndex_ >= 0 && cacheIndex_ < Count() && cacheNode_->owner_ == this);
    if (absoluteIndex == cacheIndex_) return cacheNode_;
    TTreeNode* neighbour = nullptr;
    if (absoluteIndex == cacheIndex_ + 1) neighbour = cacheNode_->GetNext();
    if (absoluteIndex == cacheIndex_ - 1) neighbour = cacheNode_->GetPrev();
    if (neighbour != nullptr) {
      cacheNode_ = neighbour;
      cacheIndex_ = absoluteIndex;
      return neighbour;
    }
  }
  cacheNode_ = Locate(absoluteIndex);
  cacheIndex_ = absoluteIndex;
  return cacheNode_;
}

TTreeNode* TTreeNodes::Locate(int absoluteIndex) const {
  // Start at the cached node when the target lies after it, else at the hidden
  // root (position -1), and skip whole subtrees that end before the target.
  RefreshSizes();
  TTreeNode* node = root_.get();
  int position = -1;
  if (cacheNode_ != nullptr && absoluteIndex > cacheIndex_) {
    node = cacheNode_;
    position = cacheIndex_;
  }
  while (position != absoluteIndex) {
    if (absoluteIndex < position + node->subtreeSize_) {
      node = node->children_.front().get();
      position += 1;
    } else {
      position += node->subtreeSize_;
      node = node->GetNextSkipChildren();
    }
  }
  return node;
}

TTreeNode* TTreeNodes::Add(TTreeNode* sibling, std::string text) {
  CheckOwned(sibling);
  TTreeNode* parent = sibling != nullptr ? sibling->parent_ : root_.get();
  return InsertNode(parent, parent->Count(), std::move(text));
}

TTreeNode* TTreeNodes::AddObject(TTreeNode* sibling, std::string text, void* data) {
  TTreeNode* node = Add(sibling, std::move(text));
  node->SetData(data);
  return node;
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, std::string text) {
  CheckOwned(sibling);
  return InsertNode(sibling != nullptr ? sibling->parent_ : root_.get(), 0, std::move(text));
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, std::string text) {
  CheckOwned(parent);
  TTreeNode* container = parent != nullptr ? parent : root_.get();
  return InsertNode(container, container->Count(), std::move(text));
}

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, std::string text, void* data) {
  TTreeNode* node = AddChild(parent, std::move(text));
  node->SetData(data);
  return node;
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, std::string text) {
  CheckOwned(parent);
  return InsertNode(parent != nullptr ? parent : root_.get(), 0, std::move(text));
}

TTreeNode* TTreeNodes::Insert(TTreeNode* before, std::string text) {
  CheckOwned(before);
  if (before == nullptr) return InsertNode(root_.get(), root_->Count(), std::move(text));
  return InsertNode(before->parent_, before->Index(), std::move(text));
}

TTreeNode* TTreeNodes::InsertAfter(TTreeNode* sibling, std::string text) {
  CheckOwned(sibling);
  if (sibling == nullptr) return InsertNode(root_.get(), root_->Count(), std::move(text));
  return InsertNode(sibling->parent_, sibling->Index() + 1, std::move(text));
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (node == nullptr) return;
  CheckOwned(node);
  RemoveNode(node);
}

TTreeNode* TTreeNodes::DoomedAtOrAbove(TTreeNode* node) {
  TTreeNode* outermost = nullptr;
  for (; node != nullptr; node = node->Parent())
    if (node->batchMark_ == TTreeNode::TBatchMark::Outermost) outermost = node;
  return outermost;
}

void TTreeNodes::Delete(std::span<TTreeNode* const> nodes) {
  using TMark = TTreeNode::TBatchMark;
  for (const TTreeNode* node : nodes) CheckOwned(node);

  // Settle which given nodes are outermost: a given node goes with a given
  // ancestor.  Every node climbed through keeps the answer for the climbs after
  // it, so each is climbed through once.
  std::vector<TTreeNode*> outermost;
  std::vector<TTreeNode*> touched;  // climbed through: marked, unmarked at the end
  auto unmark = [&] {
    for (TTreeNode* node : nodes)
      if (node != nullptr) node->batchMark_ = TMark::None;
    for (TTreeNode* node : touched) node->batchMark_ = TMark::None;
  };
  std::vector<TTreeNode*> parents;
  TChildList<TTreeNode> released;
  int removedCount = 0;
  // Until the tree changes, a failure (an allocation) leaves no node marked.
  support::TScopeExit unmarkOnFailure(unmark);
  for (TTreeNode* node : nodes)
    if (node != nullptr) node->batchMark_ = TMark::Given;
  for (TTreeNode* node : nodes) {
    if (node == nullptr || node->batchMark_ != TMark::Given) continue;  // a repeat, or settled
    const std::size_t climbStart = touched.size();
    bool givenAbove = false;
    for (TTreeNode* step = node->parent_; step != nullptr; step = step->parent_) {
      const TMark mark = step->batchMark_;
      if (mark == TMark::Given || mark == TMark::Outermost || mark == TMark::GivenAbove) {
        givenAbove = true;
        break;
      }
      if (mark == TMark::ClearAbove) break;
      touched.push_back(step);
    }
    for (std::size_t i = climbStart; i < touched.size(); ++i)
      touched[i]->batchMark_ = givenAbove ? TMark::GivenAbove : TMark::ClearAbove;
    node->batchMark_ = givenAbove ? TMark::GivenAbove : TMark::Outermost;
    if (!givenAbove) outermost.push_back(node);
  }
  for (const TTreeNode* node : outermost) {
    removedCount += SubtreeSize(node);
    parents.push_back(node->parent_);
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  released.reserve(outermost.size());
  unmarkOnFailure.Release();
  if (outermost.empty()) return;

  // From here on nothing allocates: the tree changes completely.
  IWidgetSet* presenter = owner_.Presenter();
  if (presenter != nullptr) presenter->TreeNodesChanging(owner_);
  if (TTreeNode* top = DoomedAtOrAbove(owner_.Selected())) owner_.NodeRemoving(top);
  for (TWatch* watch : watches_)
    if (DoomedAtOrAbove(watch->node_) != nullptr) watch->node_ = nullptr;
  cacheNode_ = nullptr;
  cacheIndex_ = -1;
  count_ -= removedCount;

  for (TTreeNode* parent : parents) {
    auto& children = parent->children_;
    // Compacted in place with the gap at the end; the children from the first
    // one that moves (or that was behind the gap) on are then renumbered.
    std::size_t exactBefore = children.GapStart();
    children.CloseGap();
    std::size_t kept = 0;
    std::size_t firstGap = children.size();
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i]->batchMark_ == TMark::Outermost) {
        firstGap = std::min(firstGap, i);
        released.push_back(std::move(children[i]));
      } else {
        if (kept != i) children[kept] = std::move(children[i]);
        ++kept;
      }
    }
    children.shrink_to(kept);
    parent->NumberChildrenBeforeGap(std::min(exactBefore, firstGap));
    MarkSizesStale(parent);
    if (children.empty()) parent->expanded_ = false;
  }
  // The ancestors that stay lose their marks; `released` then takes the rest.
  for (TTreeNode* node : touched)
    if (node->batchMark_ == TMark::ClearAbove) node->batchMark_ = TMark::None;
#ifndef NDEBUG
  // Every node that stays is unmarked for the next batch.
  for (const TTreeNode* parent : parents)
    for (const auto& child : parent->children_) assert(child->batchMark_ == TMark::None);
#endif
  if (presenter != nullptr) presenter->TreeNodesChanged(owner_);
  TTreeNode::DestroySubtrees(std::move(released));
}

void TTreeNodes::Clear() {
  if (root_->children_.empty()) return;
  IWidgetSet* presenter = owner_.Presenter();
  if (presenter != nullptr) presenter->TreeClearing(owner_);
  owner_.NodeRemoving(root_.get());
  for (TWatch* watch : watches_) watch->node_ = nullptr;
  cacheNode_ = nullptr;
  cacheIndex_ = -1;
  TChildList<TTreeNode> doomed = std::move(root_->children_);
  root_->children_.clear();
  root_->subtreeSize_ = 1;
  root_->sizeStale_ = false;
  count_ = 0;
  if (presenter != nullptr) presenter->TreeCleared(owner_);
  TTreeNode::DestroySubtrees(std::move(doomed));
}

void TTreeNodes::CheckOwned(const TTreeNode* node) const {
  if (node != nullptr && (node->owner_ != this || node == root_.get())) {
    throw EInvalidOperation("The node belongs to another tree");
  }
}

TTreeNode* TTreeNodes::VisibleParent(TTreeNode* container) { return container->level_ < 0 ? nullptr : container; }

TTreeNode* TTreeNodes::InsertNode(TTreeNode* parent, int position, std::string text) {
  auto& siblings = parent->children_;
  auto created = std::unique_ptr<TTreeNode>(new TTreeNode(this, parent));
  TTreeNode* node = created.get();
  node->text_ = std::move(text);
  ReserveOneMore(siblings);  // nothing may fail once the presenter heard of the insert
  IWidgetSet* presenter = owner_.Presenter();
  if (presenter != nullptr) presenter->TreeNodeInserting(owner_, VisibleParent(parent), position);
  parent->InsertChild(static_cast<std::size_t>(position), std::move(created));
  ++count_;
  MarkSizesStale(parent);
  assert(root_->sizeStale_ && "a structural change leaves the sizes up to the root stale");
  NoteInserted(node);
  if (presenter != nullptr) presenter->TreeNodeInserted(owner_, *node);
  return node;
}

void TTreeNodes::RemoveNode(TTreeNode* node) {
  IWidgetSet* presenter = owner_.Presenter();
  if (presenter != nullptr) presenter->TreeNodeRemoving(owner_, *node);
  const TTreeNode* selected = owner_.Selected();
  owner_.NodeRemoving(node);
  const bool selectionDropped = selected != owner_.Selected();
  for (TWatch* watch : watches_) {
    if (watch->node_ != nullptr && InSubtreeOf(watch->node_, node)) watch->node_ = nullptr;
  }
  const int size = SubtreeSize(node);
  NoteRemoving(node, size);

  TTreeNode* parent = node->parent_;
  auto& siblings = parent->children_;
  const auto position = static_cast<std::size_t>(node->Index());
  assert(siblings[position].get() == node);
  std::unique_ptr<TTreeNode> doomed = parent->TakeChild(position);
  count_ -= size;
  assert(count_ >= 0);
  MarkSizesStale(parent);
  const bool collapsed = siblings.empty() && parent->expanded_;
  if (siblings.empty()) parent->expanded_ = false;
  if (presenter != nullptr) {
    presenter->TreeNodeRemoved(owner_, VisibleParent(parent), static_cast<int>(position));
    if (collapsed && parent->level_ >= 0) presenter->TreeNodeChanged(owner_, *parent, ncExpanded);
    if (selectionDropped) presenter->TreeSelectionChanged(owner_, nullptr);
  }
}

void TTreeNodes::MoveNode(TTreeNode* node, TTreeNode* parent, int position) {
  TTreeNode* oldParent = node->parent_;
  const int oldIndex = node->Index();
  if (oldParent == parent && (position == oldIndex || position == oldIndex + 1)) return;
  ReserveOneMore(parent->children_);  // nothing may fail from here on
  IWidgetSet* presenter = owner_.Presenter();
  if (presenter != nullptr) presenter->TreeNodeMoving(owner_, *node, VisibleParent(parent), position);
  // Absolute positions change on both sides of the move.
  cacheNode_ = nullptr;
  cacheIndex_ = -1;

  auto& oldSiblings = oldParent->children_;
  std::unique_ptr<TTreeNode> moving = oldParent->TakeChild(static_cast<std::size_t>(oldIndex));
  MarkSizesStale(oldParent);
  const bool collapsed = oldSiblings.empty() && oldParent->expanded_;
  if (oldSiblings.empty()) oldParent->expanded_ = false;

  if (oldParent == parent && position > oldIndex) --position;
  node->parent_ = parent;
  parent->InsertChild(static_cast<std::size_t>(position), std::move(moving));
  MarkSizesStale(parent);
  if (node->level_ != parent->level_ + 1) {
    std::vector<TTreeNode*> pending{node};
    while (!pending.empty()) {
      TTreeNode* next = pending.back();
      pending.pop_back();
      next->level_ = next->parent_->level_ + 1;
      for (const auto& child : next->children_) pending.push_back(child.get());
    }
  }
  if (presenter != nullptr) {
    presenter->TreeNodeMoved(owner_, *node);
    if (collapsed && oldParent->level_ >= 0) presenter->TreeNodeChanged(owner_, *oldParent, ncExpanded);
  }
}

void TTreeNodes::MarkSizesStale(TTreeNode* from) {
  // Stops at the first stale node: its ancestors are stale already, which
  // keeps a run of insertions deep in the tree at O(1) each.
  for (TTreeNode* node = from; node != nullptr && !node->sizeStale_; node = node->parent_) node->sizeStale_ = true;
}

void TTreeNodes::RefreshSizes() const {
  if (!root_->sizeStale_) return;
  // Stale nodes in pre-order, then recomputed in reverse, so every child is
  // done before its parent.  Only stale nodes and their children are visited.
  std::vector<TTreeNode*> stale{root_.get()};
  for (std::size_t i = 0; i < stale.size(); ++i) {
    for (const auto& child : stale[i]->children_) {
      if (child->sizeStale_) stale.push_back(child.get());
    }
  }
  for (auto node = stale.rbegin(); node != stale.rend(); ++node) {
    int size = 1;
    for (const auto& child : (*node)->children_) size += child->subtreeSize_;
    (*node)->subtreeSize_ = size;
    (*node)->sizeStale_ = false;
  }
  assert(root_->subtreeSize_ == count_ + 1 && "the hidden root counts every node and itself");
}

int TTreeNodes::SubtreeSize(const TTreeNode* node) {
  if (!node->sizeStale_) return node->subtreeSize_;
  int size = 0;
  std::vector<const TTreeNode*> pending{node};
  while (!pending.empty()) {
    const TTreeNode* next = pending.back();
    pending.pop_back();
    ++size;
    for (const auto& child : next->children_) pending.push_back(child.get());
  }
  return size;
}

// The position cache survives structural changes: a node added or removed
// before the cached node shifts its position, one added or removed after it
// changes nothing.  That keeps walks that add nodes as they go (lazy fills
// during an expansion) at O(1) per step.
void TTreeNodes::NoteInserted(TTreeNode* node) {
  if (cacheNode_ != nullptr && PrecedesInWalk(node, cacheNode_)) ++cacheIndex_;
}

void TTreeNodes::NoteRemoving(TTreeNode* node, int subtreeSize) {
  if (cacheNode_ == nullptr) return;
  if (cacheNode_ == node) {
    // A walk that deletes as it goes asks next for a neighbour of the deleted
    // node's position: the next sibling takes that position, and the node
    // before keeps its own.  Either way the walk goes on at O(1) a step, in
    // both directions.  A node without a next sibling gives way to the node
    // before it, which a last child always has close by.
    if (TTreeNode* next = node->getNextSibling()) {
      cacheNode_ = next;
    } else {
      cacheNode_ = node->GetPrev();
      cacheIndex_ = cacheNode_ != nullptr ? cacheIndex_ - 1 : -1;
    }
  } else if (InSubtreeOf(cacheNode_, node)) {
    cacheNode_ = nullptr;
    cacheIndex_ = -1;
  } else if (PrecedesInWalk(node, cacheNode_)) {
    cacheIndex_ -= subtreeSize;
  }
}

std::string TTreeNodes::ConsistencyError() const {
  // One iterative depth-first pass; the visiting order gives every node's
  // absolute position, against which the cache is checked.
  std::vector<const TTreeNode*> pending{root_.get()};
  int position = -1;
  bool cacheSeen = cacheNode_ == nullptr;
  bool selectionSeen = owner_.Selected() == nullptr;
  while (!pending.empty()) {
    const TTreeNode* node = pending.back();
    pending.pop_back();
    const std::string where = node == root_.get() ? std::string("top level") : "node " + std::to_string(position);
    if (node->owner_ != this) return where + ": wrong owner";
    if (node == cacheNode_) {
      if (position != cacheIndex_) {
        return "cache: node at " + std::to_string(position) + " is cached as " + std::to_string(cacheIndex_);
      }
      cacheSeen = true;
    }
    if (node == owner_.Selected()) selectionSeen = true;
    int size = 1;
    bool childStale = false;
    for (std::size_t i = 0; i < node->children_.size(); ++i) {
      const TTreeNode* child = node->children_[i].get();
      if (child == nullptr) return where + ": null child";
      if (child->parent_ != node) return where + ": child " + std::to_string(i) + " has another parent";
      // Before the gap an index is exact; behind it any index is allowed.
      if (i < node->children_.GapStart() && child->index_ != static_cast<int>(i)) {
        return where + ": child " + std::to_string(i) + " has a wrong index";
      }
      if (child->level_ != node->level_ + 1) return where + ": child " + std::to_string(i) + " has a wrong level";
      size += child->subtreeSize_;
      childStale = childStale || child->sizeStale_;
    }
    if (childStale && !node->sizeStale_) return where + ": a stale child under a fresh subtree size";
    if (!node->sizeStale_ && size != node->subtreeSize_) {
      return where + ": subtree size " + std::to_string(node->subtreeSize_) + ", counted " + std::to_string(size);
    }
    if (node->expanded_ && node->children_.empty() && node != root_.get()) {
      return where + ": expanded without children";
    }
    for (std::size_t child = node->children_.size(); child-- > 0;) pending.push_back(node->children_[child].get());
    ++position;
  }
  if (position != Count()) return "count: " + std::to_string(Count()) + ", walked " + std::to_string(position);
  if (!cacheSeen) return "cache: the cached node is not in the tree";
  if (!selectionSeen) return "selection: the selected node is not in the tree";
  return {};
}

}  // namespace gui
