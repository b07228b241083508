// The tree node record in a node's data pointer, as the library and the
// application modules read, create and release it.
#pragma once

#include <memory>

#include "abi/records.h"
#include "gui/tree_view.h"

namespace pavline {

// The node's record, or null for a node without one (or no node).
inline TPVTreeDataInfo* NodeRecord(const gui::TTreeNode* node) {
  return node != nullptr ? static_cast<TPVTreeDataInfo*>(node->Data()) : nullptr;
}

// A record not yet handed to a node: released unless ownership passes on.
struct TTreeDataInfoReleaser {
  void operator()(TPVTreeDataInfo* record) const noexcept { ReleaseTreeDataInfo(record); }
};
using TTreeDataInfoPtr = std::unique_ptr<TPVTreeDataInfo, TTreeDataInfoReleaser>;

// Releases the node's record (its strings, then the record) and leaves the
// node without one, so nothing points at the released block.
void ReleaseNodeRecord(gui::TTreeNode& node) noexcept;

// The same for `top` and every node below it.
void ReleaseSubtreeRecords(gui::TTreeNode& top) noexcept;

// The same for every node of the tree, as before the tree is cleared: the tree
// view never releases a record itself.
void ReleaseTreeRecords(gui::TTreeView& tree) noexcept;

}  // namespace pavline
