// What the host prints: trees (one node a line, indented by level, with its
// key, expanded and selected marks, image index and the record's type code)
// and context menus.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "gui/popup_menu.h"
#include "gui/tree_view.h"

namespace corvane {

enum class TreeScope {
  ShownRows,  // the rows a user sees: nodes whose ancestors are all expanded
  EveryNode,  // also collapsed subtrees and placeholder children
};

void PrintTree(std::ostream& out, const gui::TTreeView& tree, TreeScope scope);

// One line of a node, without indentation: "[-] 常用查询  (image 0, DEMO_QUERY_GROUP) (*)".
std::string NodeLine(const gui::TTreeNode& node);

// A menu entry as the menu showed it.
struct MenuEntry {
  bool separator = false;
  std::string caption;
  std::intptr_t tag = 0;
  std::string hint;
  int imageIndex = -1;
};

std::vector<MenuEntry> SnapshotMenu(const gui::TTBPopupMenu& menu);
// Numbered from 1, as "pick" counts them.
void PrintMenu(std::ostream& out, const std::vector<MenuEntry>& entries);

}  // namespace corvane
