// The presentation of one tree view: a SysTreeView32 kept in step with the
// component in both directions.
//
// From the component: nodes, captions, pictures, expanded state, selection,
// font, indent and look.  A node's item is in the control while its parent's
// children are ("revealed"): the top level always, a node's children from the
// first time the component expands it.  Until then the item carries only a
// button (cChildren), so the module's lazy fill (OnExpanding) always runs
// before a row of it shows.  A node <-> HTREEITEM map (and the node in each
// item's lParam) keeps every mirror call O(1).
//
// From the user, through the parent window's WM_NOTIFY / WM_CONTEXTMENU:
// TVN_ITEMEXPANDING becomes the node's expansion or collapse (a refusal
// leaves the item as it was), TVN_SELCHANGED the tree's selection, NM_RCLICK
// and the context-menu key MouseDown(mbRight) with the point in the tree
// view's coordinates (its window's, border included), NM_DBLCLK DblClick.
//
// The control may be inside its own code while the component changes under
// it (a lazy fill, a menu pick that clears the tree): items taken away then
// lose their node at once and leave the control from the message loop.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/tree_view.h"
#include "widgetset/win32/gdi_objects.h"

namespace pvwin32 {

class TTreePresenter {
 public:
  // Creates the control as a child of `parent`.  `busy` counts the window
  // procedures under way that called into components (shared by the widget set).
  TTreePresenter(gui::TTreeView& tree, HWND parent, int& busy);
  ~TTreePresenter();
  TTreePresenter(const TTreePresenter&) = delete;
  TTreePresenter& operator=(const TTreePresenter&) = delete;

  HWND Window() const { return window_; }
  gui::TTreeView* Tree() const { return tree_; }
  // The component is going: no more reads or calls into it.
  void Detach();
  // The presenter whose control is `window`, or null.
  static TTreePresenter* Of(HWND window);

  // ---- From the component ------------------------------------------------------------
  void ApplyLook();
  void ApplyGeometry();
  void Inserted(gui::TTreeNode& node);
  void Removing(gui::TTreeNode& node);
  void Removed(gui::TTreeNode* parent);
  void Moving(gui::TTreeNode& node);
  void Moved(gui::TTreeNode& node);
  // Many nodes at once, or all of them: the items go, then come back from the tree.
  void Resetting();
  void Reset();
  void TextChanged(gui::TTreeNode& node);
  void ImagesChanged(gui::TTreeNode& node);
  void ExpandedChanged(gui::TTreeNode& node);
  void SelectionChanged(gui::TTreeNode* node);

  // ---- Metrics, in the tree view's coordinates ----------------------------------------------
  int RowHeight() const;
  gui::TTreeNode* NodeAt(gui::TPoint point) const;
  int RowTop(const gui::TTreeNode& node) const;
  HTREEITEM ItemOf(const gui::TTreeNode& node) const;
  // Scrolls as little as needed for the node's row to lie wholly in view.
  void ScrollToNode(const gui::TTreeNode& node);

  // ---- From the control (the parent window passes them on) ------------------------------
  LRESULT Notify(const NMHDR& header);
  // Whether Notify does anything with a notification of this code.
  static bool Answers(UINT code);
  // WM_CONTEXTMENU: `screenPoint` as the message has it (-1, -1 from the keyboard).
  void ContextMenu(LPARAM screenPoint);

 private:
  struct Entry {
    HTREEITEM item = nullptr;
    bool revealed = false;  // the node's children have items
    bool button = false;    // the item shows an expand button (cChildren)
  };
  // What became of a node the control asked the component to expand or collapse.
  struct TCallOutcome {
    bool gone = false;
    bool refused = false;
  };

  HTREEITEM InsertItem(gui::TTreeNode& node);
  void Reveal(gui::TTreeNode& node, Entry& entry);
  void Conceal(gui::TTreeNode& node, Entry& entry);
  // Shows the expanded state of the nodes in recheck_ on their items again.
  void ShowExpansions();
  HTREEITEM ChildItem(HTREEITEM item) const;
  void ShowButton(const gui::TTreeNode* node);
  void SetImages(const gui::TTreeNode& node, HTREEITEM item);
  void ExpandItem(HTREEITEM item, bool expanded);
  // Takes the map entries of the node and its subtree away, and its item.
  void Forget(gui::TTreeNode& node);
  void DeleteItem(HTREEITEM item);
  // Deletes the item and gives its parent item the button its node needs.
  void DeleteNow(HTREEITEM item);
  // Changes come in batches: the control stops laying itself out until the
  // message loop is back or geometry is asked for.
  void SuspendRedraw();
  void ResumeRedraw() const;
  void DeletePending();
  void InsertAll();
  void ShowSelection();
  void RefreshImageList();
  template <class Call>
  TCallOutcome CallOnComponent(gui::TTreeNode& node, Call call, bool wantExpanded);
  LRESULT ItemExpanding(const NMTREEVIEWW& change);
  LRESULT CustomDraw(const NMTVCUSTOMDRAW& draw);
  void RightClickAt(POINT clientPoint);
  gui::TTreeNode* NodeOfItem(HTREEITEM item) const;
  POINT ClientOffset() const;
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR data);

  gui::TTreeView* tree_;
  HWND window_ = nullptr;
  int& busy_;
  std::unordered_map<const gui::TTreeNode*, Entry> entries_;
  TFontHandle font_;
  TImageListHandle images_;
  const gui::TImageList* imagesSource_ = nullptr;
  int imagesCount_ = -1;
  // Set while the presenter itself changes the control, so the control's
  // notifications do not echo back into the component.
  int syncing_ = 0;
  mutable bool redrawSuspended_ = false;
  // The node the control asked the component to expand (its children are
  // inserted, but the control expands it itself), and whether it went.
  const gui::TTreeNode* callNode_ = nullptr;
  bool callNodeGone_ = false;
  // The old parent of a node on the move.
  gui::TTreeNode* moveFrom_ = nullptr;
  // Nodes whose items the control opened or closed by itself.
  std::unordered_set<const gui::TTreeNode*> recheck_;
  // Items whose nodes went while the control was inside its own code.
  std::vector<HTREEITEM> pendingDeletes_;
};

}  // namespace pvwin32
