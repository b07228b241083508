// What a toolkit's tree control does for the tree mirror (gui/tree_mirror.h):
// add and remove items, change what one shows, open or close one, and answer
// the geometry only the toolkit knows.  The control keeps no state of its own
// about the component: which items exist, and when, is the mirror's business.
//
// An item carries its node (NodeOfItem answers it in O(1), as an item's own
// data does), and the control may read a node's text and pictures when it
// adds the item or later, when it draws it: the mirror tells it only that
// they changed.
#pragma once

#include "gui/types.h"

namespace gui {

class TImageList;
class TTreeNode;

// An item of the control, opaque to the mirror; null is no item.
using TTreeItemHandle = void*;

// Where a new item goes among its siblings.
struct TTreeItemPlace {
  TTreeItemHandle parent = nullptr;  // null: the top level
  TTreeItemHandle after = nullptr;   // null: first, unless `last`
  bool last = false;                 // after every sibling it has now
};

class ITreeMirrorBackend {
 public:
  virtual ~ITreeMirrorBackend() = default;

  // ---- Items ---------------------------------------------------------------------------
  // Adds an item for `node`, closed, with an expand button when `button`;
  // null when the control refused it.
  virtual TTreeItemHandle InsertItem(TTreeNode& node, TTreeItemPlace place, bool button) = 0;
  // Removes the item with its subtree, now.
  virtual void RemoveItem(TTreeItemHandle item) = 0;
  // Removes every item, now.
  virtual void RemoveAllItems() = 0;
  // The item and its subtree lose their nodes (NodeOfItem answers null for
  // them) but stay until removed: the control may be inside its own code for
  // one of them.
  virtual void OrphanItem(TTreeItemHandle item) = 0;
  virtual TTreeNode* NodeOfItem(TTreeItemHandle item) const = 0;
  virtual TTreeItemHandle ParentItem(TTreeItemHandle item) const = 0;
  virtual bool HasChildItems(TTreeItemHandle item) const = 0;

  // ---- What an item shows --------------------------------------------------------------
  // The node's text, or its pictures (ItemPictures), changed.
  virtual void ItemTextChanged(TTreeItemHandle item, const TTreeNode& node) = 0;
  virtual void ItemPicturesChanged(TTreeItemHandle item, const TTreeNode& node) = 0;
  virtual void SetItemButton(TTreeItemHandle item, bool button) = 0;
  // The item's children left it: it is closed, shows `button`, and the next
  // time the user opens it the control asks again as for a first opening.
  virtual void ItemConcealed(TTreeItemHandle item, bool button) = 0;
  virtual void ExpandItem(TTreeItemHandle item, bool expanded) = 0;
  virtual bool ItemExpanded(TTreeItemHandle item) const = 0;
  // Null: no selection.
  virtual void SelectItem(TTreeItemHandle item) = 0;
  virtual TTreeItemHandle SelectedItem() const = 0;
  // The tree's image list is another one, or changed (null: none).
  virtual void ImageListChanged(const TImageList* images) = 0;

  // ---- Geometry, in the tree view's coordinates, for the items as laid out now ------------
  virtual TTreeItemHandle ItemAt(TPoint point) const = 0;
  // The top of the item's row; -1 when it has none in view.
  virtual int ItemRowTop(TTreeItemHandle item) const = 0;
  // Scrolls as little as needed for the item's row to lie wholly in view.
  virtual void MakeItemVisible(TTreeItemHandle item) = 0;

  // ---- Timing ----------------------------------------------------------------------------
  // A batch of changes begins: the control may stop laying itself out until
  // its event loop is back or geometry is asked for.
  virtual void BeginBatch() = 0;
  // Asks for the mirror's RunDeferred once the control's event loop is back
  // (the mirror asks again only after it ran).
  virtual void ScheduleDeferred() = 0;
};

}  // namespace gui
