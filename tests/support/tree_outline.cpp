#include "tests/support/tree_outline.h"

namespace pvtest {
namespace {

void AppendOutline(const gui::TTreeNode* node, std::string& out) {
  for (; node != nullptr; node = node->getNextSibling()) {
    if (!out.empty()) out += ' ';
    out += node->Text().empty() ? std::string("<>") : node->Text();
    if (node->Expanded()) out += '+';
    if (node->Selected()) out += '*';
    AppendOutline(node->getFirstChild(), out);
  }
}

}  // namespace

std::string Outline(const gui::TTreeView& tree) {
  std::string out;
  AppendOutline(tree.Items().GetFirstNode(), out);
  return out;
}

}  // namespace pvtest
