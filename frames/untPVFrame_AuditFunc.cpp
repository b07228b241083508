#include "frames/untPVFrame_AuditFunc.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "data/sqltext.h"
#include "kit/node_record.h"

namespace pavline {
namespace {

// One validated function, read completely before its node is added.
struct TAuditFunction {
  std::string ID;
  std::string Type;
  std::string Name;
  std::int32_t ImageIndex = 0;
};

TAuditFunction ReadAuditFunction(const TADOQuery& query) {
  TAuditFunction function;
  function.ID = query.FieldByName("fcID").AsString();
  function.Type = query.FieldByName("fcType").AsString();
  function.Name = query.FieldByName("fcName").AsString();
  function.ImageIndex = query.FieldByName("fcImageIndex").AsInteger();
  return function;
}

bool IsStepNode(const gui::TTreeNode& node) {
  const TPVTreeDataInfo* record = NodeRecord(&node);
  return record != nullptr && SharedStringView(record->TypeID) == kStepNodeTypeCode;
}

}  // namespace

TPVFrame_AuditFunc::TPVFrame_AuditFunc(gui::TComponent* owner) : TPVTreeFrame(owner, kAuditFuncDescription) {}

bool AddAuditFuncBranch(TPVBaseFrame* frame, gui::TTreeView* tree, std::string_view typeCode) {
  if (frame == nullptr || tree == nullptr) return false;
  try {
    TADOQuery& query = frame->BaseQry();
    query.OpenSQL(NodeTypeQuerySQL(typeCode));
    const std::string caption = query.IsEmpty() ? std::string() : query.FieldByName("ntiTypeName").AsString();
    query.OpenSQL(AuditFuncQuerySQL(typeCode));

    // The branch becomes the last top-level node (the only one of an empty tree).
    gui::TTreeNodes& nodes = tree->Items();
    gui::TTreeNode* branch = nodes.Add(GetLastSiblingAtLevel(*tree, 0), caption);
    for (query.First(); !query.Eof(); query.Next()) {
      const TAuditFunction function = ReadAuditFunction(query);
      TTreeDataInfoPtr record(AllocateTreeDataInfo());
      SharedStringAssign(record->ItemID, function.ID);
      SharedStringAssign(record->TypeID, function.Type);
      gui::TTreeNode* child = nodes.AddChildObject(branch, function.Name, record.get());
      record.release();  // the node holds it now; clearing the tree releases it
      child->SetImageIndex(function.ImageIndex);
      child->SetSelectedIndex(function.ImageIndex);
    }
    return true;
  } catch (const std::exception&) {
    // A statement or a row that fails, a node the tree cannot take: the branch
    // stays as far as it got.
    return false;
  }
}

bool RemoveStepNodes(gui::TTreeView* tree) {
  if (tree == nullptr) return false;
  try {
    gui::TTreeNodes& nodes = tree->Items();
    // First the outermost step nodes, in one forward walk that skips the
    // subtree of each one found: a step node inside another goes with it, so
    // every deleted subtree's records are released exactly once.  The nodes
    // are then deleted together: one by one, each deletion would move all the
    // later siblings of a long list.
    std::vector<gui::TTreeNode*> steps;
    gui::TTreeNode* node = nodes.GetFirstNode();
    while (node != nullptr) {
      if (!IsStepNode(*node)) {
        node = node->GetNext();
        continue;
      }
      steps.push_back(node);
      node = node->GetNextSkipChildren();
    }
    // No other part reaches these records once the nodes are gone.
    for (gui::TTreeNode* step : steps) ReleaseSubtreeRecords(*step);
    nodes.Delete(steps);
    return true;
  } catch (const std::exception&) {
    // A deletion the tree refuses: the step nodes left stay, with their records.
    return false;
  }
}

}  // namespace pavline
