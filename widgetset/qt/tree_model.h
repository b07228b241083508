// A QAbstractItemModel over the nodes of one tree view.  The nodes are the
// data: an index carries its node, rows are the nodes' stored sibling indexes,
// so index, parent and row count are O(1).  Changes are announced from the
// tree view's mirror calls, bracketing each change as Qt's views expect.
//
// Lazy filling.  The view learns a node's children when the component expands
// the node (the node is then "revealed") and forgets them again some time
// after it collapses ("concealed"); in between the node has children to the
// view (a placeholder counts) but no rows, and fetching them runs the
// component's expansion.  So OnExpanding fills the node, replacing its
// placeholder as it likes, before the view sees a single row of it, rows
// never go away while the view lays itself out (which Qt's tree view does not
// survive), and the view holds rows only of subtrees that are open.  Changes
// below a node that is not revealed are the component's business alone.
#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <functional>
#include <unordered_set>
#include <vector>

#include "gui/tree_mirror.h"
#include "gui/tree_view.h"

namespace pvqt {

class TTreeModel final : public QAbstractItemModel {
 public:
  // Expands a node in the component when the view fetches it.
  using TFetch = std::function<void(gui::TTreeNode& node)>;

  TTreeModel(gui::TTreeView& tree, TFetch fetch, QObject* parent);

  // The tree view is going: the model empties and never reads it again.
  void Detach();
  gui::TTreeView* Tree() const { return tree_; }

  // The node's index, invalid when the view does not know the node (an
  // ancestor was never expanded).
  QModelIndex IndexOf(const gui::TTreeNode* node) const;
  static gui::TTreeNode* NodeOf(const QModelIndex& index);
  // Whether the view knows the node: every ancestor is revealed.
  bool Known(const gui::TTreeNode* node) const;

  // Shows the node's children to the view (once the component expanded it);
  // true when it was not revealed before.
  bool Reveal(gui::TTreeNode& node);
  // Takes the node's rows, and its descendants', away from the view.
  void Conceal(gui::TTreeNode& node);
  // Whether the view holds rows under the node.
  bool HasRows(const gui::TTreeNode& node) const { return revealed_.count(&node) != 0 && node.Count() > 0 && Known(&node); }

  // ---- Mirror calls ------------------------------------------------------------------
  void Inserting(gui::TTreeNode* parent, int index);
  void Inserted();
  void Removing(gui::TTreeNode& node);
  void Removed();
  void Moving(gui::TTreeNode& node, gui::TTreeNode* newParent, int index);
  // True when the move was told as a reset: the view forgot its state.
  bool Moved();
  void Resetting();
  // The whole tree is read again: the nodes the component has expanded are
  // the ones revealed.
  void Reset();
  // One role of the node changed.  The role list goes to the view only for a
  // row it shows: a fill changes many nodes out of its sight.
  void NodeChanged(gui::TTreeNode& node, Qt::ItemDataRole role);
  // The tree's images changed: pictures are taken anew.
  void ImagesChanged();

  // Called when a row the view shows but holds no rows of got its first child
  // or lost its last one: whether the row has children changed.
  void SetOnChildrenCameOrWent(std::function<void()> handler) { childrenCameOrWent_ = std::move(handler); }

  // A node whose expansion the component refused while the view expanded
  // it: the view must not fetch it again before it collapses it.
  void SetRefused(const gui::TTreeNode* node, bool refused);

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
  // What an announced change is, so its end matches its beginning.
  enum class TAnnounced { Nothing, Insert, Remove, Move, Reset };

  bool Revealed(const gui::TTreeNode* node) const { return node == nullptr || revealed_.count(node) != 0; }
  // Whether the view holds the children of `parent` (null: the top level) as rows.
  bool ShowsChildrenOf(const gui::TTreeNode* parent) const { return Revealed(parent) && (parent == nullptr || Known(parent)); }
  QModelIndex UncheckedIndexOf(const gui::TTreeNode* node) const;
  // A row whose children the view holds no rows of got its first child or
  // lost its last one: the view learns that it has (no) children to show.
  void ChildrenCameOrWent(const gui::TTreeNode& node);
  void Unreveal(const gui::TTreeNode& subtree);
  const QIcon* Picture(int imageIndex) const;

  gui::TTreeView* tree_;
  TFetch fetch_;
  std::unordered_set<const gui::TTreeNode*> revealed_;
  std::vector<const gui::TTreeNode*> refused_;
  TAnnounced announced_ = TAnnounced::Nothing;
  int changesInFlight_ = 0;
  const gui::TTreeNode* fetching_ = nullptr;
  std::function<void()> childrenCameOrWent_;
  const gui::TTreeNode* removing_ = nullptr;
  const gui::TTreeNode* removingFrom_ = nullptr;
  const gui::TTreeNode* insertingInto_ = nullptr;
  // The tree's image list as last converted: its pictures, and whether the
  // list changed since.
  mutable gui::TImageListWatch picturesOf_;
  mutable std::vector<QIcon> pictures_;
  mutable QIcon blank_;
};

}  // namespace pvqt
