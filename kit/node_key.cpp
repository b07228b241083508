/*
 * Writes a node's positional key, walking from the node up its parent chain and appending each
 * 1-based sibling position padded to three digits; NodeKey wraps WriteNodeKey in a fresh string.
 */
#include "kit/node_key.h"

#include <charconv>

namespace pavline {

std::string FormatNodeIndex(std::string_view digits) {
  constexpr std::size_t kSegmentWidth = 3;
  std::string segment;
  if (digits.size() < kSegmentWidth) segment.assign(kSegmentWidth - digits.size(), '0');
  segment.append(digits);
  return segment;
}

void WriteNodeKey(const gui::TTreeNode& node, std::string& key) {
  key.clear();
  for (const gui::TTreeNode* step = &node; step != nullptr; step = step->Parent()) {
    // The segment of FormatNodeIndex, written in place.
    char digits[16];
    // Index 4 gives the digits "5", padded to "005"; positions above 999 keep all their digits
    // unpadded.
    const auto written = std::to_chars(digits, digits + sizeof digits, step->Index() + 1);
    const std::size_t length = static_cast<std::size_t>(written.ptr - digits);
    if (length < 3) key.append(3 - length, '0');
    key.append(digits, length);
  }
}

std::string NodeKey(const gui::TTreeNode& node) {
  std::string key;
  WriteNodeKey(node, key);
  return key;
}

}  // namespace pavline
