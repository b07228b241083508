#include "widgetset/qt/tree_model.h"

#include <algorithm>

#include "gui/image_list.h"
#include "widgetset/qt/qt_convert.h"

namespace pvqt {

TTreeModel::TTreeModel(gui::TTreeView& tree, TFetch fetch, QObject* parent)
    : QAbstractItemModel(parent), tree_(&tree), fetch_(std::move(fetch)) {
  // Whether an announced change is under way: from its begin until every
  // receiver has heard of its end the rows are in flux, and nothing may be
  // fetched (a fetch runs the component's expansion, a change of its own, and
  // a receiver such as Qt's model checker may fetch from its handler).  The
  // begin counts here, before any receiver hears it; the end after end*().
  const auto begins = [this] { ++changesInFlight_; };
  connect(this, &QAbstractItemModel::rowsAboutToBeInserted, this, begins);
  connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, begins);
  connect(this, &QAbstractItemModel::modelAboutToBeReset, this, begins);
}

void TTreeModel::Detach() {
  if (tree_ == nullptr) return;
  beginResetModel();
  tree_ = nullptr;
  appendedTo_.clear();
  root_.children.clear();
  root_.shown = 0;
  pictures_.clear();
  picturesOf_.Invalidate();
  endResetModel();
  Ended();
}

QModelIndex TTreeModel::IndexOf(const TItem* item) const {
  if (item == nullptr) return {};
  return createIndex(item->row, 0, const_cast<TItem*>(item));
}

void TTreeModel::Renumber(TItem& container, std::size_t from) {
  for (std::size_t row = from; row < container.children.size(); ++row)
    container.children[row]->row = static_cast<int>(row);
}

// ---- What the mirror does to the items -------------------------------------------------------

TTreeModel::TItem* TTreeModel::Insert(gui::TTreeNode& node, gui::TTreeItemPlace place, bool button) {
  TItem& container = ContainerOf(place.parent);
  const std::size_t row = place.last    ? container.children.size()
                          : place.after ? static_cast<std::size_t>(static_cast<TItem*>(place.after)->row) + 1
                                        : 0;
  auto item = std::make_unique<TItem>();
  item->node = &node;
  item->parent = place.parent != nullptr ? &container : nullptr;
  item->button = button;
  item->row = static_cast<int>(row);
  TItem* inserted = item.get();
  if (row == container.children.size()) {
    if (container.shown == static_cast<int>(row)) appendedTo_.push_back(&container);
    container.children.push_back(std::move(item));
  } else {
    InsertNow(container, row, std::move(item));
  }
  return inserted;
}

void TTreeModel::InsertNow(TItem& container, std::size_t row, std::unique_ptr<TItem> item) {
  Announce();
  beginInsertRows(IndexOf(item->parent), static_cast<int>(row), static_cast<int>(row));
  container.children.insert(container.children.begin() + static_cast<std::ptrdiff_t>(row), std::move(item));
  Renumber(container, row);
  ++container.shown;
  endInsertRows();
  Ended();
}

void TTreeModel::Announce() {
  // Parents come first: an item is told of before its own children are.
  for (std::size_t at = 0; at < appendedTo_.size(); ++at) {
    TItem& container = *appendedTo_[at];
    const int first = container.shown;
    const int last = static_cast<int>(container.children.size()) - 1;
    beginInsertRows(IndexOf(&container == &root_ ? nullptr : &container), first, last);
    container.shown = last + 1;
    endInsertRows();
    Ended();
  }
  appendedTo_.clear();
}

void TTreeModel::Remove(TItem& item) {
  Announce();
  TItem& container = item.parent != nullptr ? *item.parent : root_;
  const int row = item.row;
  beginRemoveRows(IndexOf(item.parent), row, row);
  container.children.erase(container.children.begin() + row);
  Renumber(container, static_cast<std::size_t>(row));
  --container.shown;
  endRemoveRows();
  Ended();
}

void TTreeModel::RemoveAll() {
  beginResetModel();
  appendedTo_.clear();
  root_.children.clear();
  root_.shown = 0;
  endResetModel();
  Ended();
}

void TTreeModel::Orphan(TItem& item) {
  std::vector<TItem*> pending{&item};
  while (!pending.empty()) {
    TItem* orphan = pending.back();
    pending.pop_back();
    orphan->node = nullptr;
    for (const auto& child : orphan->children) pending.push_back(child.get());
  }
}

void TTreeModel::SetButton(TItem& item, bool button) {
  if (item.button == button) return;
  item.button = button;
  // A row with child rows has children to the view either way; one the view
  // is fetching shows its new rows next, or is closed as refused.
  if (item.shown > 0 || &item == fetching_) return;
  // No model signal says that a row's children came or went without rows of
  // them being shown: the view, which caches it, lays its rows out anew.
  if (buttonChanged_) buttonChanged_();
}

void TTreeModel::RowChanged(const TItem& item, Qt::ItemDataRole role) {
  Announce();
  const QModelIndex index = IndexOf(&item);
  ++changesInFlight_;
  emit dataChanged(index, index, {role});
  --changesInFlight_;
}

void TTreeModel::ImagesChanged() {
  Announce();
  picturesOf_.Invalidate();
  if (tree_ == nullptr || root_.children.empty()) return;
  // Every row may show another picture now: its decoration changed, nothing
  // of the rows' order or number.  One notice per run of siblings.
  const QList<int> roles{Qt::DecorationRole};
  ++changesInFlight_;
  std::vector<const TItem*> pending{&root_};
  while (!pending.empty()) {
    const TItem* container = pending.back();
    pending.pop_back();
    if (container->children.empty()) continue;
    emit dataChanged(IndexOf(container->children.front().get()), IndexOf(container->children.back().get()), roles);
    for (const auto& child : container->children) pending.push_back(child.get());
  }
  --changesInFlight_;
}

// ---- QAbstractItemModel ----------------------------------------------------------------------

QModelIndex TTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || parent.column() > 0) return {};
  const TItem& container = Container(parent);
  if (row >= container.shown) return {};
  return createIndex(row, 0, container.children[static_cast<std::size_t>(row)].get());
}

QModelIndex TTreeModel::parent(const QModelIndex& child) const {
  const TItem* item = ItemOf(child);
  return item != nullptr ? IndexOf(item->parent) : QModelIndex();
}

int TTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return Container(parent).shown;
}

int TTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool TTreeModel::hasChildren(const QModelIndex& parent) const {
  const TItem& container = Container(parent);
  return container.shown > 0 || (parent.isValid() && container.button);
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
  const TItem* item = ItemOf(parent);
  if (changesInFlight_ != 0 || item == nullptr || item->node == nullptr || tree_ == nullptr || item->refused) return false;
  return item->node->HasChildren() && !item->node->Expanded();
}

void TTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent) || !fetch_) return;
  TItem* item = ItemOf(parent);
  const TItem* outer = std::exchange(fetching_, item);
  fetch_(*item);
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
