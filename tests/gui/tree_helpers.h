// Building trees from an outline and reading them back, for the tree tests.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "gui/tree_view.h"
#include "tests/support/tree_outline.h"

namespace gui::testing {

using pvtest::BuildOutline;

// The tree read back by position: "<caption>@<level>" for every node.
inline std::vector<std::string> WalkByPosition(const TTreeNodes& nodes) {
  std::vector<std::string> walk;
  for (int i = 0; i < nodes.Count(); ++i) {
    const TTreeNode* node = nodes.Item(i);
    walk.push_back(node->Text() + "@" + std::to_string(node->Level()));
  }
  return walk;
}

// The same by following links only (no positions involved).
inline std::vector<std::string> WalkByLinks(const TTreeNodes& nodes) {
  std::vector<std::string> walk;
  for (const TTreeNode* node = nodes.GetFirstNode(); node != nullptr; node = node->GetNext()) {
    walk.push_back(node->Text() + "@" + std::to_string(node->Level()));
  }
  return walk;
}

// The first node with this caption, in walk order.
inline TTreeNode* Find(const TTreeNodes& nodes, const std::string& text) {
  for (TTreeNode* node = nodes.GetFirstNode(); node != nullptr; node = node->GetNext()) {
    if (node->Text() == text) return node;
  }
  return nullptr;
}

}  // namespace gui::testing
