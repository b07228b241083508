#include "kit/node_key.h"

namespace pavline {

std::string FormatNodeIndex(std::string_view digits) {
  constexpr std::size_t kSegmentWidth = 3;
  std::string segment;
  if (digits.size() < kSegmentWidth) segment.assign(kSegmentWidth - digits.size(), '0');
  segment.append(digits);
  return segment;
}

std::string NodeKey(const gui::TTreeNode& node) {
  std::string key;
  for (const gui::TTreeNode* step = &node; step != nullptr; step = step->Parent())
    key += FormatNodeIndex(std::to_string(step->Index() + 1));
  return key;
}

}  // namespace pavline
