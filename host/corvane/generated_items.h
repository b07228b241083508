// A demo tree of any size: the demo module's items of one tree kind replaced
// by generated groups and items, written by the database itself (one delete
// and one insert from a recursive query, on SQLite and PostgreSQL alike), so
// a tree of a million nodes costs no million statements.
#pragma once

#include <string>

namespace corvane {

// The script that makes `groups` top-level groups of `itemsPerGroup` items
// each the items of tree kind `kind` in DEMO_TreeItems: group n has the item
// ID "Gn" and the caption "分组 n"; its item m "Gn-m" and "项目 n-m".  Groups
// are filled with the tree (not lazily), so opening the form builds the whole
// tree.  The counts are at least 1 and 0 respectively.
std::string GeneratedItemsSQL(int kind, int groups, int itemsPerGroup);

}  // namespace corvane
