#include "gui/tree_view.h"

#include <algorithm>

#include "gui/application.h"
#include "gui/image_list.h"

namespace gui {

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner), items_(*this) { SetColor(clWindow); }

TTreeView::~TTreeView() {
  Destroying();
  // The presentation goes first, so the nodes go without being mirrored.
  DestroyHandle();
  items_.Clear();
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (node != nullptr && node->Owner() != &items_) throw EInvalidOperation("The node belongs to another tree");
  if (node == selected_) return;
  selected_ = node;
  if (IWidgetSet* presenter = Presenter()) presenter->TreeSelectionChanged(*this, node);
  if (const TTVChangedEvent handler = onChange_) handler(this, node);
}

void TTreeView::SetImages(TImageList* images) {
  if (images == images_) return;
  if (images_ != nullptr) RemoveFreeNotification(images_);
  images_ = images;
  if (images_ != nullptr) FreeNotification(images_);
  Changed(ccAppearance);
}

void TTreeView::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  if (operation == opRemove && component == images_) {
    images_ = nullptr;
    Changed(ccAppearance);
  }
}

void TTreeView::NodeChanged(TTreeNode* node, TNodeChange change) {
  if (IWidgetSet* presenter = Presenter()) presenter->TreeNodeChanged(*this, *node, change);
}

// Expansion asks first and acts after, like the platform controls: the
// handler fills (or empties) the node, then the node opens if it has
// children and nobody refused.  The handler may delete the node or destroy
// this very tree view: only what the watch still shows is touched afterwards.
void TTreeView::ExpandNode(TTreeNode* node) {
  if (node == nullptr || node->Expanded()) return;
  items_.CheckOwned(node);
  TTreeNodes::TWatch watch(items_, node);
  bool allowExpansion = true;
  if (const TTVExpandingEvent handler = onExpanding_) handler(this, node, allowExpansion);
  node = watch.Node();  // null when the node, or the whole tree view, is gone
  if (node != nullptr && allowExpansion && node->HasChildren()) {
    node->expanded_ = true;
    NodeChanged(node, ncExpanded);
  }
}

void TTreeView::CollapseNode(TTreeNode* node) {
  if (node == nullptr || !node->Expanded()) return;
  items_.CheckOwned(node);
  TTreeNodes::TWatch watch(items_, node);
  bool allowCollapse = true;
  if (const TTVCollapsingEvent handler = onCollapsing_) handler(this, node, allowCollapse);
  node = watch.Node();
  if (node != nullptr && allowCollapse) {
    node->expanded_ = false;
    NodeChanged(node, ncExpanded);
  }
}

void TTreeView::NodeRemoving(TTreeNode* node) {
  if (node->Level() < 0) topRow_ = 0;  // cleared: a new fill shows from its first row
  if (selected_ == nullptr) return;
  if (node->Level() < 0 || selected_ == node || selected_->HasAsParent(node)) selected_ = nullptr;
}

int TTreeView::RowHeight() const {
  const IWidgetSet* widgetSet = Presenter();
  const int height = (widgetSet != nullptr ? *widgetSet : WidgetSet()).TreeRowHeight(*this);
  return height > 0 ? height : 1;
}

int TTreeView::VisibleRowCount() const {
  int rows = 0;
  for (const TTreeNode* node = items_.GetFirstNode(); node != nullptr; node = node->GetNextVisible()) ++rows;
  return rows;
}

int TTreeView::WholeRowsShown() const { return std::max(ClientHeight() / RowHeight(), 1); }

int TTreeView::TopRow() const {
  if (topRow_ <= 0) return 0;
  return std::clamp(topRow_, 0, std::max(VisibleRowCount() - WholeRowsShown(), 0));
}

int TTreeView::RowIndex(const TTreeNode* node) const {
  int row = 0;
  for (const TTreeNode* visible = items_.GetFirstNode(); visible != node; visible = visible->GetNextVisible()) ++row;
  return row;
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
  if (x < 0 || x >= ClientWidth() || y < 0) return nullptr;
  if (const IWidgetSet* presenter = Presenter()) return presenter->TreeNodeAt(*this, {x, y});
  if (y >= ClientHeight()) return nullptr;
  int row = TopRow() + y / RowHeight();
  TTreeNode* node = items_.GetFirstNode();
  while (node != nullptr && row-- > 0) node = node->GetNextVisible();
  return node;
}

int TTreeView::RowTop(const TTreeNode* node) const {
  if (node == nullptr || node->Owner() != &items_ || !node->IsVisible()) return -1;
  if (const IWidgetSet* presenter = Presenter()) return presenter->TreeRowTop(*this, *node);
  return (RowIndex(node) - TopRow()) * RowHeight();
}

void TTreeView::EnsureNodeIsVisible(TTreeNode* node) {
  if (node == nullptr) return;
  items_.CheckOwned(node);
  TTreeNodes::TWatch watch(items_, node);
  node->ExpandParents();
  node = watch.Node();  // null when a handler deleted the node or the tree view
  if (node == nullptr || !node->IsVisible()) return;
  if (IWidgetSet* presenter = Presenter()) {
    presenter->TreeMakeNodeVisible(*this, *node);
    return;
  }
  const int row = RowIndex(node);
  const int top = TopRow();
  const int shown = WholeRowsShown();
  if (row < top) {
    topRow_ = row;
  } else if (row >= top + shown) {
    topRow_ = row - shown + 1;
  } else {
    topRow_ = top;
  }
}

void TTreeView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) {
    if (TTreeNode* node = GetNodeAt(x, y)) {
      // The change handler may destroy the tree view: then the press ends here.
      TTreeNodes::TWatch alive(items_, nullptr);
      SetSelected(node);
      if (!alive.TreeAlive()) return;
    }
  }
  if (const TMouseEvent handler = onMouseDown_) handler(this, button, shift, x, y);
}

void TTreeView::DblClick() {
  if (const TNotifyEvent handler = onDblClick_) handler(this);
}

void TTreeView::ToggleExpanderAt(int x, int y) {
  TTreeNode* node = GetNodeAt(x, y);
  if (node == nullptr) return;
  if (node->Expanded()) {
    CollapseNode(node);
  } else {
    ExpandNode(node);
  }
}

void TTreeView::KeyExpand(TTreeNode* node) { ExpandNode(node); }

void TTreeView::KeyCollapse(TTreeNode* node) { CollapseNode(node); }

void TTreeView::FullExpand() {
  // By position, with the count re-read: children that handlers add on the
  // way follow their parent and are expanded in turn.  A handler that
  // destroys the tree view ends the walk.
  TTreeNodes::TWatch alive(items_, nullptr);
  for (int i = 0; alive.TreeAlive() && i < items_.Count(); ++i) ExpandNode(items_.Item(i));
}

void TTreeView::FullCollapse() {
  TTreeNodes::TWatch alive(items_, nullptr);
  for (int i = 0; alive.TreeAlive() && i < items_.Count(); ++i) CollapseNode(items_.Item(i));
}

TRzTreeView::TRzTreeView(TComponent* owner) : TTreeView(owner) {}
TRzTreeView::~TRzTreeView() = default;

}  // namespace gui
