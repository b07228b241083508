// The tree views this module has filled, through which it recognises the tree
// nodes that later calls hand it.  Tree nodes are not registered as live
// objects, so a node pointer is trusted only once it is found in one of these
// trees: it is compared, never dereferenced, before that.
#pragma once

#include <vector>

#include "gui/tree_view.h"

namespace pvdemo {

class KnownTrees {
 public:
  void Remember(gui::TTreeView& tree);
  // The node at `pointer` in a live tree this module filled, or null.
  gui::TTreeNode* FindNode(const void* pointer);

 private:
  // Forgets the trees that no longer exist.
  void Prune();

  std::vector<gui::TTreeView*> trees_;
};

}  // namespace pvdemo
