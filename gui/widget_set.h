// The seam between the components and their presentation, in the manner of
// the classic widget-set layers: the components are the model and keep all
// state; a widget set gives them a presentation and answers what only a
// windowing system knows (row geometry, the node under a point, which popup
// entry the user picked).
//
// Presentation.  A form gets its presentation when it is created; a panel,
// frame or tree view when it is placed into a control that has one.  The
// widget set that created a control's presentation (its presenter) hears
// every change of that control and, for a tree view, of its nodes: each
// structural change is announced before ("...ing") and after ("...ed") it
// happens, so a toolkit model can bracket it the way its views expect.  A
// control that is destroyed, or leaves a presented parent, loses its
// presentation first.
//
// Input goes the other way only through the components' own entry points
// (TTreeView::MouseDown, DblClick, the node's expansion), so the components'
// events fire exactly as they do headless.
//
// Which widget set: the one a host installed process-wide (InstallWidgetSet,
// kept by the runtime, since every module of a process links its own copy of
// this layer), otherwise the current application's own, which is the
// headless widget set unless replaced.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/types.h"

namespace gui {

class TWinControl;
class TTreeView;
class TTreeNode;
class TTBPopupMenu;
class TTBCustomItem;

// What a control is, for the widget set that presents it.
enum TWidgetKind { wkContainer, wkForm, wkPanel, wkFrame, wkTreeView };

// What changed on a presented control.
enum TControlChange {
  ccBounds,      // Left, Top, Width or Height
  ccVisible,
  ccCaption,     // a form's or panel's caption
  ccFont,        // the font, own or inherited
  ccAppearance,  // other look settings: a tree's images, indent, read-only, ...
};

// What changed on a node of a presented tree view.
enum TNodeChange { ncText, ncImages, ncExpanded };

class IWidgetSet {
 public:
  virtual ~IWidgetSet() = default;

  // ---- Presentations ----------------------------------------------------------
  // Creates the presentation of `control` (its parent's exists already) and
  // answers its handle; null when this widget set presents nothing for it.
  virtual void* CreateHandle(TWinControl& control, TWidgetKind kind);
  // Destroys the presentation.  It runs while the control is being destroyed
  // too: only the control's identity and `handle` may be used then.
  virtual void DestroyHandle(TWinControl& control, void* handle);
  virtual void ControlChanged(TWinControl& control, TControlChange change);

  // ---- Tree mirror (presented tree views only) ----------------------------------
  // `parent` is null for the top level; `index` is the position among its
  // children.  Between an "...ing" and its "...ed" call the tree is in
  // transition and must not be read.
  virtual void TreeNodeInserting(TTreeView& tree, TTreeNode* parent, int index);
  virtual void TreeNodeInserted(TTreeView& tree, TTreeNode& node);
  // `node` (with its subtree) is about to go, or went from (parent, index).
  virtual void TreeNodeRemoving(TTreeView& tree, TTreeNode& node);
  virtual void TreeNodeRemoved(TTreeView& tree, TTreeNode* parent, int index);
  // `node` goes to `index` among the children of `newParent`, counted before
  // it leaves its place.
  virtual void TreeNodeMoving(TTreeView& tree, TTreeNode& node, TTreeNode* newParent, int index);
  virtual void TreeNodeMoved(TTreeView& tree, TTreeNode& node);
  // Many nodes at once (a batch deletion): read the tree again afterwards.
  virtual void TreeNodesChanging(TTreeView& tree);
  virtual void TreeNodesChanged(TTreeView& tree);
  virtual void TreeClearing(TTreeView& tree);
  virtual void TreeCleared(TTreeView& tree);
  virtual void TreeNodeChanged(TTreeView& tree, TTreeNode& node, TNodeChange change);
  // The tree's selected node changed (null: no selection).
  virtual void TreeSelectionChanged(TTreeView& tree, TTreeNode* node);

  // ---- Metrics ------------------------------------------------------------------
  // Height in pixels of one row of the tree view.
  virtual int TreeRowHeight(const TTreeView& treeView) const = 0;
  // For a presented tree view: the node whose row holds `point` and the top
  // of a node's row, in the tree view's client coordinates (null, -1: none).
  // Rows of a presented tree scroll, so only its widget set can tell.
  virtual TTreeNode* TreeNodeAt(const TTreeView& treeView, TPoint point) const;
  virtual int TreeRowTop(const TTreeView& treeView, const TTreeNode& node) const;
  // Scrolls a presented tree view as little as needed for the row of `node`
  // (whose ancestors are all expanded) to lie wholly in its client area, with
  // the view's layout brought up to date first, so TreeNodeAt and TreeRowTop
  // answer for the scrolled view right after.
  virtual void TreeMakeNodeVisible(TTreeView& treeView, const TTreeNode& node);

  // ---- Popup menus ----------------------------------------------------------------
  // Shows `menu` at `screenPoint` and answers the entry the user picked, or
  // null when the menu was dismissed.
  virtual TTBCustomItem* PopupMenu(TTBPopupMenu& menu, TPoint screenPoint) = 0;

  // ---- Threads ----------------------------------------------------------------------
  // Whether the calling thread may touch what this widget set presents.  A window
  // system's windows belong to the thread that made them; headless, any thread may.
  virtual bool CallingThreadOwnsPresentations() const;
};

class THeadlessWidgetSet : public IWidgetSet {
 public:
  using TPicker = std::function<TTBCustomItem*(TTBPopupMenu& menu, TPoint screenPoint)>;

  // What the last popup would have shown: where, and its entries' captions
  // ("-" for a separator).
  struct TPopupRecord {
    TPoint Point;
    std::vector<std::string> Captions;
  };

  static constexpr int kTreeRowHeight = 18;

  int TreeRowHeight(const TTreeView& treeView) const override;
  TTBCustomItem* PopupMenu(TTBPopupMenu& menu, TPoint screenPoint) override;

  // Without a picker every popup is dismissed.
  void SetPicker(TPicker picker) { picker_ = std::move(picker); }
  const std::optional<TPopupRecord>& LastPopup() const { return lastPopup_; }
  int PopupCount() const { return popupCount_; }

 private:
  TPicker picker_;
  std::optional<TPopupRecord> lastPopup_;
  int popupCount_ = 0;
};

// ---- The process's widget set ----------------------------------------------------

// Installs `widgetSet` for every module of the process (null: none).  The
// host keeps it alive while installed; installing another, or null, does not
// take presentations away from controls that have one: they keep talking to
// the widget set that created them until they are destroyed.
void InstallWidgetSet(IWidgetSet* widgetSet);
// The installed widget set, or null.
IWidgetSet* InstalledWidgetSet();

// Installs a widget set for as long as it lives, and none afterwards.
class TWidgetSetInstallation {
 public:
  explicit TWidgetSetInstallation(IWidgetSet& widgetSet) { InstallWidgetSet(&widgetSet); }
  ~TWidgetSetInstallation() { InstallWidgetSet(nullptr); }
  TWidgetSetInstallation(const TWidgetSetInstallation&) = delete;
  TWidgetSetInstallation& operator=(const TWidgetSetInstallation&) = delete;
};
// The widget set that presents new controls and answers for those without a
// presentation: the installed one, else the current application's, else a
// headless one of this module.
IWidgetSet& WidgetSet();

}  // namespace gui
