// How a toolkit's tree control mirrors a TTreeView, once for every widget set:
// which nodes the control holds, when they come and go, what a request of the
// control (the user opens, closes or selects a row) does to the component, and
// what the control may not do while it is inside its own code.  The control
// itself is reached only through ITreeMirrorBackend.
//
// Revealing.  A node's item is in the control while its parent's children
// are: the top level always, a node's children from the first time the
// component expands it ("revealed") until it collapses ("concealed").  Until
// then the item shows only an expand button, so the first opening always asks
// the component, and its OnExpanding fills the node lazily before a row of it
// shows.
//
// Calls out.  A request of the control runs the component's own entry point
// (the node's expansion, SetSelected, MouseDown, DblClick), which may delete
// the node or the whole tree: the mirror tracks whether the node went, and
// the control is told to keep the item as it was.
//
// Busy.  While a call out runs (and while the widget set counts itself busy
// for other reasons) the control may be inside its own code for an item:
// items whose nodes go then only lose their node, and leave the control from
// its event loop (RunDeferred).
//
// Every lookup node -> item is one O(1) step (Slot).
#pragma once

#include <string>
#include <vector>

#include "gui/tree_expansion_call.h"
#include "gui/tree_mirror_backend.h"
#include "gui/tree_view.h"
#include "support/pointer_table.h"

namespace gui {

// What a tree's selection looks like while the tree has no focus (and always,
// where the toolkit's own look is faint): a pale blue bar with dark text, as
// the classic desktop's tree shows it with a light theme.
inline constexpr TColor kTreeSelectionBar = RGBColor(0xCC, 0xE8, 0xFF);
inline constexpr TColor kTreeSelectionText = RGBColor(0x00, 0x00, 0x00);

// The pictures of a node's item: its own, and the one it shows while it is
// selected (its own unless it names another).  -1: none.
struct TItemPictures {
  int image = -1;
  int selected = -1;
};
TItemPictures ItemPictures(const TTreeNode& node);
// The picture the node's row shows now.
int ShownPicture(const TTreeNode& node, bool selected);

// Whether a tree's image list changed since the toolkit last took it: another
// list, or one with another number of pictures (an image list has no change
// notice of its own).
class TImageListWatch {
 public:
  // True, once, for a list that differs from the one last answered.
  bool Changed(const TImageList* images);
  // The same list counts as changed next time (null stays null).
  void Invalidate() { count_ = -1; }

 private:
  const TImageList* images_ = nullptr;
  int count_ = -1;
};

class TTreeMirror {
 public:
  // `busy` counts the toolkit's handlers under way that called into
  // components; it may be shared by every control of a widget set.
  TTreeMirror(TTreeView& tree, ITreeMirrorBackend& backend, int& busy);
  TTreeMirror(const TTreeMirror&) = delete;
  TTreeMirror& operator=(const TTreeMirror&) = delete;

  TTreeView* Tree() const { return tree_; }
  // The component is going: no more reads or calls into it.
  void Detach();
  // The control went by itself: it holds no items any more.
  void ControlGone();
  // Fills a new control from the tree.
  void Populate();
  // Set while the mirror itself changes the control: the control's
  // notifications then are echoes, not requests.
  bool Syncing() const { return syncing_ > 0; }

  // ---- From the component (the widget set's tree calls) ----------------------------------
  void NodeInserted(TTreeNode& node);
  void NodeRemoving(TTreeNode& node);
  void NodeRemoved(TTreeNode* parent);
  void NodeMoving(TTreeNode& node);
  void NodeMoved(TTreeNode& node);
  // Many nodes at once, or all of them: the items go, then come back from the tree.
  void NodesResetting();
  void NodesReset();
  void NodeChanged(TTreeNode& node, TNodeChange change);
  void SelectionChanged();
  // The tree's look changed: its image list may be another one.
  void LookChanged();

  // ---- From the control --------------------------------------------------------------------
  // The control is about to open (close) the item of `node` (null: an item
  // whose node went).  The component's expansion runs first; true when the
  // control may go ahead, false when it must keep the item as it was.
  bool ExpandRequested(TTreeNode* node, bool expand);
  // The control opened or closed the item of `node` by itself: the item
  // shows the node's state again from the event loop.
  void ItemExpandedByControl(TTreeNode* node);
  void SelectRequested(TTreeNode* node);
  // The component's mouse events; the point in the tree view's coordinates.
  // DblClick answers whether the tree is still there.
  void MouseDown(TMouseButton button, TShiftState shift, TPoint point);
  bool DblClick();
  // What the control put off until its event loop is back.
  void RunDeferred();

  // ---- Geometry --------------------------------------------------------------------------------
  TTreeItemHandle ItemOf(const TTreeNode& node) const;
  TTreeNode* NodeAt(TPoint point) const;
  int RowTop(const TTreeNode& node) const;
  void MakeVisible(const TTreeNode& node);

  // ---- Invariants ---------------------------------------------------------------------------------
  // Empty when the control holds what the mirror says: an item for each node
  // whose parent is revealed (and for each top-level node), none for any
  // other, one node per item and one item per node, the nodes' own items as
  // the control reports them, and no live node on an item waiting to go.
  std::string ConsistencyError() const;
  bool ConsistencyCheck() const { return ConsistencyError().empty(); }

 private:
  // What the mirror knows of a node that has an item.
  struct TSlot {
    TTreeItemHandle item = nullptr;
    bool revealed = false;  // the node's children have items
    bool button = false;    // the item shows an expand button
    bool recheck = false;   // the control opened or closed the item by itself
  };
  // The node's slot, or null when it has no item.
  TSlot* Slot(const TTreeNode* node);
  const TSlot* Slot(const TTreeNode* node) const;
  void InsertAll();
  TTreeItemHandle InsertItem(TTreeNode& node);
  void Reveal(TTreeNode& node, TSlot& slot);
  void Conceal(TTreeNode& node, TSlot& slot);
  void ExpandedChanged(TTreeNode& node);
  void ShowButton(const TTreeNode* node);
  void ShowSelection();
  void ShowExpansions();
  void ExpandItem(TTreeItemHandle item, bool expanded);
  void RefreshImageList();
  // Takes the slots of the node and its subtree away, and its item.
  void Forget(TTreeNode& node);
  void RemoveItem(TTreeItemHandle item);
  // Removes the item and gives its parent item the button its node needs.
  void RemoveNow(TTreeItemHandle item);
  void ScheduleDeferred();
  template <class Call>
  void CallOut(Call call);

  TTreeView* tree_;
  ITreeMirrorBackend& backend_;
  int& busy_;
  int syncing_ = 0;
  support::TPointerTable<TSlot> slots_;
  TImageListWatch images_;
  // The expansion the control asked for: the control opens that item itself.
  TExpansionCall expansion_;
  // The old parent of a node on the move.
  TTreeNode* moveFrom_ = nullptr;
  std::vector<const TTreeNode*> recheck_;
  std::vector<TTreeItemHandle> pendingRemovals_;
  bool deferredScheduled_ = false;
};

}  // namespace gui
