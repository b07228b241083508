/*
 * Builds a node's positional key from the node up through its parents, each 1-based position
 * padded to three digits: position 12 gives "012".
 */
#include "manager/node_key.h"

namespace pavline {

std::string FormatNodeIndex(std::string_view digits) {
  switch (digits.size()) {
    case 1:
      return "00" + std::string(digits);
    case 2:
      return "0" + std::string(digits);
    default:
      return std::string(digits);
  }
}

std::string NodeKey(const gui::TTreeNode& node) {
  std::string key;
  for (const gui::TTreeNode* step = &node; step != nullptr; step = step->Parent())
    key += FormatNodeIndex(std::to_string(step->Index() + 1));
  return key;
}

}  // namespace pavline
