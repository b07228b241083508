/*
 * Builds trees from indented lines and reads them back as one-line strings. BuildOutline remembers
 * the last node made at each depth, and each line attaches under the node one level up.
 * AppendOutline walks siblings and recurses into children; the flat and nested styles differ only
 * in separators, selection marks and parentheses.
 */
#include "tests/support/tree_outline.h"

#include <algorithm>

namespace pvtest {
namespace {

enum class Style { Flat, Nested };

void AppendOutline(const gui::TTreeNode* node, Style style, std::string& out) {
  for (bool first = true; node != nullptr; node = node->getNextSibling(), first = false) {
    // A space goes before every sibling but the first. In flat style it also goes before a first
    // child when text is already there, so "A" with child "A1" gives "A A1".
    if (!first || (style == Style::Flat && !out.empty())) out += ' ';
    out += node->Text().empty() ? std::string("<>") : node->Text();
    if (node->Expanded()) out += '+';
    if (style == Style::Flat) {
      if (node->Selected()) out += '*';
      // Flat style recurses even without children; a null first child ends the loop at once.
      AppendOutline(node->getFirstChild(), style, out);
    } else if (node->HasChildren()) {
      out += '(';
      AppendOutline(node->getFirstChild(), style, out);
      out += ')';
    }
  }
}

}  // namespace

void BuildOutline(gui::TTreeNodes& nodes, const std::vector<std::string>& outline, const OutlineNodeHook& hook) {
  std::vector<gui::TTreeNode*> lastAtLevel;
  int lineNumber = 0;
  for (const std::string& line : outline) {
    ++lineNumber;
    // find_first_not_of gives npos for an all-blank line; min clamps that to the line's length,
    // which leaves an empty caption. For "    A1a", blanks is 4, the level is 2, and the parent is
    // lastAtLevel[1].
    const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
    // An odd count rounds down: 3 blanks is level 1.
    const std::size_t level = blanks / 2;
    // at() throws when a line sits more than one level deeper than any earlier node, for example
    // an indented first line.
    gui::TTreeNode* parent = level == 0 ? nullptr : lastAtLevel.at(level - 1);
    const std::string caption = line.substr(blanks);
    gui::TTreeNode* node = nodes.AddChild(parent, caption);
    if (hook) hook(*node, caption, lineNumber);
    // Dropping the deeper entries stops a later line from attaching under a node of an earlier
    // branch.
    lastAtLevel.resize(level);
    lastAtLevel.push_back(node);
  }
}

std::string Outline(const gui::TTreeView& tree) {
  std::string out;
  AppendOutline(tree.Items().GetFirstNode(), Style::Flat, out);
  return out;
}

std::string NestedOutline(const gui::TTreeView& tree) {
  std::string out;
  AppendOutline(tree.Items().GetFirstNode(), Style::Nested, out);
  return out;
}

}  // namespace pvtest
