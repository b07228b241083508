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
  gui::TTreeNode* node = &top;
  while (node != nullptr) {
    ReleaseNodeRecord(*node);
    if (gui::TTreeNode* child = node->getFirstChild()) {
      node = child;
      continue;
    }
    while (node != &top && node->getNextSibling() == nullptr) node = node->Parent();
    node = node == &top ? nullptr : node->getNextSibling();
  }
}

void ReleaseTreeRecords(gui::TTreeView& tree) noexcept {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    ReleaseNodeRecord(*node);
}

}  // namespace pavline
