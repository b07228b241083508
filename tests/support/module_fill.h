// What a test's application module puts into a tree: a plan of nodes with
// their records, filled when the library asks for the tree and, for lazy
// nodes, when the node first expands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/tree_view.h"
#include "tests/support/recording_module.h"

namespace pvtest {

// A node of the planned tree.  A lazy node starts with a placeholder child (an
// empty caption, no record) and gets `children` when it first expands.
struct NodePlan {
  NodePlan(std::string caption = {}, std::string typeID = {}, std::vector<NodePlan> children = {},
           bool lazy = false, bool expanded = false)
      : caption(std::move(caption)), typeID(std::move(typeID)), children(std::move(children)), lazy(lazy),
        expanded(expanded) {}

  std::string caption;
  std::string typeID;  // "T_NODE" when empty
  std::vector<NodePlan> children;
  bool lazy;
  bool expanded;  // the module leaves the node expanded
  int param = 0;
  int execNo = 0;
};

// Adds the nodes of `plan` under `parent` (roots when null), each with a record
// on the shared heap (ItemID = caption, TypeID, Param, ExecNo).
void AddTree(gui::TTreeView& tree, gui::TTreeNode* parent, const std::vector<NodePlan>& plan);

// A module's call handler that fills the tree it is given from `*plan`, and a
// lazy node from its planned children: the placeholder goes, the children come.
// `plan` is read at each call, so a test may change it between calls.
std::function<void(const RecordedCall&)> FillFromPlan(const std::vector<NodePlan>* plan);

// Finds a node by its captions from the root: {"B", "B2"}.
gui::TTreeNode* NodeAt(gui::TTreeView& tree, const std::vector<std::string>& path);
// Releases every record of the tree and removes its nodes.
void ReleaseTree(gui::TTreeView& tree);

}  // namespace pvtest
