// A tree control kept only in memory, for driving the tree mirror headless:
// it holds the items the mirror gives it, answers as a toolkit's control does
// (an item's node, its parent, whether it is open), echoes the mirror's own
// changes back as a control's notifications do, and plays the user (open,
// close, select a row).  MirrorWidgetSet presents every tree view through a
// TTreeMirror over one.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/tree_mirror.h"
#include "gui/widget_set.h"

namespace gui::testing {

class ShadowTreeControl final : public ITreeMirrorBackend {
 public:
  struct Item {
    TTreeNode* node = nullptr;
    std::string text;
    TItemPictures pictures;
    bool button = false;
    bool expanded = false;
    Item* parent = nullptr;
    std::vector<Item*> children;
  };

  static constexpr int kRowHeight = 16;

  // The mirror hears the control's notifications.
  void SetMirror(TTreeMirror* mirror) { mirror_ = mirror; }

  // ---- ITreeMirrorBackend -----------------------------------------------------------
  TTreeItemHandle InsertItem(TTreeNode& node, TTreeItemPlace place, bool button) override {
    Item* parent = place.parent != nullptr ? Valid(place.parent) : nullptr;
    if (place.parent != nullptr && parent == nullptr) return nullptr;
    std::vector<Item*>& siblings = parent != nullptr ? parent->children : roots_;
    auto at = siblings.begin();
    if (place.last) {
      at = siblings.end();
    } else if (place.after != nullptr) {
      at = std::find(siblings.begin(), siblings.end(), static_cast<Item*>(place.after));
      if (at == siblings.end()) {
        Fail("inserted after an item of another parent");
        return nullptr;
      }
      ++at;
    }
    auto item = std::make_unique<Item>();
    item->node = &node;
    item->text = node.Text();
    item->pictures = ItemPictures(node);
    item->button = button;
    item->parent = parent;
    Item* added = item.get();
    siblings.insert(at, added);
    items_[added] = std::move(item);
    ++inserts;
    return added;
  }
  void RemoveItem(TTreeItemHandle handle) override {
    Item* item = Valid(handle);
    if (item == nullptr) return;
    std::vector<Item*>& siblings = item->parent != nullptr ? item->parent->children : roots_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), item));
    // An item whose last child item goes closes, as a platform's tree does.
    if (item->parent != nullptr && siblings.empty()) item->parent->expanded = false;
    Drop(item);
  }
  void RemoveAllItems() override {
    for (Item* root : std::exchange(roots_, {})) Drop(root);
  }
  void OrphanItem(TTreeItemHandle handle) override {
    Item* item = Valid(handle);
    if (item == nullptr) return;
    std::vector<Item*> pending{item};
    while (!pending.empty()) {
      Item* orphan = pending.back();
      pending.pop_back();
      orphan->node = nullptr;
      pending.insert(pending.end(), orphan->children.begin(), orphan->children.end());
    }
  }
  TTreeNode* NodeOfItem(TTreeItemHandle handle) const override {
    const Item* item = Valid(handle);
    return item != nullptr ? item->node : nullptr;
  }
  TTreeItemHandle ParentItem(TTreeItemHandle handle) const override {
    const Item* item = Valid(handle);
    return item != nullptr ? item->parent : nullptr;
  }
  bool HasChildItems(TTreeItemHandle handle) const override {
    const Item* item = Valid(handle);
    return item != nullptr && !item->children.empty();
  }
  void ItemTextChanged(TTreeItemHandle handle, const TTreeNode& node) override {
    if (Item* item = Valid(handle)) item->text = node.Text();
  }
  void ItemPicturesChanged(TTreeItemHandle handle, const TTreeNode& node) override {
    if (Item* item = Valid(handle)) item->pictures = ItemPictures(node);
  }
  void SetItemButton(TTreeItemHandle handle, bool button) override {
    if (Item* item = Valid(handle)) item->button = button;
  }
  void ItemConcealed(TTreeItemHandle handle, bool button) override {
    Item* item = Valid(handle);
    if (item == nullptr) return;
    // Child items may wait to go, but none may still hold a node.
    for (const Item* child : item->children)
      if (child->node != nullptr) Fail("an item concealed with child items of live nodes");
    item->expanded = false;
    item->button = button;
  }
  void ExpandItem(TTreeItemHandle handle, bool expanded) override {
    Item* item = Valid(handle);
    if (item == nullptr || item->expanded == expanded) return;
    // A control tells its parent before it opens or closes an item, also when
    // the change is the program's own.
    if (mirror_ != nullptr && !mirror_->ExpandRequested(item->node, expanded)) {
      ++echoesRefused;
      return;
    }
    item->expanded = expanded;
  }
  bool ItemExpanded(TTreeItemHandle handle) const override {
    const Item* item = Valid(handle);
    return item != nullptr && item->expanded;
  }
  void SelectItem(TTreeItemHandle handle) override {
    selected_ = handle != nullptr ? Valid(handle) : nullptr;
    if (mirror_ != nullptr) mirror_->SelectRequested(selected_ != nullptr ? selected_->node : nullptr);
  }
  TTreeItemHandle SelectedItem() const override { return selected_; }
  void ImageListChanged(const TImageList* images) override {
    images_ = images;
    ++imageListChanges;
  }
  TTreeItemHandle ItemAt(TPoint point) const override {
    const std::vector<Item*> rows = Rows();
    const int row = point.Y / kRowHeight;
    return point.Y >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)] : nullptr;
  }
  int ItemRowTop(TTreeItemHandle handle) const override {
    const std::vector<Item*> rows = Rows();
    const auto at = std::find(rows.begin(), rows.end(), static_cast<Item*>(handle));
    return at != rows.end() ? static_cast<int>(at - rows.begin()) * kRowHeight : -1;
  }
  void MakeItemVisible(TTreeItemHandle handle) override { madeVisible = Valid(handle); }
  void BeginBatch() override { ++batches; }
  void ScheduleDeferred() override {
    if (deferredScheduled_) Fail("deferred work asked for twice before it ran");
    deferredScheduled_ = true;
  }

  // ---- The user ---------------------------------------------------------------------
  // Opens or closes the item as a click on its button does: the control asks
  // first, then changes the item and tells that it did.  False when refused.
  bool UserExpands(TTreeItemHandle handle, bool expand) {
    Item* item = Valid(handle);
    if (item == nullptr) return false;
    if (!mirror_->ExpandRequested(item->node, expand)) return false;
    if (Valid(handle) == nullptr) {
      Fail("the mirror allowed an item that went meanwhile");
      return false;
    }
    item->expanded = expand;
    mirror_->ItemExpandedByControl(item->node);
    return true;
  }
  // Opens or closes the item without asking, as some controls do after a refusal.
  void ControlFlips(TTreeItemHandle handle) {
    Item* item = Valid(handle);
    if (item == nullptr) return;
    item->expanded = !item->expanded;
    mirror_->ItemExpandedByControl(item->node);
  }
  void UserSelects(TTreeItemHandle handle) {
    selected_ = Valid(handle);
    mirror_->SelectRequested(selected_ != nullptr ? selected_->node : nullptr);
  }
  // The event loop is back: what was put off runs.
  void RunEventLoop() {
    if (std::exchange(deferredScheduled_, false) && mirror_ != nullptr) mirror_->RunDeferred();
  }

  // ---- What the tests read --------------------------------------------------------------
  bool DeferredScheduled() const { return deferredScheduled_; }
  const TImageList* Images() const { return images_; }
  std::size_t ItemCount() const { return items_.size(); }
  // The first item (depth first) whose text is `text`, or null.
  Item* Find(const std::string& text) const {
    for (const auto& [handle, item] : items_)
      if (item->text == text) return item.get();
    return nullptr;
  }
  // The items as the control holds them, depth first: "A+(A1 A2) B?" where
  // "+" is open, "?" a button without child items, "~" an item without a
  // node, "*" the selected item.
  std::string Outline() const {
    std::string out;
    Write(roots_, out);
    return out;
  }
  const std::string& Failures() const { return failures_; }

  int inserts = 0;
  int batches = 0;
  int echoesRefused = 0;
  int imageListChanges = 0;
  Item* madeVisible = nullptr;

 private:
  Item* Valid(TTreeItemHandle handle) const {
    const auto found = items_.find(static_cast<Item*>(handle));
    if (found == items_.end()) {
      const_cast<ShadowTreeControl*>(this)->Fail("a call with an item the control does not hold");
      return nullptr;
    }
    return found->second.get();
  }
  void Drop(Item* item) {
    for (Item* child : item->children) Drop(child);
    if (selected_ == item) selected_ = nullptr;
    items_.erase(item);
  }
  std::vector<Item*> Rows() const {
    std::vector<Item*> rows;
    std::vector<Item*> pending(roots_.rbegin(), roots_.rend());
    while (!pending.empty()) {
      Item* item = pending.back();
      pending.pop_back();
      rows.push_back(item);
      if (item->expanded) pending.insert(pending.end(), item->children.rbegin(), item->children.rend());
    }
    return rows;
  }
  void Write(const std::vector<Item*>& items, std::string& out) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& item = *items[i];
      if (i > 0) out += ' ';
      out += item.text;
      if (item.node == nullptr) out += '~';
      if (item.expanded) out += '+';
      if (item.button && item.children.empty()) out += '?';
      if (&item == selected_) out += '*';
      if (!item.children.empty()) {
        out += '(';
        Write(item.children, out);
        out += ')';
      }
    }
  }
  void Fail(const std::string& what) { failures_ += what + "; "; }

  TTreeMirror* mirror_ = nullptr;
  std::map<const Item*, std::unique_ptr<Item>> items_;
  std::vector<Item*> roots_;
  Item* selected_ = nullptr;
  const TImageList* images_ = nullptr;
  bool deferredScheduled_ = false;
  std::string failures_;
};

// Presents forms and panels as bare handles and every tree view through a
// tree mirror over a shadow control.
class MirrorWidgetSet final : public THeadlessWidgetSet {
 public:
  struct TreePresentation {
    ShadowTreeControl control;
    std::unique_ptr<TTreeMirror> mirror;
  };

  void* CreateHandle(TWinControl& control, TWidgetKind kind) override {
    auto presentation = std::make_unique<TreePresentation>();
    void* handle = presentation.get();
    if (kind == wkTreeView) {
      presentation->mirror = std::make_unique<TTreeMirror>(static_cast<TTreeView&>(control), presentation->control, busy);
      presentation->control.SetMirror(presentation->mirror.get());
      presentation->mirror->Populate();
    }
    presentations_[&control] = std::move(presentation);
    return handle;
  }
  void DestroyHandle(TWinControl& control, void*) override {
    const auto found = presentations_.find(&control);
    if (found == presentations_.end()) return;
    if (found->second->mirror != nullptr) found->second->mirror->Detach();
    // A toolkit keeps a control its handlers are inside until they are done.
    if (busy > 0) gone_.push_back(std::move(found->second));
    presentations_.erase(found);
  }
  void ControlChanged(TWinControl& control, TControlChange change) override {
    if (change == ccAppearance)
      if (TTreeMirror* mirror = MirrorOf(control)) mirror->LookChanged();
  }
  void TreeNodeInserted(TTreeView& tree, TTreeNode& node) override { Mirror(tree).NodeInserted(node); }
  void TreeNodeRemoving(TTreeView& tree, TTreeNode& node) override { Mirror(tree).NodeRemoving(node); }
  void TreeNodeRemoved(TTreeView& tree, TTreeNode* parent, int) override { Mirror(tree).NodeRemoved(parent); }
  void TreeNodeMoving(TTreeView& tree, TTreeNode& node, TTreeNode*, int) override { Mirror(tree).NodeMoving(node); }
  void TreeNodeMoved(TTreeView& tree, TTreeNode& node) override { Mirror(tree).NodeMoved(node); }
  void TreeNodesChanging(TTreeView& tree) override { Mirror(tree).NodesResetting(); }
  void TreeNodesChanged(TTreeView& tree) override { Mirror(tree).NodesReset(); }
  void TreeClearing(TTreeView& tree) override { Mirror(tree).NodesResetting(); }
  void TreeCleared(TTreeView& tree) override { Mirror(tree).NodesReset(); }
  void TreeNodeChanged(TTreeView& tree, TTreeNode& node, TNodeChange change) override {
    Mirror(tree).NodeChanged(node, change);
  }
  void TreeSelectionChanged(TTreeView& tree, TTreeNode*) override { Mirror(tree).SelectionChanged(); }
  int TreeRowHeight(const TTreeView&) const override { return ShadowTreeControl::kRowHeight; }
  TTreeNode* TreeNodeAt(const TTreeView& tree, TPoint point) const override {
    const TTreeMirror* mirror = MirrorOf(tree);
    return mirror != nullptr ? mirror->NodeAt(point) : nullptr;
  }
  int TreeRowTop(const TTreeView& tree, const TTreeNode& node) const override {
    const TTreeMirror* mirror = MirrorOf(tree);
    return mirror != nullptr ? mirror->RowTop(node) : -1;
  }
  void TreeMakeNodeVisible(TTreeView& tree, const TTreeNode& node) override { Mirror(tree).MakeVisible(node); }

  ShadowTreeControl& Control(const TTreeView& tree) { return presentations_.at(&tree)->control; }
  TTreeMirror& Mirror(const TTreeView& tree) { return *presentations_.at(&tree)->mirror; }
  TTreeMirror* MirrorOf(const TWinControl& control) const {
    const auto found = presentations_.find(&control);
    return found != presentations_.end() ? found->second->mirror.get() : nullptr;
  }

  // The toolkit's handlers under way that called into components.
  int busy = 0;

 private:
  std::map<const TWinControl*, std::unique_ptr<TreePresentation>> presentations_;
  std::vector<std::unique_ptr<TreePresentation>> gone_;
};

}  // namespace gui::testing
