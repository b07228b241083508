/*
 * Keeps the tree views the module filled and finds a node by walking each live tree and comparing
 * pointers. Each addition or lookup first drops the trees that are gone.
 */
#include "modules/demo/known_trees.h"

#include <algorithm>

namespace pvdemo {

void KnownTrees::Remember(gui::TTreeView& tree) {
  Prune();
  if (std::find(trees_.begin(), trees_.end(), &tree) == trees_.end()) trees_.push_back(&tree);
}

gui::TTreeNode* KnownTrees::FindNode(const void* pointer) {
  if (pointer == nullptr) return nullptr;
  Prune();
  for (gui::TTreeView* tree : trees_) {
    for (gui::TTreeNode* node = tree->Items().GetFirstNode(); node != nullptr; node = node->GetNext())
      if (node == pointer) return node;
  }
  return nullptr;
}

void KnownTrees::Prune() {
  std::erase_if(trees_, [](gui::TTreeView* tree) { return gui::LiveAs<gui::TTreeView>(tree) == nullptr; });
}

}  // namespace pvdemo
