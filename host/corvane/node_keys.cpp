#include "host/corvane/node_keys.h"

namespace corvane {

std::string PositionKey(const gui::TTreeNode& node) {
  std::string key;
  for (const gui::TTreeNode* step = &node; step != nullptr; step = step->Parent()) {
    std::string segment = std::to_string(step->Index() + 1);
    if (segment.size() < 3) segment.insert(0, 3 - segment.size(), '0');
    key += segment;
  }
  return key;
}

// Segments of 1000 and more are longer than three digits, so a key cannot be
// cut into segments without the tree; comparing whole keys needs no cutting.
gui::TTreeNode* FindNodeByKey(const gui::TTreeView& tree, std::string_view key) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    if (PositionKey(*node) == key) return node;
  return nullptr;
}

}  // namespace corvane
