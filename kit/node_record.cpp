#include "kit/node_record.h"

namespace pavline {

void ReleaseNodeRecord(gui::TTreeNode& node) noexcept {
  TPVTreeDataInfo* record = NodeRecord(&node);
  if (record == nullptr) return;
  node.SetData(nullptr);
  ReleaseTreeDataInfo(record);
}

void ReleaseSubtreeRecords(gui::TTreeNode& top) noexcept {
  // Iterative depth-first walk confined to the subtree: deep trees cost no stack.
  const gui::TTreeNode* const end = top.GetNextSkipChildren();
  for (gui::TTreeNode* node = &top; node != end; node = node->GetNext()) ReleaseNodeRecord(*node);
}

void ReleaseTreeRecords(gui::TTreeView& tree) noexcept {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    ReleaseNodeRecord(*node);
}

}  // namespace pavline
