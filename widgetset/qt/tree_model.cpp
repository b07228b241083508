#include "widgetset/qt/tree_model.h"

#include <algorithm>

#include "gui/image_list.h"
#include "gui/tree_mirror.h"
#include "widgetset/qt/qt_convert.h"

namespace pvqt {

TTreeModel::TTreeModel(gui::TTreeView& tree, TFetch fetch, QObject* parent)
    : QAbstractItemModel(parent), tree_(&tree), fetch_(std::move(fetch)) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    if (node->Expanded()) revealed_.insert(node);
  // Whether an announced change is under way: from its begin until every
  // receiver has heard of its end the rows are in flux, and nothing may be
  // fetched (a fetch runs the component's expansion, a change of its own, and
  // a receiver such as Qt's model checker may fetch from its handler).  The
  // begin counts here, before any receiver hears it; the end after end*().
  const auto begins = [this] { ++changesInFlight_; };
  connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this, begins);
  connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, begins);
  connect(this, &QAbstractItemModel::rowsAboutToBeMoved, this, begins);
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, begins);
}

void TTreeModel::Detach() {
  if (tree_ == nullptr) return;
  beginResetModel();
  tree_ = nullptr;
  revealed_.clear();
  refused_.clear();
  pictures_.clear();
  picturesOf_.Invalidate();
  endResetModel();
  --changesInFlight_;
}

gui::TTreeNode* TTreeModel::NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<gui::TTreeNode*>(index.internalPointer()) : nullptr;
}

bool TTreeModel::Known(const gui::TTreeNode* node) const {
  for (const gui::TTreeNode* ancestor = node->Parent(); ancestor != nullptr; ancestor = ancestor->Parent())
    if (revealed_.count(ancestor) == 0) return false;
  return true;
}

QModelIndex TTreeModel::UncheckedIndexOf(const gui::TTreeNode* node) const {
  if (node == nullptr) return {};
  return createIndex(node->Index(), 0, const_cast<gui::TTreeNode*>(node));
}

QModelIndex TTreeModel::IndexOf(const gui::TTreeNode* node) const {
  if (node == nullptr || tree_ == nullptr || !Known(node)) return {};
  return UncheckedIndexOf(node);
}

bool TTreeModel::Reveal(gui::TTreeNode& node) {
  if (revealed_.count(&node) != 0) return false;
  if (!Known(&node) || node.Count() == 0) {
    // The view learns of it, and of its rows, when it gets there.
    revealed_.insert(&node);
    return true;
  }
  beginInsertRows(UncheckedIndexOf(&node), 0, node.Count() - 1);
  revealed_.insert(&node);
  endInsertRows();
  --changesInFlight_;
  return true;
}

void TTreeModel::Conceal(gui::TTreeNode& node) {
  if (!HasRows(node)) {
    Unreveal(node);
    return;
  }
  beginRemoveRows(UncheckedIndexOf(&node), 0, node.Count() - 1);
  Unreveal(node);
  endRemoveRows();
  --changesInFlight_;
}

void TTreeModel::Unreveal(const gui::TTreeNode& subtree) {
  if (revealed_.empty()) return;
  // Only addresses are kept, and a removed node's may be reused.
  std::vector<const gui::TTreeNode*> pending{&subtree};
  while (!pending.empty()) {
    const gui::TTreeNode* node = pending.back();
    pending.pop_back();
    revealed_.erase(node);
    for (int i = 0; i < node->Count(); ++i) pending.push_back(node->Item(i));
  }
}

// ---- Mirror calls ------------------------------------------------------------------------

void TTreeModel::Inserting(gui::TTreeNode* parent, int index) {
  insertingInto_ = parent;
  announced_ = ShowsChildrenOf(parent) ? TAnnounced::Insert : TAnnounced::Nothing;
  if (announced_ == TAnnounced::Insert) beginInsertRows(UncheckedIndexOf(parent), index, index);
}

void TTreeModel::Inserted() {
  if (std::exchange(announced_, TAnnounced::Nothing) == TAnnounced::Insert) {
    endInsertRows();
    --changesInFlight_;
  }
  // A row without children gets its first one out of the view's sight: it
  // has children to show now.
  const gui::TTreeNode* parent = std::exchange(insertingInto_, nullptr);
  if (parent != nullptr && parent->Count() == 1) ChildrenCameOrWent(*parent);
}

void TTreeModel::ChildrenCameOrWent(const gui::TTreeNode& node) {
  // Only a row whose children the view does not hold: for the others the
  // inserts and removals told it.  A node the view is fetching is not told
  // either: it shows its new rows next, or, left without children, its
  // refused expansion closes it.
  if (tree_ == nullptr || &node == fetching_ || Revealed(&node) || !Known(&node)) return;
  // No model signal says that a row's children came or went without rows of
  // them being shown: the view, which caches it, lays its rows out anew.
  if (childrenCameOrWent_) childrenCameOrWent_();
}

void TTreeModel::Removing(gui::TTreeNode& node) {
  refused_.clear();
  removing_ = &node;
  removingFrom_ = node.Parent();
  announced_ = ShowsChildrenOf(node.Parent()) ? TAnnounced::Remove : TAnnounced::Nothing;
  if (announced_ == TAnnounced::Remove) {
    const int row = node.Index();
    beginRemoveRows(UncheckedIndexOf(node.Parent()), row, row);
  }
}

void TTreeModel::Removed() {
  // The nodes are still there, out of the tree: their marks go before they do.
  if (removing_ != nullptr) Unreveal(*std::exchange(removing_, nullptr));
  if (std::exchange(announced_, TAnnounced::Nothing) == TAnnounced::Remove) {
    endRemoveRows();
    --changesInFlight_;
  }
  // A row whose children the view never held loses the last of them (a lazy
  // fill took the placeholder and added nothing): no removal reached the
  // view, which would still draw an expander for it.
  const gui::TTreeNode* parent = std::exchange(removingFrom_, nullptr);
  if (parent != nullptr && parent->Count() == 0) ChildrenCameOrWent(*parent);
}

void TTreeModel::Moving(gui::TTreeNode& node, gui::TTreeNode* newParent, int index) {
  const bool fromShown = ShowsChildrenOf(node.Parent());
  const bool toShown = ShowsChildrenOf(newParent) && newParent != &node;
  const int row = node.Index();
  if (fromShown && toShown && beginMoveRows(UncheckedIndexOf(node.Parent()), row, row, UncheckedIndexOf(newParent), index)) {
    announced_ = TAnnounced::Move;
  } else if (fromShown || toShown) {
    // Out of sight on one side: the view sees a row come or go, told as a reset.
    beginResetModel();
    announced_ = TAnnounced::Reset;
  } else {
    announced_ = TAnnounced::Nothing;
  }
}

bool TTreeModel::Moved() {
  switch (std::exchange(announced_, TAnnounced::Nothing)) {
    case TAnnounced::Move:
      endMoveRows();
      --changesInFlight_;
      return false;
    case TAnnounced::Reset:
      endResetModel();
      --changesInFlight_;
      return true;
    default:
      return false;
  }
}

void TTreeModel::Resetting() {
  refused_.clear();
  beginResetModel();
}

void TTreeModel::Reset() {
  revealed_.clear();
  if (tree_ != nullptr) {
    for (gui::TTreeNode* node = tree_->Items().GetFirstNode(); node != nullptr; node = node->GetNext())
      if (node->Expanded()) revealed_.insert(node);
  }
  endResetModel();
  --changesInFlight_;
}

void TTreeModel::NodeChanged(gui::TTreeNode& node, Qt::ItemDataRole role) {
  const QModelIndex index = IndexOf(&node);
  if (!index.isValid()) return;
  ++changesInFlight_;
  emit dataChanged(index, index, {role});
  --changesInFlight_;
}

void TTreeModel::ImagesChanged() {
  picturesOf_.Invalidate();
  if (tree_ == nullptr || tree_->Items().Count() == 0) return;
  // Every shown row may show another picture now: its decoration changed,
  // nothing of the rows' order or number.  One notice per run of siblings.
  const QList<int> roles{Qt::DecorationRole};
  ++changesInFlight_;
  const gui::TTreeNodes& items = tree_->Items();
  emit dataChanged(UncheckedIndexOf(items.TopLvlItems(0)), UncheckedIndexOf(items.TopLvlItems(items.TopLvlCount() - 1)),
                   roles);
  for (const gui::TTreeNode* node : revealed_) {
    if (node->Count() == 0 || !Known(node)) continue;
    emit dataChanged(UncheckedIndexOf(node->Item(0)), UncheckedIndexOf(node->Item(node->Count() - 1)), roles);
  }
  --changesInFlight_;
}

void TTreeModel::SetRefused(const gui::TTreeNode* node, bool refused) {
  std::erase(refused_, node);
  if (refused) refused_.push_back(node);
}

// ---- QAbstractItemModel ----------------------------------------------------------------------

QModelIndex TTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (tree_ == nullptr || column != 0 || row < 0 || row >= rowCount(parent)) return {};
  const gui::TTreeNode* container = NodeOf(parent);
  return createIndex(row, 0, container == nullptr ? tree_->Items().TopLvlItems(row) : container->Item(row));
}

QModelIndex TTreeModel::parent(const QModelIndex& child) const {
  const gui::TTreeNode* node = NodeOf(child);
  if (node == nullptr || tree_ == nullptr) return {};
  return UncheckedIndexOf(node->Parent());
}

int TTreeModel::rowCount(const QModelIndex& parent) const {
  if (tree_ == nullptr || parent.column() > 0) return 0;
  const gui::TTreeNode* node = NodeOf(parent);
  if (node == nullptr) return tree_->Items().TopLvlCount();
  return revealed_.count(node) != 0 ? node->Count() : 0;
}

int TTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TTreeModel::hasChildren(const QModelIndex& parent) const {
  if (tree_ == nullptr) return false;
  const gui::TTreeNode* node = NodeOf(parent);
  return node == nullptr ? tree_->Items().TopLvlCount() > 0 : node->HasChildren();
}

QVariant TTreeModel::data(const QModelIndex& index, int role) const {
  const gui::TTreeNode* node = NodeOf(index);
  if (node == nullptr || tree_ == nullptr) return {};
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(node->Text());
    case Qt::DecorationRole: {
      if (tree_->Images() == nullptr) return {};
      // Rows without a picture keep its room, so captions line up.
      const QIcon* picture = Picture(gui::ShownPicture(*node, tree_->Selected() == node));
      return picture != nullptr ? *picture : blank_;
    }
    default:
      return {};
  }
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (tree_ != nullptr && !tree_->ReadOnly()) flags |= Qt::ItemIsEditable;
  return flags;
}

bool TTreeModel::canFetchMore(const QModelIndex& parent) const {
  const gui::TTreeNode* node = NodeOf(parent);
  return changesInFlight_ == 0 && node != nullptr && tree_ != nullptr && node->HasChildren() && !node->Expanded() &&
         std::find(refused_.begin(), refused_.end(), node) == refused_.end();
}

void TTreeModel::fetchMore(const QModelIndex& parent) {
  gui::TTreeNode* node = NodeOf(parent);
  if (changesInFlight_ != 0 || node == nullptr || tree_ == nullptr || !fetch_) return;
  const gui::TTreeNode* outer = std::exchange(fetching_, node);
  fetch_(*node);
  fetching_ = outer;
}

const QIcon* TTreeModel::Picture(int imageIndex) const {
  const gui::TImageList* images = tree_->Images();
  if (picturesOf_.Changed(images)) {
    // The same picture in every mode: a selected row shows it as it is, not
    // tinted by the style.
    auto icon = [](const QPixmap& picture) {
      QIcon made;
      for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Active}) made.addPixmap(picture, mode);
      return made;
    };
    pictures_.clear();
    for (int i = 0; i < images->Count(); ++i) pictures_.push_back(icon(ToQPixmap(images->Image(i), images->Mask(i))));
    QPixmap blank(images->Width(), images->Height());
    blank.fill(Qt::transparent);
    blank_ = icon(blank);
  }
  if (imageIndex < 0 || imageIndex >= static_cast<int>(pictures_.size())) return nullptr;
  return &pictures_[static_cast<std::size_t>(imageIndex)];
}

}  // namespace pvqt
