// Nodes by position key: the key under which the library saves a node's state
// (pavline::NodeKey; "002003" is the second child of the third root node).
#pragma once

#include <string_view>

#include "gui/tree_view.h"
#include "kit/node_key.h"

namespace corvane {

// The node with that key, or null.
gui::TTreeNode* FindNodeByKey(const gui::TTreeView& tree, std::string_view key);

}  // namespace corvane
