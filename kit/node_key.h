// The positional key under which a node's state is saved: the node's 1-based
// position among its siblings first, its top-level ancestor's last, each at
// least three digits wide ("003001002": third child of the first child of the
// second root node).
#pragma once

#include <string>
#include <string_view>

#include "gui/tree_view.h"

namespace pavline {

// Pads the decimal digits of a position to a key segment of at least three digits.
std::string FormatNodeIndex(std::string_view digits);

std::string NodeKey(const gui::TTreeNode& node);
// The same key written into `key`, which keeps its buffer: a walk over many
// nodes reuses one string.
void WriteNodeKey(const gui::TTreeNode& node, std::string& key);

}  // namespace pavline
