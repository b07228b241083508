// Puts demo items into a tree view as nodes with records on the shared heap.
#pragma once

#include <string_view>

#include "gui/tree_view.h"
#include "modules/demo/demo_items.h"

namespace pvdemo {

// Adds the children of `parentID` under `parent` (at the top level when null),
// and below each its own children, except that a lazy item with children gets
// a single placeholder child (empty caption, no record) instead: the library
// asks the module for the real ones when the node first expands.  Every real
// node carries a record: ItemID, TypeID, ExecNo and Param from the item,
// ModText1 its parent's item ID and ModValue the tree kind; equal texts of
// siblings and their parent are one shared string.  Answers the number of
// nodes added.
int AddItems(gui::TTreeView& tree, gui::TTreeNode* parent, const DemoItems& items, std::string_view parentID,
             int kind);

// Removes the node's placeholder children, releasing a record one may carry.
// Answers how many were removed.
int RemovePlaceholders(gui::TTreeNode& node);

// Removes every node of the tree and releases their records: the module takes
// back a tree it filled before, so nothing it or the library attached is lost.
void ClearTree(gui::TTreeView& tree);

}  // namespace pvdemo
