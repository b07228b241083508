// A QAbstractItemModel over the items a tree mirror (gui/tree_mirror.h) put
// into a tree view.  The model holds what the mirror told it, not the live
// tree: an item per node the view may show, each with its node, its row among
// its siblings and its child items, so index, parent and row count are O(1)
// and every change of them is one call of the mirror, bracketed as Qt's views
// expect (beginInsertRows / endInsertRows around the very insertion).
//
// Items appended in a row are told to the view together, as one insertion
// (a node's expansion reveals all its children): the appended items wait
// until Announce, which runs before any other change and whenever the
// mirror's caller is done.
//
// An index carries its item.  An item whose node went while the view was
// inside its own code stays a row, without a node (NodeOf answers null), until
// the mirror removes it from the event loop.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <memory>
#include <vector>

#include "gui/tree_mirror.h"
#include "gui/tree_view.h"

namespace pvqt {

class TTreeModel final : public QAbstractItemModel {
 public:
  struct TItem {
    gui::TTreeNode* node = nullptr;  // null: the node went, the row waits to go
    TItem* parent = nullptr;         // null: the top level
    int row = 0;
    int shown = 0;  // the child items the view has been told of: a prefix of `children`
    bool button = false;   // shows an expand button while it has no child items
    bool refused = false;  // the component refused its expansion while the view opened it
    std::vector<std::unique_ptr<TItem>> children;
  };
  // Expands a node in the component when the view fetches its item.
  using TFetch = std::function<void(TItem& item)>;

  TTreeModel(gui::TTreeView& tree, TFetch fetch, QObject* parent);

  // The tree view is going: the model empties and never reads it again.
  void Detach();
  gui::TTreeView* Tree() const { return tree_; }

  static TItem* ItemOf(const QModelIndex& index) {
    return index.isValid() ? static_cast<TItem*>(index.internalPointer()) : nullptr;
  }
  static gui::TTreeNode* NodeOf(const QModelIndex& index) {
    const TItem* item = ItemOf(index);
    return item != nullptr ? item->node : nullptr;
  }
  // The item's index; invalid for null (the top level).
  QModelIndex IndexOf(const TItem* item) const;

  // ---- What the mirror does to the items ---------------------------------------------
  TItem* Insert(gui::TTreeNode& node, gui::TTreeItemPlace place, bool button);
  // Tells the view of the items appended since the last time.
  void Announce();
  void Remove(TItem& item);
  void RemoveAll();
  void Orphan(TItem& item);
  void SetButton(TItem& item, bool button);
  // One role of the item's row changed.
  void RowChanged(const TItem& item, Qt::ItemDataRole role);
  // The tree's images changed: every row's picture is taken anew.
  void ImagesChanged();

  // Called when a row the view holds no child rows of got or lost its
  // expand button: the view caches whether a row has children.
  void SetOnButtonChanged(std::function<void()> handler) { buttonChanged_ = std::move(handler); }

  // ---- QAbstractItemModel --------------------------------------------------------------
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  const TItem& Container(const QModelIndex& parent) const { return parent.isValid() ? *ItemOf(parent) : root_; }
  void InsertNow(TItem& container, std::size_t row, std::unique_ptr<TItem> item);
  TItem& ContainerOf(gui::TTreeItemHandle item) { return item != nullptr ? *static_cast<TItem*>(item) : root_; }
  static void Renumber(TItem& container, std::size_t from);
  // Ends an announced change once every receiver has heard of it.
  void Ended() { --changesInFlight_; }
  const QIcon* Picture(int imageIndex) const;

  gui::TTreeView* tree_;
  TFetch fetch_;
  TItem root_;
  int changesInFlight_ = 0;
  const TItem* fetching_ = nullptr;
  // The items with appended child items not yet told, parents first.
  std::vector<TItem*> appendedTo_;
  std::function<void()> buttonChanged_;
  // The tree's image list as last converted: its pictures, and whether the
  // list changed since.
  mutable gui::TImageListWatch picturesOf_;
  mutable std::vector<QIcon> pictures_;
  mutable QIcon blank_;
};

}  // namespace pvqt
