// Nodes by position key, the key under which the library saves a node's state:
// the node's 1-based position among its siblings first, its top-level
// ancestor's last, each at least three digits ("002003": the second child of
// the third root node).
#pragma once

#include <string>
#include <string_view>

#include "gui/tree_view.h"

namespace corvane {

std::string PositionKey(const gui::TTreeNode& node);

// The node with that key, or null.
gui::TTreeNode* FindNodeByKey(const gui::TTreeView& tree, std::string_view key);

}  // namespace corvane
