#include "widgetset/qt/tree_presenter.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "gui/image_list.h"
#include "widgetset/qt/caption_delegate.h"
#include "widgetset/qt/qt_convert.h"

namespace pvqt {
namespace {

gui::TMouseButton ToButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton: return gui::mbRight;
    case Qt::MiddleButton: return gui::mbMiddle;
    default: return gui::mbLeft;
  }
}

gui::TShiftState ToShift(const QMouseEvent& event, bool doubleClick) {
  gui::TShiftState shift;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (modifiers & Qt::ShiftModifier) shift.Include(gui::ssShift);
  if (modifiers & Qt::ControlModifier) shift.Include(gui::ssCtrl);
  if (modifiers & Qt::AltModifier) shift.Include(gui::ssAlt);
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift.Include(gui::ssLeft);
  if (buttons & Qt::RightButton) shift.Include(gui::ssRight);
  if (buttons & Qt::MiddleButton) shift.Include(gui::ssMiddle);
  if (doubleClick) shift.Include(gui::ssDouble);
  return shift;
}

}  // namespace

TTreePresenter::TTreePresenter(gui::TTreeView& tree, QWidget* parent, int& busy)
    : QTreeView(parent),
      model_(new TTreeModel(tree, [this](TItem& item) { Fetch(item); }, this)),
      mirror_(tree, *this, busy) {
  setObjectName(QString::fromStdString(tree.Name()));
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAnimated(false);
  setExpandsOnDoubleClick(true);
  // The component layer opens menus from its own mouse-down events.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setModel(model_);
  setItemDelegate(new TCaptionDelegate(this));
  // The view caches whether a row has children when it lays the row out.
  model_->SetOnButtonChanged([this] { scheduleDelayedItemsLayout(); });
  header()->setStretchLastSection(true);
  connect(this, &QTreeView::expanded, this, &TTreePresenter::OnExpanded);
  connect(this, &QTreeView::collapsed, this, &TTreePresenter::OnCollapsed);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TTreePresenter::OnCurrentChanged);
  ApplyLook();
  ApplyGeometry();
  mirror_.Populate();
  Announce();
}

TTreePresenter::~TTreePresenter() = default;

void TTreePresenter::Detach() {
  fetched_ = nullptr;
  mirror_.Detach();
  // The rows go with the component; so do the removals still waiting.
  mirror_.ControlGone();
  model_->Detach();
}

// ---- From the component ----------------------------------------------------------------

void TTreePresenter::ApplyLook() {
  const gui::TTreeView* tree = Tree();
  if (tree == nullptr) return;
  setFont(ToQFont(tree->Font()));
  setIndentation(tree->Indent());
  setRootIsDecorated(tree->ShowRoot());
  setEditTriggers(tree->ReadOnly() ? QAbstractItemView::NoEditTriggers
                                   : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  if (const gui::TImageList* images = tree->Images()) {
    setIconSize(QSize(images->Width(), images->Height()));
  } else {
    setIconSize(QSize(16, 16));
  }
  // Without Ctl3D the tree has a flat, single-line border.
  setFrameShape(tree->Ctl3D() ? QFrame::StyledPanel : QFrame::Box);
  setFrameShadow(tree->Ctl3D() ? QFrame::Sunken : QFrame::Plain);
  setLineWidth(1);

  QPalette colours = palette();
  colours.setColor(QPalette::Base, ToQColor(tree->Color()));
  colours.setColor(QPalette::Text, ToQColor(tree->Font().Color));
  colours.setColor(QPalette::WindowText, ToQColor(gui::clBtnShadow));  // the plain border
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    // Kept while the tree has no focus, unless the tree hides it.
    const bool shown = group == QPalette::Active || !tree->HideSelection();
    colours.setColor(group, QPalette::Highlight, ToQColor(shown ? gui::kTreeSelectionBar : gui::clBtnFace));
    colours.setColor(group, QPalette::HighlightedText, ToQColor(gui::kTreeSelectionText));
  }
  setPalette(colours);
  mirror_.LookChanged();
  Announce();
}

void TTreePresenter::ApplyGeometry() {
  const gui::TTreeView* tree = Tree();
  if (tree == nullptr) return;
  setGeometry(tree->Left(), tree->Top(), tree->Width(), tree->Height());
  setVisible(tree->Visible());
}

int TTreePresenter::RowHeight() const {
  if (model_->rowCount() > 0) {
    const int height = rowHeight(model_->index(0, 0));
    if (height > 0) return height;
    return sizeHintForRow(0);
  }
  return std::max(fontMetrics().height(), iconSize().height()) + 2;
}

// ---- Items ---------------------------------------------------------------------------------------

gui::TTreeItemHandle TTreePresenter::InsertItem(gui::TTreeNode& node, gui::TTreeItemPlace place, bool button) {
  return model_->Insert(node, place, button);
}

void TTreePresenter::RemoveItem(gui::TTreeItemHandle item) {
  fetched_ = nullptr;
  model_->Remove(*ToItem(item));
}

void TTreePresenter::RemoveAllItems() {
  fetched_ = nullptr;
  model_->RemoveAll();
}

void TTreePresenter::OrphanItem(gui::TTreeItemHandle item) { model_->Orphan(*ToItem(item)); }

gui::TTreeNode* TTreePresenter::NodeOfItem(gui::TTreeItemHandle item) const {
  return item != nullptr ? ToItem(item)->node : nullptr;
}

gui::TTreeItemHandle TTreePresenter::ParentItem(gui::TTreeItemHandle item) const { return ToItem(item)->parent; }

bool TTreePresenter::HasChildItems(gui::TTreeItemHandle item) const { return !ToItem(item)->children.empty(); }

// ---- What an item shows ----------------------------------------------------------------------------

void TTreePresenter::ItemTextChanged(gui::TTreeItemHandle item, const gui::TTreeNode&) {
  model_->RowChanged(*ToItem(item), Qt::DisplayRole);
}

void TTreePresenter::ItemPicturesChanged(gui::TTreeItemHandle item, const gui::TTreeNode&) {
  model_->RowChanged(*ToItem(item), Qt::DecorationRole);
}

void TTreePresenter::SetItemButton(gui::TTreeItemHandle item, bool button) { model_->SetButton(*ToItem(item), button); }

void TTreePresenter::ItemConcealed(gui::TTreeItemHandle item, bool button) {
  // Closed already (the mirror closes it first, or the view did); the next
  // opening fetches again, since its node is collapsed.
  SetViewExpanded(model_->IndexOf(ToItem(item)), false);
  model_->SetButton(*ToItem(item), button);
}

void TTreePresenter::SetViewExpanded(const QModelIndex& index, bool expanded) {
  Announce();
  if (!index.isValid() || isExpanded(index) == expanded) return;
  setExpanded(index, expanded);
}

void TTreePresenter::ExpandItem(gui::TTreeItemHandle item, bool expanded) {
  SetViewExpanded(model_->IndexOf(ToItem(item)), expanded);
}

bool TTreePresenter::ItemExpanded(gui::TTreeItemHandle item) const {
  model_->Announce();
  return isExpanded(model_->IndexOf(ToItem(item)));
}

void TTreePresenter::SelectItem(gui::TTreeItemHandle item) {
  Announce();
  const QModelIndex previous = currentIndex();
  const QModelIndex current = model_->IndexOf(ToItem(item));
  if (current.isValid()) {
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else {
    selectionModel()->clear();
  }
  ShowSelectedPictures(previous, current);
}

gui::TTreeItemHandle TTreePresenter::SelectedItem() const { return TTreeModel::ItemOf(currentIndex()); }

void TTreePresenter::ShowSelectedPictures(const QModelIndex& previous, const QModelIndex& current) {
  for (const QModelIndex& index : {previous, current}) {
    if (Tree() == nullptr) return;
    if (const TItem* changed = TTreeModel::ItemOf(index); changed != nullptr && changed->node != nullptr)
      model_->RowChanged(*changed, Qt::DecorationRole);
  }
}

void TTreePresenter::ImageListChanged(const gui::TImageList*) { model_->ImagesChanged(); }

// ---- Timing ------------------------------------------------------------------------------------------

void TTreePresenter::ScheduleDeferred() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        mirror_.RunDeferred();
        Announce();
      },
      Qt::QueuedConnection);
}

// ---- From the view -------------------------------------------------------------------------

bool TTreePresenter::RequestExpansion(TItem& item, bool expand) {
  const bool granted = mirror_.ExpandRequested(item.node, expand);
  Announce();
  // A handler may have destroyed the whole tree, and the items with it.
  if (Tree() == nullptr) return false;
  if (!granted && item.node != nullptr && expand) {
    // A refusal holds until the view closes the item again.
    item.refused = true;
    CollapseLater(item);
  }
  return granted;
}

void TTreePresenter::Fetch(TItem& item) {
  fetched_ = &item;
  if (!RequestExpansion(item, true)) return;
  // Not every fetch comes from the view opening the item (a model checker
  // fetches what it walks): the item shows its node's state.
  SetViewExpanded(model_->IndexOf(&item), true);
}

void TTreePresenter::CollapseLater(const TItem& item) {
  QMetaObject::invokeMethod(
      this,
      [this, index = QPersistentModelIndex(model_->IndexOf(&item))] {
        const gui::TTreeNode* refused = TTreeModel::NodeOf(index);
        if (refused != nullptr && Tree() != nullptr && !refused->Expanded()) SetViewExpanded(index, false);
      },
      Qt::QueuedConnection);
}

void TTreePresenter::OnExpanded(const QModelIndex& shown) {
  const QModelIndex index = shown;  // Qt may hand out a reference into its own layout
  // Paths that fetch first (branch click, keys, expand()) have asked the
  // component already.
  const TItem* fetched = std::exchange(fetched_, nullptr);
  TItem* item = TTreeModel::ItemOf(index);
  if (mirror_.Syncing() || Tree() == nullptr || item == nullptr || item == fetched) return;
  // Expanding everything opens leaves too: they have nothing to open.
  if (item->node == nullptr || item->node->Expanded() || !item->node->HasChildren()) return;
  // Paths that show before they fetch (Asterisk, expandAll) ask now.
  RequestExpansion(*item, true);
}

void TTreePresenter::OnCollapsed(const QModelIndex& hidden) {
  const QModelIndex index = hidden;  // Qt may hand out a reference into its own layout
  TItem* item = TTreeModel::ItemOf(index);
  if (Tree() == nullptr || item == nullptr) return;
  item->refused = false;
  if (mirror_.Syncing() || item->node == nullptr || !item->node->Expanded()) return;
  if (!RequestExpansion(*item, false) && Tree() != nullptr && item->node != nullptr) SetViewExpanded(index, true);
}

void TTreePresenter::OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (mirror_.Syncing() || Tree() == nullptr) return;
  mirror_.SelectRequested(TTreeModel::NodeOf(current));
  Announce();
  ShowSelectedPictures(previous, current);
}

void TTreePresenter::MouseToComponent(QMouseEvent* event, bool doubleClick) {
  const QPoint point = viewport()->mapTo(this, event->position().toPoint());
  const gui::TMouseButton button = ToButton(event->button());
  const gui::TShiftState shift = ToShift(*event, doubleClick);
  // The component's handlers may destroy the tree (its presentation then goes
  // later): the mirror answers nothing once it went.
  const bool stays = !doubleClick || mirror_.DblClick();
  if (stays) mirror_.MouseDown(button, shift, {point.x(), point.y()});
  Announce();
}

void TTreePresenter::mousePressEvent(QMouseEvent* event) {
  // The view's own handling first (selection, a branch click's expansion),
  // then the component's event, as the platform's tree does.
  QTreeView::mousePressEvent(event);
  MouseToComponent(event, false);
}

void TTreePresenter::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  MouseToComponent(event, true);
}

// ---- Geometry ----------------------------------------------------------------------------------

void TTreePresenter::LayOutNow() const {
  model_->Announce();
  // The rows must be those of the tree as it is now: an expansion or
  // insertion just made is laid out only when the view next needs it.
  const_cast<TTreePresenter*>(this)->executeDelayedItemsLayout();
}

gui::TTreeItemHandle TTreePresenter::ItemAt(gui::TPoint point) const {
  LayOutNow();
  const QPoint inViewport = viewport()->mapFrom(this, QPoint(point.X, point.Y));
  if (!viewport()->rect().contains(inViewport)) return nullptr;
  return TTreeModel::ItemOf(indexAt(inViewport));
}

int TTreePresenter::ItemRowTop(gui::TTreeItemHandle item) const {
  LayOutNow();
  const QRect rect = visualRect(model_->IndexOf(ToItem(item)));
  if (!rect.isValid()) return -1;
  return viewport()->mapTo(this, rect.topLeft()).y();
}

void TTreePresenter::MakeItemVisible(gui::TTreeItemHandle item) {
  // Scrolling against the old layout and range would miss the row.
  LayOutNow();
  updateGeometries();
  scrollTo(model_->IndexOf(ToItem(item)), QAbstractItemView::EnsureVisible);
}

// ---- Layout ----------------------------------------------------------------------------------

void TTreePresenter::updateGeometries() {
  QTreeView::updateGeometries();
  // The bars took their new ranges after the viewport was laid out against
  // the old ones; setting the same margins lays it out again.  Once: the new
  // viewport size comes back here, and rows that need a bar only when the
  // other one shows must not flip the bars back and forth without end (Qt's
  // queued call settles those).
  if (relayingOut_ || !ScrollBarShownWrongly()) return;
  const QScopedValueRollback relaying(relayingOut_, true);
  setViewportMargins(viewportMargins());
}

bool TTreePresenter::ScrollBarShownWrongly() const {
  const auto wrong = [this](const QScrollBar* bar, Qt::ScrollBarPolicy policy) {
    if (policy != Qt::ScrollBarAsNeeded) return false;
    return (bar->minimum() < bar->maximum()) != bar->isVisibleTo(this);
  };
  return wrong(verticalScrollBar(), verticalScrollBarPolicy()) ||
         wrong(horizontalScrollBar(), horizontalScrollBarPolicy());
}

}  // namespace pvqt
