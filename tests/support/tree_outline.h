// Trees at a glance, for building fixtures and for assertions.
//
// An outline is a list of lines "<two blanks per level><caption>".  Read back,
// a tree shows every node in depth-first order as its caption ("<>" for an
// empty one) with "+" when it is expanded; the flat form adds "*" on the
// selected node, the nested form puts each node's children in parentheses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/tree_view.h"

namespace pvtest {

// Called for every node built, with the caption as the line gave it and the
// line's 1-based number; may change the node's caption and data.
using OutlineNodeHook = std::function<void(gui::TTreeNode& node, const std::string& caption, int lineNumber)>;

// Appends the outline's nodes under the tree's roots, in order.
void BuildOutline(gui::TTreeNodes& nodes, const std::vector<std::string>& outline, const OutlineNodeHook& hook = {});

// "A+* A1 A2": flat, with the selection.
std::string Outline(const gui::TTreeView& tree);
// "A+(A1 A2) B": nested, without the selection.
std::string NestedOutline(const gui::TTreeView& tree);

}  // namespace pvtest
