#include "widgetset/qt/tree_presenter.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>

#include "gui/image_list.h"
#include "gui/tree_mirror.h"
#include "support/counting_guard.h"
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

TTreePresenter::TTreePresenter(gui::TTreeView& tree, QWidget* parent)
    : QTreeView(parent),
      model_(new TTreeModel(
          tree,
          [this](gui::TTreeNode& node) {
            if (model_->HasRows(node)) {
              ExpandLater(node);
            } else {
              lastFetch_ = ExpandOnComponent(node);
            }
          },
          this)) {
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
  model_->SetOnChildrenCameOrWent([this] { scheduleDelayedItemsLayout(); });
  header()->setStretchLastSection(true);
  connect(this, &QTreeView::expanded, this, &TTreePresenter::OnExpanded);
  connect(this, &QTreeView::collapsed, this, &TTreePresenter::OnCollapsed);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TTreePresenter::OnCurrentChanged);
  ApplyLook();
  ApplyGeometry();
  ShowComponentState();
}

TTreePresenter::~TTreePresenter() = default;

void TTreePresenter::Detach() {
  lastFetch_ = TCallOutcome{};
  expansion_.AllGone();
  const support::TCountingGuard syncing(syncing_);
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
  model_->ImagesChanged();
}

void TTreePresenter::ApplyGeometry() {
  const gui::TTreeView* tree = Tree();
  if (tree == nullptr) return;
  setGeometry(tree->Left(), tree->Top(), tree->Width(), tree->Height());
  setVisible(tree->Visible());
}

void TTreePresenter::SetViewExpanded(const QModelIndex& index, bool expanded) {
  if (!index.isValid() || isExpanded(index) == expanded) return;
  const support::TCountingGuard syncing(syncing_);
  setExpanded(index, expanded);
}

void TTreePresenter::NodeExpandedChanged(gui::TTreeNode& node) {
  if (!node.Expanded()) {
    SetViewExpanded(model_->IndexOf(&node), false);
    ScheduleConceal(node);
    return;
  }
  if (!model_->Reveal(node)) {
    SetViewExpanded(model_->IndexOf(&node), true);
    return;
  }
  // Newly revealed: the view learns the node's rows, and shows those of its
  // descendants that the component had opened while out of sight.
  std::vector<gui::TTreeNode*> pending{&node};
  while (!pending.empty()) {
    gui::TTreeNode* opened = pending.back();
    pending.pop_back();
    model_->Reveal(*opened);
    SetViewExpanded(model_->IndexOf(opened), true);
    for (int i = 0; i < opened->Count(); ++i)
      if (opened->Item(i)->Expanded()) pending.push_back(opened->Item(i));
  }
  // A selection made out of sight shows now.
  if (Tree() != nullptr && Tree()->Selected() != nullptr && !currentIndex().isValid()) SelectionChanged(Tree()->Selected());
}

void TTreePresenter::SelectionChanged(gui::TTreeNode* node) {
  const QModelIndex previous = currentIndex();
  const QModelIndex current = model_->IndexOf(node);
  if (previous == current) return;
  {
    const support::TCountingGuard syncing(syncing_);
    if (current.isValid()) {
      selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
      selectionModel()->clear();
    }
  }
  // The selected row shows its selected picture, the one before its own again.
  for (const QModelIndex& index : {previous, current}) {
    if (auto* changed = TTreeModel::NodeOf(index)) model_->NodeChanged(*changed, Qt::DecorationRole);
  }
}

void TTreePresenter::ShowComponentState() {
  gui::TTreeView* tree = Tree();
  if (tree == nullptr) return;
  {
    const support::TCountingGuard syncing(syncing_);
    for (gui::TTreeNode* node = tree->Items().GetFirstNode(); node != nullptr; node = node->GetNext()) {
      if (!node->Expanded()) continue;
      const QModelIndex index = model_->IndexOf(node);
      if (index.isValid()) setExpanded(index, true);
    }
  }
  SelectionChanged(tree->Selected());
}

void TTreePresenter::ScheduleConceal(gui::TTreeNode& node) {
  if (!model_->HasRows(node)) return;
  collapsed_.emplace_back(model_->IndexOf(&node));
  if (std::exchange(concealScheduled_, true)) return;
  QMetaObject::invokeMethod(this, [this] { ConcealCollapsed(); }, Qt::QueuedConnection);
}

void TTreePresenter::ConcealCollapsed() {
  concealScheduled_ = false;
  const std::vector<QPersistentModelIndex> collapsed = std::move(collapsed_);
  collapsed_.clear();
  for (const QPersistentModelIndex& index : collapsed) {
    // Gone with its node, or open again meanwhile: nothing to do.
    gui::TTreeNode* node = TTreeModel::NodeOf(index);
    if (node == nullptr || Tree() == nullptr || node->Expanded() || isExpanded(index)) continue;
    model_->Conceal(*node);
  }
}

void TTreePresenter::ExpandLater(gui::TTreeNode& node) {
  lastFetch_ = TCallOutcome{&node, false, false, true};
  QMetaObject::invokeMethod(
      this,
      [this, index = QPersistentModelIndex(model_->IndexOf(&node))] {
        gui::TTreeNode* waiting = TTreeModel::NodeOf(index);
        if (waiting == nullptr || Tree() == nullptr || waiting->Expanded()) return;
        model_->Conceal(*waiting);
        const TCallOutcome outcome = ExpandOnComponent(*waiting);
        if (!outcome.gone && outcome.refused) CollapseLater(*waiting);
      },
      Qt::QueuedConnection);
}

void TTreePresenter::CollapseLater(gui::TTreeNode& node) {
  QMetaObject::invokeMethod(
      this,
      [this, index = QPersistentModelIndex(model_->IndexOf(&node))] {
        gui::TTreeNode* refused = TTreeModel::NodeOf(index);
        if (refused != nullptr && Tree() != nullptr && !refused->Expanded()) SetViewExpanded(index, false);
      },
      Qt::QueuedConnection);
}

void TTreePresenter::NodeRemoving(gui::TTreeNode& node) {
  lastFetch_ = TCallOutcome{};
  expansion_.NodeRemoving(node);
}

void TTreePresenter::NodesResetting() {
  lastFetch_ = TCallOutcome{};
  expansion_.AllGone();
}

// ---- From the view -------------------------------------------------------------------------

TTreePresenter::TCallOutcome TTreePresenter::ExpandOnComponent(gui::TTreeNode& node) {
  const gui::TExpansionOutcome ran = expansion_.Run(node, true, [&node] { node.Expand(); });
  const TCallOutcome outcome{&node, ran.gone || Tree() == nullptr, ran.refused};
  // A refusal holds until the view collapses the node again.
  if (outcome.refused) model_->SetRefused(&node, true);
  return outcome;
}

TTreePresenter::TCallOutcome TTreePresenter::CollapseOnComponent(gui::TTreeNode& node) {
  const gui::TExpansionOutcome ran = expansion_.Run(node, false, [&node] { node.Collapse(); });
  return {&node, ran.gone || Tree() == nullptr, ran.refused};
}

void TTreePresenter::OnExpanded(const QModelIndex& shown) {
  const QModelIndex index = shown;  // Qt may hand out a reference into its own layout
  // Paths that fetch first (branch click, keys, expand()) have asked the
  // component already; the outcome belongs to this very index.
  const TCallOutcome fetched = std::exchange(lastFetch_, TCallOutcome{});
  if (syncing_ > 0) return;
  TCallOutcome outcome = fetched;
  if (fetched.node != index.internalPointer()) {
    if (Tree() == nullptr) return;
    gui::TTreeNode* node = TTreeModel::NodeOf(index);
    // Expanding everything opens leaves too: they have nothing to open.
    if (node == nullptr || node->Expanded() || !node->HasChildren()) return;
    // Paths that show before they fetch (Asterisk, expandAll) ask now.
    outcome = ExpandOnComponent(*node);
  }
  if (outcome.gone || outcome.later) return;  // gone: the index went with its node, never read it
  // The view may be laying itself out: it closes the node once it is done.
  if (outcome.refused) CollapseLater(*TTreeModel::NodeOf(index));
}

void TTreePresenter::OnCollapsed(const QModelIndex& index) {
  if (Tree() == nullptr) return;
  gui::TTreeNode* node = TTreeModel::NodeOf(index);
  if (node == nullptr) return;
  model_->SetRefused(node, false);
  if (syncing_ > 0 || !node->Expanded()) return;
  const TCallOutcome outcome = CollapseOnComponent(*node);
  if (!outcome.gone && outcome.refused) SetViewExpanded(index, true);
}

void TTreePresenter::OnCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (syncing_ > 0 || Tree() == nullptr) return;
  gui::TTreeNode* node = TTreeModel::NodeOf(current);
  if (node == Tree()->Selected()) return;
  {
    const support::TCountingGuard syncing(syncing_);
    Tree()->SetSelected(node);
  }
  for (const QModelIndex& index : {previous, current}) {
    if (Tree() == nullptr) break;
    if (auto* changed = TTreeModel::NodeOf(index)) model_->NodeChanged(*changed, Qt::DecorationRole);
  }
}

QPoint TTreePresenter::ToTreePoint(QPoint viewportPoint) const { return viewport()->mapTo(this, viewportPoint); }

bool TTreePresenter::MouseToComponent(QMouseEvent* event, bool doubleClick) {
  const QPoint point = ToTreePoint(event->position().toPoint());
  const gui::TMouseButton button = ToButton(event->button());
  const gui::TShiftState shift = ToShift(*event, doubleClick);
  // The component's handlers may destroy the tree (its presentation then goes
  // later): check before each step.
  if (doubleClick && Tree() != nullptr) Tree()->DblClick();
  if (Tree() != nullptr) Tree()->MouseDown(button, shift, point.x(), point.y());
  return Tree() != nullptr;
}

void TTreePresenter::mousePressEvent(QMouseEvent* event) {
  // The view's own handling first (selection, a branch click's expansion),
  // then the component's event, as the platform's tree does.
  QTreeView::mousePressEvent(event);
  if (Tree() != nullptr) MouseToComponent(event, false);
}

void TTreePresenter::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeView::mouseDoubleClickEvent(event);
  if (Tree() != nullptr) MouseToComponent(event, true);
}

// ---- Geometry ----------------------------------------------------------------------------------

gui::TTreeNode* TTreePresenter::NodeAt(QPoint point) {
  executeDelayedItemsLayout();
  const QPoint inViewport = viewport()->mapFrom(this, point);
  if (!viewport()->rect().contains(inViewport)) return nullptr;
  return TTreeModel::NodeOf(indexAt(inViewport));
}

int TTreePresenter::RowTop(const gui::TTreeNode& node) {
  executeDelayedItemsLayout();
  const QRect rect = visualRect(model_->IndexOf(&node));
  if (!rect.isValid()) return -1;
  return viewport()->mapTo(this, rect.topLeft()).y();
}

void TTreePresenter::ScrollToNode(const gui::TTreeNode& node) {
  const QModelIndex index = model_->IndexOf(&node);
  if (!index.isValid()) return;
  // The rows and the scroll range must be those of the tree as it is now:
  // an expansion or insertion just made is laid out only when the view next
  // needs it, and scrolling against the old layout would miss the row.
  executeDelayedItemsLayout();
  updateGeometries();
  scrollTo(index, QAbstractItemView::EnsureVisible);
}

int TTreePresenter::RowHeight() const {
  const gui::TTreeView* tree = Tree();
  if (tree != nullptr && tree->Items().Count() > 0) {
    const int height = rowHeight(model_->IndexOf(tree->Items().GetFirstNode()));
    if (height > 0) return height;
    return sizeHintForRow(0);
  }
  return std::max(fontMetrics().height(), iconSize().height()) + 2;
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
