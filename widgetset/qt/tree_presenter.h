// The presentation of one tree view: a QTreeView over a TTreeModel, kept in
// step with the component in both directions.
//
// From the component: nodes (through the model), expanded state, selection,
// font, indent and look.  From the user: a press or double-click becomes the
// tree view's MouseDown / DblClick with the point in the tree view's own
// coordinates (its events do the rest: selection, menus, module calls); an
// expansion by mouse, keyboard or code becomes the node's expansion, so
// OnExpanding runs once, before the view shows the children, and a refusal
// leaves the node collapsed; a collapse asks OnCollapsing likewise.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

#include "gui/tree_expansion_call.h"
#include "gui/tree_view.h"
#include "widgetset/qt/tree_model.h"

namespace pvqt {

class TTreePresenter final : public QTreeView {
 public:
  TTreePresenter(gui::TTreeView& tree, QWidget* parent);
  ~TTreePresenter() override;

  TTreeModel& Model() const { return *model_; }
  gui::TTreeView* Tree() const { return model_->Tree(); }
  // The component is going: no more reads or calls into it.
  void Detach();

  // ---- From the component ------------------------------------------------------------
  // Takes look, font and geometry from the component.
  void ApplyLook();
  void ApplyGeometry();
  void NodeExpandedChanged(gui::TTreeNode& node);
  void SelectionChanged(gui::TTreeNode* node);
  // After a reset: every expanded node and the selection shown again.
  void ShowComponentState();
  // Structural mirror calls that may take the node of a component call
  // under way with them.
  void NodeRemoving(gui::TTreeNode& node);
  void NodesResetting();
  // Conceals the rows of the nodes that collapsed since the last time; runs
  // from the event loop, never inside the view's own handlers.
  void ConcealCollapsed();

  // Answers in the tree view's coordinates (the widget's, frame included),
  // for the rows as laid out now: a layout the view has put off (rows
  // inserted, expanded or scrolled to) is done first.
  gui::TTreeNode* NodeAt(QPoint point);
  int RowTop(const gui::TTreeNode& node);
  int RowHeight() const;
  // Scrolls as little as needed for the node's row to lie wholly in view.
  void ScrollToNode(const gui::TTreeNode& node);

 private:
  // Qt shows or hides a scroll bar one event after its range changes: the
  // view lays itself out again at once when a bar is shown wrongly, so a
  // tree painted before the event loop runs shows the bars its rows need.
  void updateGeometries() override;
  bool ScrollBarShownWrongly() const;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // What became of a node that the view asked the component to expand or
  // collapse: the handlers it ran may refuse, or delete the node (or the
  // whole tree, which detaches the presenter).
  struct TCallOutcome {
    const void* node = nullptr;
    bool gone = false;
    bool refused = false;
    bool later = false;  // the expansion runs from the event loop
  };
  // Runs the node's expansion (collapse) on the component and tells how it went.
  TCallOutcome ExpandOnComponent(gui::TTreeNode& node);
  TCallOutcome CollapseOnComponent(gui::TTreeNode& node);
  // The view wants rows of a node that collapsed but still shows old ones:
  // they go first, then the node expands, both once the view is out of its
  // layout.
  void ExpandLater(gui::TTreeNode& node);
  void ScheduleConceal(gui::TTreeNode& node);
  // Closes the node in the view once Qt is out of its handlers (a refusal).
  void CollapseLater(gui::TTreeNode& node);
  void OnExpanded(const QModelIndex& index);
  void OnCollapsed(const QModelIndex& index);
  void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  void SetViewExpanded(const QModelIndex& index, bool expanded);
  // Passes a press to the component; false when the component went meanwhile.
  bool MouseToComponent(QMouseEvent* event, bool doubleClick);
  QPoint ToTreePoint(QPoint viewportPoint) const;

  TTreeModel* model_;
  // Set while the presenter itself changes the view, so the view's signals
  // do not echo back into the component.
  int syncing_ = 0;
  // The component call under way, and whether its node went.
  gui::TExpansionCall expansion_;
  // The outcome of the last expansion that the view's fetch asked for; the
  // view's expanded signal for that node comes right after it.
  TCallOutcome lastFetch_;
  std::vector<QPersistentModelIndex> collapsed_;
  bool concealScheduled_ = false;
  bool relayingOut_ = false;  // inside updateGeometries' own second layout
};

}  // namespace pvqt
