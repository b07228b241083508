/*
 * Builds tree nodes from a NodePlan vector. AddTree adds each planned node with a shared-heap
 * record and recurses into its children, or adds one empty placeholder for a lazy node.
 * FillFromPlan wraps this in a module call handler. A null text fills the roots, and the text "1"
 * replaces a node's placeholder with that node's planned children, found by caption.
 */
#include "tests/support/module_fill.h"

#include "abi/records.h"
#include "gui/application.h"
#include "kit/node_record.h"

namespace pvtest {
namespace {

// Depth-first in plan order, so with duplicate captions the first match wins; the result is null
// when no planned node has the caption.
const NodePlan* FindPlanned(const std::vector<NodePlan>& plan, const std::string& caption) {
  for (const NodePlan& node : plan) {
    if (node.caption == caption) return &node;
    if (const NodePlan* found = FindPlanned(node.children, caption)) return found;
  }
  return nullptr;
}

}  // namespace

void AddTree(gui::TTreeView& tree, gui::TTreeNode* parent, const std::vector<NodePlan>& plan) {
  for (const NodePlan& node : plan) {
    gui::TTreeNode* added = tree.Items().AddChild(parent, node.caption);
    pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
    pavline::SharedStringAssign(record->ItemID, node.caption);
    pavline::SharedStringAssign(record->TypeID, node.typeID.empty() ? "T_NODE" : node.typeID);
    record->Param = node.param;
    record->ExecNo = node.execNo;
    added->SetData(record);
    // A lazy node's planned children are not added here; they come when FillFromPlan handles the
    // node.
    if (node.lazy)
      tree.Items().AddChild(added, "");
    else
      AddTree(tree, added, node.children);
    // Expansion is set after the children or placeholder exist, so an expanded node always has
    // something under it.
    if (node.expanded) added->SetExpanded(true);
  }
}

std::function<void(const RecordedCall&)> FillFromPlan(const std::vector<NodePlan>* plan) {
  return [plan](const RecordedCall& call) {
    // A null text fills only when the object is a live tree view. Texts other than "1" do nothing.
    if (call.textIsNull) {
      if (auto* tree = gui::LiveAs<gui::TTreeView>(call.object)) AddTree(*tree, nullptr, *plan);
    } else if (call.text == "1") {
      auto* node = static_cast<gui::TTreeNode*>(call.object);
      const NodePlan* lazy = FindPlanned(*plan, node->Text());
      // The placeholder is deleted even when the caption is not in the plan; the node then has no
      // children.
      node->getFirstChild()->Delete();  // the placeholder
      if (lazy != nullptr) AddTree(*node->TreeView(), node, lazy->children);
    }
  };
}

// Each step searches the siblings at the current level and then descends to that node's first
// child. For {"B", "B2"}, B is found among the roots and B2 among B's children. An empty path
// gives null.
gui::TTreeNode* NodeAt(gui::TTreeView& tree, const std::vector<std::string>& path) {
  gui::TTreeNode* node = tree.Items().GetFirstNode();
  gui::TTreeNode* found = nullptr;
  for (const std::string& caption : path) {
    while (node != nullptr && node->Text() != caption) node = node->getNextSibling();
    if (node == nullptr) return nullptr;
    found = node;
    node = node->getFirstChild();
  }
  return found;
}

void ReleaseTree(gui::TTreeView& tree) {
  // Records go first, while the nodes that point to them still exist.
  pavline::ReleaseTreeRecords(tree);
  tree.Items().Clear();
}

}  // namespace pvtest
