// A tree at a glance, for assertions: every node in depth-first order as its
// caption ("<>" for an empty one) with "+" when expanded and "*" when selected.
#pragma once

#include <string>

#include "gui/tree_view.h"

namespace pvtest {

std::string Outline(const gui::TTreeView& tree);

}  // namespace pvtest
