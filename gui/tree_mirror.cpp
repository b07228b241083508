#include "gui/tree_mirror.h"

#include <unordered_set>
#include <utility>

#include "gui/image_list.h"
#include "support/catch_all.h"
#include "support/counting_guard.h"

namespace gui {

TItemPictures ItemPictures(const TTreeNode& node) {
  return {node.ImageIndex(), node.SelectedIndex() >= 0 ? node.SelectedIndex() : node.ImageIndex()};
}

int ShownPicture(const TTreeNode& node, bool selected) {
  const TItemPictures pictures = ItemPictures(node);
  return selected ? pictures.selected : pictures.image;
}

bool TImageListWatch::Changed(const TImageList* images) {
  if (images == images_ && (images == nullptr || images->Count() == count_)) return false;
  images_ = images;
  count_ = images != nullptr ? images->Count() : 0;
  return true;
}

TTreeMirror::TTreeMirror(TTreeView& tree, ITreeMirrorBackend& backend, int& busy)
    : tree_(&tree), backend_(backend), busy_(busy) {}

TTreeMirror::TSlot* TTreeMirror::Slot(const TTreeNode* node) { return slots_.Find(node); }

const TTreeMirror::TSlot* TTreeMirror::Slot(const TTreeNode* node) const { return slots_.Find(node); }

TTreeItemHandle TTreeMirror::ItemOf(const TTreeNode& node) const {
  const TSlot* slot = Slot(&node);
  return slot != nullptr ? slot->item : nullptr;
}

void TTreeMirror::Detach() {
  expansion_.AllGone();
  tree_ = nullptr;
  slots_.Clear();
  recheck_.clear();
}

void TTreeMirror::ControlGone() {
  slots_.Clear();
  recheck_.clear();
  pendingRemovals_.clear();
}

void TTreeMirror::Populate() {
  if (tree_ == nullptr) return;
  RefreshImageList();
  InsertAll();
  ShowSelection();
}

// ---- Items ------------------------------------------------------------------------------

void TTreeMirror::InsertAll() {
  if (tree_ == nullptr) return;
  for (int index = 0; index < tree_->Items().TopLvlCount(); ++index) InsertItem(*tree_->Items().TopLvlItems(index));
}

TTreeItemHandle TTreeMirror::InsertItem(TTreeNode& node) {
  TTreeItemPlace place;
  if (const TTreeNode* parent = node.Parent()) {
    const TSlot* parentSlot = Slot(parent);
    if (parentSlot == nullptr || !parentSlot->revealed) return nullptr;
    place.parent = parentSlot->item;
  }
  // A node whose next sibling has no item (the last child, or the next one
  // of a reveal in order) goes after every sibling item, when no item waits
  // to go among them: the control need not look for the previous item, a
  // search through all its items for some.
  const TTreeNode* next = node.getNextSibling();
  if (pendingRemovals_.empty() && (next == nullptr || Slot(next) == nullptr)) {
    place.last = true;
  } else if (const TTreeNode* previous = node.getPrevSibling()) {
    place.after = ItemOf(*previous);
    place.last = place.after == nullptr;
  }
  const bool button = node.HasChildren();
  backend_.BeginBatch();
  TTreeItemHandle item = nullptr;
  {
    support::TCountingGuard syncing(syncing_);
    item = backend_.InsertItem(node, place, button);
  }
  if (item == nullptr) return nullptr;
  TSlot& slot = slots_[&node];  // a slot keeps its address while the table grows
  slot = TSlot{item, false, button, false};
  if (node.Expanded()) {
    Reveal(node, slot);
    ExpandItem(item, true);
  }
  return item;
}

void TTreeMirror::Reveal(TTreeNode& node, TSlot& slot) {
  if (slot.revealed) return;
  slot.revealed = true;
  for (int index = 0; index < node.Count(); ++index) InsertItem(*node.Item(index));
}

void TTreeMirror::Conceal(TTreeNode& node, TSlot& slot) {
  if (!slot.revealed) return;
  // Closed, the node's children leave the control: what is added under it
  // meanwhile (a new placeholder) never shows, and the next expansion asks
  // the component again.
  for (int index = 0; index < node.Count(); ++index) Forget(*node.Item(index));
  slot.revealed = false;
  slot.button = node.HasChildren();
  support::TCountingGuard syncing(syncing_);
  backend_.ItemConcealed(slot.item, slot.button);
}

void TTreeMirror::ShowButton(const TTreeNode* node) {
  if (node == nullptr || tree_ == nullptr) return;
  TSlot* slot = Slot(node);
  if (slot == nullptr) return;
  // Asked after every insert and removal under the node: the control hears
  // only of a change.
  const bool button = node->HasChildren();
  if (slot->button == button) return;
  slot->button = button;
  support::TCountingGuard syncing(syncing_);
  backend_.SetItemButton(slot->item, button);
}

void TTreeMirror::ExpandItem(TTreeItemHandle item, bool expanded) {
  backend_.BeginBatch();
  support::TCountingGuard syncing(syncing_);
  backend_.ExpandItem(item, expanded);
}

void TTreeMirror::Forget(TTreeNode& node) {
  const TSlot* slot = Slot(&node);
  if (slot == nullptr) return;  // no item: neither has its subtree
  RemoveItem(slot->item);
  // Only revealed nodes have children with slots.
  std::vector<const TTreeNode*> pending{&node};
  while (!pending.empty()) {
    const TTreeNode* forgotten = pending.back();
    pending.pop_back();
    const TSlot* found = slots_.Find(forgotten);
    if (found == nullptr) continue;
    const bool revealed = found->revealed;
    slots_.Erase(forgotten);
    if (!revealed) continue;
    for (int index = 0; index < forgotten->Count(); ++index) pending.push_back(forgotten->Item(index));
  }
}

void TTreeMirror::RemoveItem(TTreeItemHandle item) {
  backend_.BeginBatch();
  support::TCountingGuard syncing(syncing_);
  if (busy_ == 0) {
    RemoveNow(item);
    return;
  }
  // The control may be inside its own code for this very item: the item and
  // its subtree lose their nodes now and leave from the event loop.
  backend_.OrphanItem(item);
  pendingRemovals_.push_back(item);
  ScheduleDeferred();
}

void TTreeMirror::RemoveNow(TTreeItemHandle item) {
  // Items waiting to go inside the subtree go with it now.
  if (!pendingRemovals_.empty()) {
    std::erase_if(pendingRemovals_, [this, item](TTreeItemHandle pending) {
      for (TTreeItemHandle up = pending; up != nullptr; up = backend_.ParentItem(up))
        if (up == item) return true;
      return false;
    });
  }
  const TTreeItemHandle parent = backend_.ParentItem(item);
  backend_.RemoveItem(item);
  // The control may take the button of an item whose last child item went;
  // the node may still have children (the control only lost their items).
  if (parent == nullptr) return;
  const TTreeNode* node = backend_.NodeOfItem(parent);
  TSlot* slot = node != nullptr ? Slot(node) : nullptr;
  if (slot == nullptr) return;
  slot->button = node->HasChildren();
  backend_.SetItemButton(parent, slot->button);
}

void TTreeMirror::ScheduleDeferred() {
  if (std::exchange(deferredScheduled_, true)) return;
  backend_.ScheduleDeferred();
}

void TTreeMirror::RunDeferred() {
  deferredScheduled_ = false;
  if (!pendingRemovals_.empty()) {
    backend_.BeginBatch();
    support::TCountingGuard syncing(syncing_);
    while (!pendingRemovals_.empty()) {
      const TTreeItemHandle item = pendingRemovals_.back();
      pendingRemovals_.pop_back();
      RemoveNow(item);
    }
  }
  ShowExpansions();
}

// ---- From the component ------------------------------------------------------------------

void TTreeMirror::NodeInserted(TTreeNode& node) {
  if (tree_ == nullptr) return;
  RefreshImageList();
  InsertItem(node);
  ShowButton(node.Parent());
}

void TTreeMirror::NodeRemoving(TTreeNode& node) {
  expansion_.NodeRemoving(node);
  Forget(node);
}

void TTreeMirror::NodeRemoved(TTreeNode* parent) {
  ShowButton(parent);
  ShowSelection();
}

void TTreeMirror::NodeMoving(TTreeNode& node) {
  moveFrom_ = node.Parent();
  Forget(node);
}

void TTreeMirror::NodeMoved(TTreeNode& node) {
  if (tree_ == nullptr) return;
  InsertItem(node);
  ShowButton(std::exchange(moveFrom_, nullptr));
  ShowButton(node.Parent());
  ShowSelection();
}

void TTreeMirror::NodesResetting() {
  expansion_.AllGone();
  std::vector<TTreeItemHandle> roots;
  if (busy_ > 0 && tree_ != nullptr) {
    for (int index = 0; index < tree_->Items().TopLvlCount(); ++index)
      if (TTreeItemHandle item = ItemOf(*tree_->Items().TopLvlItems(index))) roots.push_back(item);
  }
  slots_.Clear();
  recheck_.clear();
  if (busy_ == 0) {
    backend_.BeginBatch();
    support::TCountingGuard syncing(syncing_);
    backend_.RemoveAllItems();
    pendingRemovals_.clear();  // they went too
    return;
  }
  for (TTreeItemHandle item : roots) RemoveItem(item);
}

void TTreeMirror::NodesReset() {
  if (tree_ == nullptr) return;
  RefreshImageList();
  InsertAll();
  ShowSelection();
}

void TTreeMirror::NodeChanged(TTreeNode& node, TNodeChange change) {
  if (change == ncExpanded) {
    ExpandedChanged(node);
    return;
  }
  const TTreeItemHandle item = ItemOf(node);
  if (item == nullptr) return;
  support::TCountingGuard syncing(syncing_);
  if (change == ncText) {
    backend_.ItemTextChanged(item, node);
  } else {
    backend_.ItemPicturesChanged(item, node);
  }
}

void TTreeMirror::ExpandedChanged(TTreeNode& node) {
  TSlot* slot = Slot(&node);
  if (slot == nullptr) return;  // no item yet: its parent reveals it as it is
  if (node.Expanded()) {
    Reveal(node, *slot);
    // The node the control itself is expanding opens by the control's hand.
    if (&node != expansion_.Node()) ExpandItem(slot->item, true);
  } else {
    // A leaf "closes" too (expanding a whole tree opens every leaf): its
    // item has nothing to close.
    if (!node.HasChildren()) return;
    if (&node != expansion_.Node()) ExpandItem(slot->item, false);
    Conceal(node, *slot);
  }
  ShowSelection();
}

void TTreeMirror::SelectionChanged() { ShowSelection(); }

void TTreeMirror::ShowSelection() {
  if (tree_ == nullptr) return;
  // A node out of sight is not selected in the control: selecting it there
  // would open its ancestors behind the component's back.
  TTreeItemHandle item = nullptr;
  if (const TTreeNode* selected = tree_->Selected(); selected != nullptr && selected->IsVisible())
    item = ItemOf(*selected);
  if (backend_.SelectedItem() == item) return;
  support::TCountingGuard syncing(syncing_);
  backend_.SelectItem(item);
}

void TTreeMirror::LookChanged() {
  images_.Invalidate();  // the list may be the same one, changed
  RefreshImageList();
}

void TTreeMirror::RefreshImageList() {
  if (tree_ == nullptr || !images_.Changed(tree_->Images())) return;
  support::TCountingGuard syncing(syncing_);
  backend_.ImageListChanged(tree_->Images());
}

// ---- From the control ------------------------------------------------------------------------

template <class Call>
void TTreeMirror::CallOut(Call call) {
  support::TCountingGuard busy(busy_);
  // The component's handlers report their own failures; the toolkit's
  // handler that asked must not be left by an exception.
  support::CatchAll(call, [](std::string_view) {});
}

bool TTreeMirror::ExpandRequested(TTreeNode* node, bool expand) {
  if (syncing_ > 0) return true;
  if (tree_ == nullptr || node == nullptr) return false;
  if (node->Expanded() == expand) return true;
  const TExpansionOutcome outcome = expansion_.Run(*node, expand, [this, node, expand] {
    CallOut([node, expand] {
      if (expand) {
        node->Expand();
      } else {
        node->Collapse();
      }
    });
  });
  if (outcome.gone || outcome.refused) return false;
  ShowSelection();
  return true;
}

void TTreeMirror::ItemExpandedByControl(TTreeNode* node) {
  // Some controls change the item even when the mirror refused it (a
  // refused collapse): the component's state is shown again once the control
  // is out of its code.
  if (syncing_ > 0 || tree_ == nullptr || node == nullptr) return;
  TSlot* slot = Slot(node);
  if (slot == nullptr || std::exchange(slot->recheck, true)) return;
  recheck_.push_back(node);
  ScheduleDeferred();
}

void TTreeMirror::ShowExpansions() {
  for (const TTreeNode* node : std::exchange(recheck_, {})) {
    // A node that went has no slot; its address may be a new node's, whose
    // slot is not marked.
    TSlot* slot = Slot(node);
    if (slot == nullptr || !std::exchange(slot->recheck, false)) continue;
    const TTreeItemHandle item = slot->item;
    if (backend_.ItemExpanded(item) != node->Expanded() && (node->Expanded() || backend_.HasChildItems(item)))
      ExpandItem(item, node->Expanded());
  }
}

void TTreeMirror::SelectRequested(TTreeNode* node) {
  if (syncing_ > 0 || tree_ == nullptr || node == tree_->Selected()) return;
  CallOut([this, node] { tree_->SetSelected(node); });
}

void TTreeMirror::MouseDown(TMouseButton button, TShiftState shift, TPoint point) {
  if (tree_ == nullptr) return;
  CallOut([&] { tree_->MouseDown(button, shift, point.X, point.Y); });
}

bool TTreeMirror::DblClick() {
  if (tree_ == nullptr) return false;
  CallOut([this] { tree_->DblClick(); });
  return tree_ != nullptr;
}

// ---- Geometry ----------------------------------------------------------------------------------

TTreeNode* TTreeMirror::NodeAt(TPoint point) const {
  if (tree_ == nullptr) return nullptr;
  const TTreeItemHandle item = backend_.ItemAt(point);
  return item != nullptr ? backend_.NodeOfItem(item) : nullptr;
}

int TTreeMirror::RowTop(const TTreeNode& node) const {
  const TTreeItemHandle item = ItemOf(node);
  return item != nullptr ? backend_.ItemRowTop(item) : -1;
}

void TTreeMirror::MakeVisible(const TTreeNode& node) {
  if (const TTreeItemHandle item = ItemOf(node)) backend_.MakeItemVisible(item);
}

// ---- Invariants ----------------------------------------------------------------------------------

std::string TTreeMirror::ConsistencyError() const {
  if (tree_ == nullptr) return slots_.Empty() ? std::string() : "a detached mirror keeps slots";
  std::unordered_set<TTreeItemHandle> items;
  std::size_t withItem = 0;
  // Walks the nodes that must have items: the top level, and the children of
  // every revealed node; no other node may have a slot.
  std::vector<const TTreeNode*> pending;
  for (int index = 0; index < tree_->Items().TopLvlCount(); ++index) pending.push_back(tree_->Items().TopLvlItems(index));
  while (!pending.empty()) {
    const TTreeNode* node = pending.back();
    pending.pop_back();
    const TSlot* slot = Slot(node);
    if (slot == nullptr || slot->item == nullptr) return "node \"" + node->Text() + "\" has no item";
    if (!items.insert(slot->item).second) return "node \"" + node->Text() + "\" shares its item";
    if (backend_.NodeOfItem(slot->item) != node) return "the item of \"" + node->Text() + "\" holds another node";
    if (backend_.ParentItem(slot->item) != (node->Parent() != nullptr ? ItemOf(*node->Parent()) : nullptr))
      return "the item of \"" + node->Text() + "\" is under another item";
    ++withItem;
    for (int index = 0; index < node->Count(); ++index) {
      const TTreeNode* child = node->Item(index);
      if (slot->revealed) {
        pending.push_back(child);
      } else if (Slot(child) != nullptr) {
        return "node \"" + child->Text() + "\" has an item under an unrevealed parent";
      }
    }
  }
  // Slots of nodes that are not in the tree (or lie deeper under an
  // unrevealed node) make the counts differ.
  if (withItem != slots_.Size()) return "slots of nodes that must have no item";
  for (TTreeItemHandle item : pendingRemovals_) {
    if (items.count(item) != 0) return "an item waiting to go belongs to a node";
    if (backend_.NodeOfItem(item) != nullptr) return "an item waiting to go holds a node";
  }
  return {};
}

}  // namespace gui
