#include <array>
#include <cassert>
#include <new>
#include <string>

#include "abi/cvsharemem.h"
#include "gui/tree_view.h"

namespace gui {

// A million-node tree holds a million of these: a 64-bit node fills the
// object heap's 96-byte class, and one field more would take the next.
static_assert(sizeof(void*) != 8 || sizeof(TTreeNode) == 96);

void* TTreeNode::operator new(std::size_t size) {
  void* block = CVObjectAlloc(size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void TTreeNode::operator delete(void* block) noexcept { CVObjectFree(block); }

// A node is live from creation to destruction, so a module checks a node
// pointer with the same registry call as a control.  The list's hidden root is
// never handed out and stays out of the registry.
TTreeNode::TTreeNode(TTreeNodes* owner, TTreeNode* parent)
    : owner_(owner), parent_(parent), level_(parent == nullptr ? -1 : parent->level_ + 1) {
  if (parent_ != nullptr) {
    RegisterLive();
    registered_ = true;
  }
}

TTreeNode::~TTreeNode() {
  if (registered_) UnregisterLive();
  if (!children_.empty()) DestroySubtrees(std::move(children_));
}

void TTreeNode::DestroySubtrees(TChildList<TTreeNode> pending) noexcept {
  // Released iteratively: a recursive release would run out of stack on a
  // tree many thousands of levels deep.  The nodes leave the registry a batch
  // at a time, each batch before it is freed, so no freed address stays live.
  constexpr std::size_t kBatch = 256;
  std::array<const void*, kBatch> keys;
  std::vector<std::unique_ptr<TTreeNode>> batch;
  batch.reserve(kBatch);
  auto release = [&] {
    std::size_t count = 0;
    for (auto& node : batch) {
      if (!node->registered_) continue;
      keys[count++] = static_cast<const TObject*>(node.get());
      node->registered_ = false;
    }
    CVUnregisterObjects(keys.data(), count);
    batch.clear();
  };
  while (!pending.empty()) {
    std::unique_ptr<TTreeNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
    batch.push_back(std::move(node));
    if (batch.size() == kBatch) release();
  }
  release();
}

void TTreeNode::SetText(std::string text) {
  text_ = std::move(text);
  TreeView()->NodeChanged(this, ncText);
}

void TTreeNode::SetImageIndex(int imageIndex) {
  if (imageIndex == imageIndex_) return;
  imageIndex_ = imageIndex;
  TreeView()->NodeChanged(this, ncImages);
}

void TTreeNode::SetSelectedIndex(int selectedIndex) {
  if (selectedIndex == selectedIndex_) return;
  selectedIndex_ = selectedIndex;
  TreeView()->NodeChanged(this, ncImages);
}

void TTreeNode::SetExpanded(bool expanded) {
  if (expanded) {
    TreeView()->ExpandNode(this);
  } else {
    TreeView()->CollapseNode(this);
  }
}

void TTreeNode::Expand(bool recurse) { ChangeExpansion(true, recurse); }

void TTreeNode::Collapse(bool recurse) { ChangeExpansion(false, recurse); }

void TTreeNode::ChangeExpansion(bool expand, bool recurse) {
  TTreeNodes::TWatch self(*owner_, this);
  SetExpanded(expand);
  if (!recurse || self.Node() == nullptr) return;
  // Handlers may add or delete children on the way; the bound is re-read.
  for (int i = 0; self.Node() != nullptr && i < Count(); ++i) Item(i)->ChangeExpansion(expand, true);
}

bool TTreeNode::Selected() const { return TreeView()->Selected() == this; }

void TTreeNode::SetSelected(bool selected) {
  if (selected) {
    TreeView()->SetSelected(this);
  } else if (Selected()) {
    TreeView()->SetSelected(nullptr);
  }
}

TTreeNode* TTreeNode::Parent() const { return parent_ != nullptr && parent_->level_ >= 0 ? parent_ : nullptr; }

TTreeNode* TTreeNode::getFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }

TTreeNode* TTreeNode::GetLastChild() const { return children_.empty() ? nullptr : children_.back().get(); }

int TTreeNode::Index() const {
  if (parent_ != nullptr) {
    // Exact when the index names a slot before the gap and that slot holds
    // this node; a node behind the gap may carry any stale index.
    const auto at = static_cast<std::size_t>(index_);
    const auto& siblings = parent_->children_;
    if (at >= siblings.GapStart() || siblings[at].get() != this) parent_->NumberChildrenThrough(*this);
    assert(parent_->children_[static_cast<std::size_t>(index_)].get() == this);
  }
  return index_;
}

void TTreeNode::InsertChild(std::size_t position, std::unique_ptr<TTreeNode> child) {
  const std::size_t exactBefore = children_.GapStart();
  TTreeNode* node = child.get();
  children_.insert(position, std::move(child));
  node->index_ = static_cast<int>(position);
  NumberChildrenBeforeGap(exactBefore);
}

std::unique_ptr<TTreeNode> TTreeNode::TakeChild(std::size_t position) noexcept {
  const std::size_t exactBefore = children_.GapStart();
  std::unique_ptr<TTreeNode> child = std::move(children_[position]);
  children_.erase(position);
  NumberChildrenBeforeGap(exactBefore);
  return child;
}

void TTreeNode::NumberChildrenBeforeGap(std::size_t from) const noexcept {
  for (std::size_t i = from; i < children_.GapStart(); ++i) children_[i]->index_ = static_cast<int>(i);
}

void TTreeNode::NumberChildrenThrough(const TTreeNode& child) const noexcept {
  const std::size_t from = children_.GapStart();
  std::size_t position = from;
  while (children_[position].get() != &child) ++position;
  children_.MoveGap(position + 1);
  NumberChildrenBeforeGap(from);
}

TTreeNode* TTreeNode::getNextSibling() const {
  if (parent_ == nullptr) return nullptr;
  const auto next = static_cast<std::size_t>(Index()) + 1;
  return next < parent_->children_.size() ? parent_->children_[next].get() : nullptr;
}

TTreeNode* TTreeNode::getPrevSibling() const {
  if (parent_ == nullptr) return nullptr;
  const int index = Index();
  return index == 0 ? nullptr : parent_->children_[static_cast<std::size_t>(index) - 1].get();
}

TTreeNode* TTreeNode::GetNext() const {
  return !children_.empty() ? children_.front().get() : GetNextSkipChildren();
}

TTreeNode* TTreeNode::GetNextSkipChildren() const {
  for (const TTreeNode* node = this; node->level_ >= 0; node = node->parent_) {
    if (TTreeNode* sibling = node->getNextSibling()) return sibling;
  }
  return nullptr;
}

TTreeNode* TTreeNode::GetPrev() const {
  TTreeNode* node = getPrevSibling();
  if (node == nullptr) return Parent();
  while (!node->children_.empty()) node = node->children_.back().get();
  return node;
}

TTreeNode* TTreeNode::GetNextVisible() const {
  return Expanded() ? children_.front().get() : GetNextSkipChildren();
}

bool TTreeNode::IsVisible() const {
  for (const TTreeNode* ancestor = Parent(); ancestor != nullptr; ancestor = ancestor->Parent()) {
    if (!ancestor->Expanded()) return false;
  }
  return true;
}

void TTreeNode::ExpandParents() {
  // The outermost collapsed ancestor is looked up afresh each time: a
  // handler may have moved or deleted nodes meanwhile.
  TTreeNodes::TWatch self(*owner_, this);
  while (self.Node() != nullptr) {
    TTreeNode* outermost = nullptr;
    for (TTreeNode* ancestor = Parent(); ancestor != nullptr; ancestor = ancestor->Parent()) {
      if (!ancestor->Expanded()) outermost = ancestor;
    }
    if (outermost == nullptr) return;
    TTreeNodes::TWatch expanding(*owner_, outermost);
    TreeView()->ExpandNode(outermost);
    if (self.Node() == nullptr) return;
    // A refusal leaves it collapsed: asking again would only ask again.
    if (expanding.Node() != nullptr && !expanding.Node()->Expanded()) return;
  }
}

void TTreeNode::MakeVisible() { TreeView()->EnsureNodeIsVisible(this); }

int TTreeNode::AbsoluteIndex() const {
  owner_->RefreshSizes();
  // Each level adds the node's parent (one position) and the whole subtrees of
  // its earlier siblings.
  int position = -1;
  for (const TTreeNode* node = this; node->level_ >= 0; node = node->parent_) {
    position += 1;
    const int index = node->Index();
    for (int i = 0; i < index; ++i) position += node->parent_->children_[i]->subtreeSize_;
  }
  return position;
}

TTreeNode* TTreeNode::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("Tree node child index out of bounds (" + std::to_string(index) + ")");
  }
  return children_[static_cast<std::size_t>(index)].get();
}

bool TTreeNode::HasAsParent(const TTreeNode* ancestor) const {
  if (ancestor == nullptr) return false;
  const TTreeNode* node = this;
  while (node->level_ > ancestor->level_) node = node->parent_;
  return node == ancestor && node != this;
}

void TTreeNode::Delete() { owner_->Delete(this); }

void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  owner_->CheckOwned(destination);
  TTreeNode* root = owner_->root_.get();
  TTreeNode* parent = root;
  int position = 0;
  switch (mode) {
    case naAdd:
    case naAddFirst:
      parent = destination != nullptr ? destination->parent_ : root;
      position = mode == naAdd ? parent->Count() : 0;
      break;
    case naAddChild:
    case naAddChildFirst:
      parent = destination != nullptr ? destination : root;
      position = mode == naAddChild ? parent->Count() : 0;
      break;
    case naInsert:
      parent = destination != nullptr ? destination->parent_ : root;
      position = destination != nullptr ? destination->Index() : parent->Count();
      break;
  }
  if (parent == this || (parent != root && parent->HasAsParent(this)))
    throw EInvalidOperation("A node cannot move into its own subtree");
  owner_->MoveNode(this, parent, position);
}

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) owner_->Delete(children_.back().get());
}

TTreeView* TTreeNode::TreeView() const { return &owner_->Owner(); }

bool PrecedesInWalk(const TTreeNode* a, const TTreeNode* b) {
  if (a == b || a == nullptr || b == nullptr) return false;
  // An ancestor comes before its descendants; otherwise the order is that of
  // the two ancestors that are siblings under the nearest common ancestor.
  while (a->Level() > b->Level()) {
    const TTreeNode* up = a->Parent();
    if (up == b) return false;
    a = up;
  }
  while (b->Level() > a->Level()) {
    const TTreeNode* up = b->Parent();
    if (up == a) return true;
    b = up;
  }
  while (a->Parent() != b->Parent()) {
    a = a->Parent();
    b = b->Parent();
  }
  return a->Index() < b->Index();
}

}  // namespace gui
