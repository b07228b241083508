#include "host/corvane/node_keys.h"

namespace corvane {

// Segments of 1000 and more are longer than three digits, so a key cannot be
// cut into segments without the tree; comparing whole keys needs no cutting.
gui::TTreeNode* FindNodeByKey(const gui::TTreeView& tree, std::string_view key) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    if (pavline::NodeKey(*node) == key) return node;
  return nullptr;
}

}  // namespace corvane
