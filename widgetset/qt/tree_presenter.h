// The presentation of one tree view: a QTreeView over a TTreeModel that a
// gui::TTreeMirror keeps in step with the component.  The presenter is the
// mirror's backend (items through the model, their look, expansion,
// selection, geometry) and the view's voice: a fetch, an expansion or
// collapse by mouse, keyboard or code, a new current row, a press and a
// double-click become the mirror's requests (the node's expansion, the
// selection, MouseDown / DblClick with the point in the tree view's own
// coordinates, frame included).
//
// Qt's view does not survive rows going while it is inside its own code (a
// collapse it signals): the mirror counts its calls out as busy and then
// leaves removals to its deferred run, from the event loop.
#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

#include "gui/tree_mirror.h"
#include "widgetset/qt/tree_model.h"

namespace pvqt {

class TTreePresenter final : public QTreeView, public gui::ITreeMirrorBackend {
 public:
  // `busy` counts the handlers under way that called into components (shared
  // by the widget set).
  TTreePresenter(gui::TTreeView& tree, QWidget* parent, int& busy);
  ~TTreePresenter() override;

  gui::TTreeView* Tree() const { return mirror_.Tree(); }
  // The widget set's tree calls go here.
  gui::TTreeMirror& Mirror() { return mirror_; }
  // The component is going: no more reads or calls into it.
  void Detach();
  // The view hears of the items the mirror appended; runs once a mirror
  // call is done.
  void Announce() { model_->Announce(); }

  // ---- From the component ------------------------------------------------------------
  // Takes look, font and geometry from the component.
  void ApplyLook();
  void ApplyGeometry();
  int RowHeight() const;

  // ---- gui::ITreeMirrorBackend ---------------------------------------------------------------
  gui::TTreeItemHandle InsertItem(gui::TTreeNode& node, gui::TTreeItemPlace place, bool button) override;
  void RemoveItem(gui::TTreeItemHandle item) override;
  void RemoveAllItems() override;
  void OrphanItem(gui::TTreeItemHandle item) override;
  gui::TTreeNode* NodeOfItem(gui::TTreeItemHandle item) const override;
  gui::TTreeItemHandle ParentItem(gui::TTreeItemHandle item) const override;
  bool HasChildItems(gui::TTreeItemHandle item) const override;
  void ItemTextChanged(gui::TTreeItemHandle item, const gui::TTreeNode& node) override;
  void ItemPicturesChanged(gui::TTreeItemHandle item, const gui::TTreeNode& node) override;
  void SetItemButton(gui::TTreeItemHandle item, bool button) override;
  void ItemConcealed(gui::TTreeItemHandle item, bool button) override;
  void ExpandItem(gui::TTreeItemHandle item, bool expanded) override;
  bool ItemExpanded(gui::TTreeItemHandle item) const override;
  void SelectItem(gui::TTreeItemHandle item) override;
  gui::TTreeItemHandle SelectedItem() const override;
  void ImageListChanged(const gui::TImageList* images) override;
  gui::TTreeItemHandle ItemAt(gui::TPoint point) const override;
  int ItemRowTop(gui::TTreeItemHandle item) const override;
  void MakeItemVisible(gui::TTreeItemHandle item) override;
  void BeginBatch() override {}
  void ScheduleDeferred() override;

 private:
  using TItem = TTreeModel::TItem;
  static TItem* ToItem(gui::TTreeItemHandle item) { return static_cast<TItem*>(item); }

  // Qt shows or hides a scroll bar one event after its range changes: the
  // view lays itself out again at once when a bar is shown wrongly, so a
  // tree painted before the event loop runs shows the bars its rows need.
  void updateGeometries() override;
  bool ScrollBarShownWrongly() const;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Lays out what the view put off, for geometry as the rows are now.
  void LayOutNow() const;

  // The view fetches the item's rows: the component expands its node first.
  void Fetch(TItem& item);
  // Asks the component to expand (collapse) the item's node; false when the
  // view must keep the item as it was: refused, or its node went.
  bool RequestExpansion(TItem& item, bool expand);
  // Closes the item in the view once Qt is out of its handlers (a refusal).
  void CollapseLater(const TItem& item);
  void OnExpanded(const QModelIndex& index);
  void OnCollapsed(const QModelIndex& index);
  void OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
  // The selected row shows its selected picture, the one before its own again.
  void ShowSelectedPictures(const QModelIndex& previous, const QModelIndex& current);
  void SetViewExpanded(const QModelIndex& index, bool expanded);
  // Passes a press to the component through the mirror.
  void MouseToComponent(QMouseEvent* event, bool doubleClick);

  TTreeModel* model_;
  gui::TTreeMirror mirror_;
  // The item whose fetch the view asked for last: the view's expanded
  // signal for it comes right after, and must not ask again.
  const TItem* fetched_ = nullptr;
  bool relayingOut_ = false;  // inside updateGeometries' own second layout
};

}  // namespace pvqt
