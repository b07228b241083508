// The tree view and its nodes.
//
// Nodes keep their children in an array and store their own index among their
// siblings, their level and the size of their subtree, so Index and Level are
// O(1) (amortised) and AbsoluteIndex skips whole subtrees.  Sibling indexes and
// subtree sizes are brought up to date when they are asked for, not on every
// change, so adding n nodes is linear however deep the tree.  The array keeps
// its free slots as a gap at the place of the last change (TChildList), so
// deleting or inserting near the previous change moves only the siblings in
// between: a walk that deletes nodes one by one from the last to the first is
// O(1) per node.  Deleting many nodes of one long sibling list in any order
// goes through the batch Delete, which compacts each array once.  The node
// list answers Item(absoluteIndex) through a one-entry cache (the last node
// taken and its position) that structural changes keep up to date, so a
// depth-first walk by position is O(1) per step even while the walk adds or
// removes nodes.
//
// The tree view never releases a node's Data.
//
// Every node is registered as a live object for its whole life, like a
// component: `LiveAs<TTreeNode>(pointer)` checks a node pointer that arrives
// from another module in constant time.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/child_list.h"
#include "gui/control.h"

namespace gui {

class TImageList;
class TTreeNodes;
class TTreeView;

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TTreeNode : public TObject {
 public:
  ~TTreeNode() override;

  // Nodes come from the runtime's object heap, in one size class: the nodes
  // of a tree lie side by side in the order they were added, which is the
  // order the walks read them in, and carry no allocator header.
  static void* operator new(std::size_t size);
  static void operator delete(void* block) noexcept;

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int imageIndex);
  int SelectedIndex() const { return selectedIndex_; }
  void SetSelectedIndex(int selectedIndex);
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }

  // A node shows as expanded only while it has children.
  bool Expanded() const { return expanded_ && !children_.empty(); }
  // Expanding asks the tree view's OnExpanding first, whether the node has
  // children or not; the handler may fill or empty the node, or refuse.
  void SetExpanded(bool expanded);
  void Expand(bool recurse = false);
  void Collapse(bool recurse = false);

  bool Selected() const;
  // True makes the node the tree's selected node; false on the selected node
  // leaves the tree without a selection.
  void SetSelected(bool selected);

  int Level() const { return level_; }
  TTreeNode* Parent() const;
  TTreeNode* getFirstChild() const;
  TTreeNode* GetLastChild() const;
  TTreeNode* getNextSibling() const;
  TTreeNode* getPrevSibling() const;
  // The next and previous node in depth-first order (a node, its children, its
  // next sibling).
  TTreeNode* GetNext() const;
  // The node that follows this node's whole subtree in depth-first order: the
  // next sibling of the nearest of this node and its ancestors that has one.
  TTreeNode* GetNextSkipChildren() const;
  TTreeNode* GetPrev() const;
  // The next node a user would see below this one, skipping collapsed subtrees.
  TTreeNode* GetNextVisible() const;
  // Whether every ancestor is expanded.
  bool IsVisible() const;
  // Expands every collapsed ancestor, outermost first, through the same path
  // as a user's expansion (OnExpanding may fill, refuse or delete).  Stops at
  // the first refusal, or when this node goes.
  void ExpandParents();
  // Expands the ancestors, then has the tree view scroll the node's row
  // wholly into its visible area (TTreeView::EnsureNodeIsVisible).
  void MakeVisible();

  int Index() const;
  int AbsoluteIndex() const;
  int Count() const { return static_cast<int>(children_.size()); }
  // The child at `index`; throws EListError outside 0..Count()-1.
  TTreeNode* Item(int index) const;
  bool HasChildren() const { return !children_.empty(); }
  // Whether `ancestor` is this node's parent, grandparent, ...
  bool HasAsParent(const TTreeNode* ancestor) const;

  // Removes the node with its subtree.  The node is destroyed.
  void Delete();
  void DeleteChildren();

  // Moves the node with its subtree to a place relative to `destination`
  // (null: the top level), as the platform's tree does: naAdd/naAddFirst as
  // the last/first sibling of `destination`, naAddChild/naAddChildFirst as its
  // last/first child, naInsert right before it.  Moving a node into its own
  // subtree, or to another tree, is refused with EInvalidOperation.
  void MoveTo(TTreeNode* destination, TNodeAttachMode mode);

  TTreeNodes* Owner() const { return owner_; }
  TTreeView* TreeView() const;

 private:
  friend class TTreeNodes;
  friend class TTreeView;

  TTreeNode(TTreeNodes* owner, TTreeNode* parent);
  // Destroys the nodes with all their descendants, without recursion.
  static void DestroySubtrees(TChildList<TTreeNode> nodes) noexcept;
  // Inserts `child` at `position` among the children and numbers it.  Needs
  // room reserved when it must not throw.
  void InsertChild(std::size_t position, std::unique_ptr<TTreeNode> child);
  // Takes the child at `position` out of the children.
  std::unique_ptr<TTreeNode> TakeChild(std::size_t position) noexcept;
  // Brings the indexes of the children from `from` up to the gap up to date:
  // they were behind the gap and are now before it.
  void NumberChildrenBeforeGap(std::size_t from) const noexcept;
  // Moves the children's gap to just behind `child`, which sits behind it,
  // numbering the children it passes.  A walk that goes on from the node it
  // just deleted moves the gap by one node at a time.
  void NumberChildrenThrough(const TTreeNode& child) const noexcept;
  // Expands or collapses the node, and with `recurse` every node below it.
  void ChangeExpansion(bool expand, bool recurse);

  // Pointers first, then the 32-bit fields, then the flags: no padding
  // between them, which a million nodes would pay for a million times.
  TTreeNodes* owner_;
  TTreeNode* parent_;  // the list's hidden root for a top-level node
  // Insertions and erasures only happen at the gap, so the children before
  // the gap keep exact indexes.  Mutable: numbering the children on demand
  // moves the gap, which changes no position.
  mutable TChildList<TTreeNode> children_;
  std::string text_;
  void* data_ = nullptr;
  // Position among the siblings.  Exact for a child before the parent's gap;
  // a child behind it may carry a stale one, which Index() recognises by
  // looking at the slot the index names.
  mutable int index_ = 0;
  int level_;
  // This node and all its descendants; valid while not stale.  A stale node's
  // ancestors are all stale too.
  mutable int subtreeSize_ = 1;
  int imageIndex_ = -1;
  int selectedIndex_ = -1;
  mutable bool sizeStale_ = false;
  bool expanded_ = false;
  bool registered_ = false;  // in the live-object registry
  // Scratch state of a batch deletion; None outside one.
  enum class TBatchMark : unsigned char { None, Given, Outermost, GivenAbove, ClearAbove };
  TBatchMark batchMark_ = TBatchMark::None;
};

// The nodes of one tree view (its Items()).
class TTreeNodes {
 public:
  explicit TTreeNodes(TTreeView& owner);
  ~TTreeNodes();
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  // All nodes of the tree.
  int Count() const;
  // The node at `absoluteIndex` in depth-first order; throws EListError outside
  // 0..Count()-1.
  TTreeNode* Item(int absoluteIndex) const;
  TTreeNode* operator[](int absoluteIndex) const { return Item(absoluteIndex); }
  TTreeNode* GetFirstNode() const;
  // The top-level nodes by their index among themselves, in O(1).
  int TopLvlCount() const;
  // Throws EListError outside 0..TopLvlCount()-1.
  TTreeNode* TopLvlItems(int index) const;

  // New last sibling of `sibling` (a top-level node when `sibling` is null).
  TTreeNode* Add(TTreeNode* sibling, std::string text);
  TTreeNode* AddObject(TTreeNode* sibling, std::string text, void* data);
  // New first sibling of `sibling` (first top-level node when null).
  TTreeNode* AddFirst(TTreeNode* sibling, std::string text);
  // New last child of `parent` (a top-level node when null).
  TTreeNode* AddChild(TTreeNode* parent, std::string text);
  TTreeNode* AddChildObject(TTreeNode* parent, std::string text, void* data);
  // New first child of `parent` (first top-level node when null).
  TTreeNode* AddChildFirst(TTreeNode* parent, std::string text);
  // New node right before `before` (the last top-level node when null).
  TTreeNode* Insert(TTreeNode* before, std::string text);
  // New node right after `sibling` (the last top-level node when null).
  TTreeNode* InsertAfter(TTreeNode* sibling, std::string text);

  // Removes `node` with its subtree; a node of another tree is refused with
  // EInvalidOperation.
  void Delete(TTreeNode* node);
  // Removes every given node with its subtree, as many single deletions would,
  // in time linear in the given nodes, their ancestors and the children of
  // their parents: each parent's children are compacted once.  Null entries,
  // repeats and nodes below another given node are allowed (a node goes with
  // its ancestor).  A node of another tree is refused with EInvalidOperation
  // before anything changes.  The position cache is dropped.
  void Delete(std::span<TTreeNode* const> nodes);
  void Clear();

  TTreeView& Owner() const { return owner_; }

  // Empty when the structure is sound; otherwise what is wrong (counts,
  // indexes, levels, parents, the position cache).
  std::string ConsistencyError() const;
  bool ConsistencyCheck() const { return ConsistencyError().empty(); }

  // Follows a node, and its tree, across code that may delete either (a call
  // into a module may delete nodes, clear the tree or destroy the tree view):
  // Node() becomes null once the node or an ancestor is deleted, and
  // TreeAlive() false once the tree view is destroyed.  A watch with a null
  // node follows the tree only.  A watch may outlive its tree.
  class TWatch {
   public:
    TWatch(TTreeNodes& nodes, TTreeNode* node);
    ~TWatch();
    TWatch(const TWatch&) = delete;
    TWatch& operator=(const TWatch&) = delete;
    TTreeNode* Node() const { return node_; }
    bool TreeAlive() const { return nodes_ != nullptr; }

   private:
    friend class TTreeNodes;
    TTreeNodes* nodes_;
    TTreeNode* node_;
  };

 private:
  friend class TTreeNode;
  friend class TTreeView;

  TTreeNode* InsertNode(TTreeNode* parent, int position, std::string text);
  void RemoveNode(TTreeNode* node);
  void MoveNode(TTreeNode* node, TTreeNode* parent, int position);
  // The node's parent as the widget set sees it: null for the top level.
  static TTreeNode* VisibleParent(TTreeNode* container);
  // During a batch deletion: the outermost doomed node at or above `node`
  // (the one it goes with), else null; O(level).
  static TTreeNode* DoomedAtOrAbove(TTreeNode* node);
  TTreeNode* Locate(int absoluteIndex) const;
  void CheckOwned(const TTreeNode* node) const;
  void NoteInserted(TTreeNode* node);
  void NoteRemoving(TTreeNode* node, int subtreeSize);
  void MarkSizesStale(TTreeNode* from);
  void RefreshSizes() const;
  static int SubtreeSize(const TTreeNode* node);

  TTreeView& owner_;
  std::unique_ptr<TTreeNode> root_;  // hidden parent of the top-level nodes
  int count_ = 0;
  mutable TTreeNode* cacheNode_ = nullptr;
  mutable int cacheIndex_ = -1;
  std::vector<TWatch*> watches_;
};

// Depth-first precedence: whether `a` comes before `b` in the walk order.
bool PrecedesInWalk(const TTreeNode* a, const TTreeNode* b);

class TTreeView : public TWinControl {
 public:
  explicit TTreeView(TComponent* owner);
  ~TTreeView() override;
  TWidgetKind WidgetKind() const override { return wkTreeView; }

  TTreeNodes& Items() { return items_; }
  const TTreeNodes& Items() const { return items_; }

  TTreeNode* Selected() const { return selected_; }
  // Null leaves the tree without a selection; a node of another tree is
  // refused with EInvalidOperation.
  void SetSelected(TTreeNode* node);

  // Cleared automatically when the image list is destroyed first.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { SetLook(readOnly_, readOnly); }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool hideSelection) { SetLook(hideSelection_, hideSelection); }
  int Indent() const { return indent_; }
  void SetIndent(int indent) { SetLook(indent_, indent); }
  bool ShowRoot() const { return showRoot_; }
  void SetShowRoot(bool showRoot) { SetLook(showRoot_, showRoot); }

  const TTVExpandingEvent& OnExpanding() const { return onExpanding_; }
  void SetOnExpanding(TTVExpandingEvent handler) { onExpanding_ = std::move(handler); }
  const TTVCollapsingEvent& OnCollapsing() const { return onCollapsing_; }
  void SetOnCollapsing(TTVCollapsingEvent handler) { onCollapsing_ = std::move(handler); }
  const TTVChangedEvent& OnChange() const { return onChange_; }
  void SetOnChange(TTVChangedEvent handler) { onChange_ = std::move(handler); }
  const TMouseEvent& OnMouseDown() const { return onMouseDown_; }
  void SetOnMouseDown(TMouseEvent handler) { onMouseDown_ = std::move(handler); }
  const TNotifyEvent& OnDblClick() const { return onDblClick_; }
  void SetOnDblClick(TNotifyEvent handler) { onDblClick_ = std::move(handler); }

  // ---- Row geometry -------------------------------------------------------------
  // Rows are the visible nodes (top-level nodes and the children of expanded
  // visible nodes), one per row, scrolled by whole rows: the client area
  // shows the rows from the top row on.  Only what is inside the client area
  // can be hit.
  int RowHeight() const;
  int VisibleRowCount() const;
  // The node whose row holds (x, y), or null for a point outside the client
  // area, above the first row or below the last.
  TTreeNode* GetNodeAt(int x, int y) const;
  // Top of the node's row in client coordinates, or -1 when the node is not
  // visible.  A row scrolled out of view has its top above 0 (a multiple of
  // the row height below zero) or at or past the client height.
  int RowTop(const TTreeNode* node) const;
  // Expands the node's ancestors (TTreeNode::ExpandParents), then scrolls as
  // little as needed for its row to lie wholly in the client area (its top
  // row when the area is lower than a row).  A node of another tree is
  // refused with EInvalidOperation; one left hidden by a refusal, or deleted
  // by a handler, is not scrolled to.
  void EnsureNodeIsVisible(TTreeNode* node);

  // ---- User input ------------------------------------------------------------------
  // A left press on a node selects it; every press then fires OnMouseDown.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void DblClick();
  // The expander button of the row at (x, y): toggles that node.
  void ToggleExpanderAt(int x, int y);
  void KeyExpand(TTreeNode* node);
  void KeyCollapse(TTreeNode* node);

  void FullExpand();
  void FullCollapse();

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TTreeNode;
  friend class TTreeNodes;

  void ExpandNode(TTreeNode* node);
  void CollapseNode(TTreeNode* node);
  // Without a presentation: the first row shown, kept within the rows there
  // are, and how many whole rows the client area holds (at least one).
  int TopRow() const;
  int WholeRowsShown() const;
  // The position of a visible node among the rows.
  int RowIndex(const TTreeNode* node) const;
  void NodeRemoving(TTreeNode* node);
  // Tells the presenter, if any, that a node's caption, images or expanded
  // state changed.
  void NodeChanged(TTreeNode* node, TNodeChange change);
  template <class T>
  void SetLook(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed(ccAppearance);
  }

  TTreeNodes items_;
  TTreeNode* selected_ = nullptr;
  TImageList* images_ = nullptr;
  bool readOnly_ = false;
  bool hideSelection_ = true;
  int indent_ = 19;
  bool showRoot_ = true;
  // The first row shown without a presentation, as last scrolled to; read
  // through TopRow(), which bounds it by the rows there are now.
  int topRow_ = 0;
  TTVExpandingEvent onExpanding_;
  TTVCollapsingEvent onCollapsing_;
  TTVChangedEvent onChange_;
  TMouseEvent onMouseDown_;
  TNotifyEvent onDblClick_;
};

enum TFrameHotStyle {
  fsNone,
  fsFlat,
  fsGroove,
  fsBump,
  fsLowered,
  fsButtonDown,
  fsRaised,
  fsButtonUp,
  fsStatus,
  fsPopup,
  fsFlatBold,
  fsFlatRounded
};

// The tree view with the extra look settings of the Raize family.
class TRzTreeView : public TTreeView {
 public:
  explicit TRzTreeView(TComponent* owner);
  ~TRzTreeView() override;

  TPen& SelectionPen() { return selectionPen_; }
  const TPen& SelectionPen() const { return selectionPen_; }
  TFrameHotStyle FrameHotStyle() const { return frameHotStyle_; }
  void SetFrameHotStyle(TFrameHotStyle style) { frameHotStyle_ = style; }
  TFrameHotStyle FrameStyle() const { return frameStyle_; }
  void SetFrameStyle(TFrameHotStyle style) { frameStyle_ = style; }

 private:
  TPen selectionPen_{clHighlight, 1};
  TFrameHotStyle frameHotStyle_ = fsFlatBold;
  TFrameHotStyle frameStyle_ = fsFlat;
};

}  // namespace gui
