/*
 * Turns trees and popup menus into plain text. PrintTree walks nodes in GetNext order and keeps
 * the ones its scope admits. It pairs each with its key and pads every key to the widest one, so
 * the NodeLine columns line up, then indents further by level. SnapshotMenu copies each item's
 * shown fields into MenuEntry values, which PrintMenu later numbers and prints.
 */
#include "host/corvane/tree_printer.h"

#include <algorithm>

#include "abi/records.h"
#include "abi/sharedstring.h"
#include "host/corvane/node_keys.h"
#include "kit/node_record.h"

namespace corvane {
namespace {

// Childless nodes get three spaces, the same width as the bracket marks, so the text starts in the
// same column either way.
const char* ExpanderMark(const gui::TTreeNode& node) {
  if (!node.HasChildren()) return "   ";
  return node.Expanded() ? "[-]" : "[+]";
}

// Tells a node with no record apart from one whose record carries an empty type ID.
std::string TypeCode(const gui::TTreeNode& node) {
  const auto* record = pavline::NodeRecord(&node);
  if (record == nullptr) return "no record";
  const std::string_view type = pavline::SharedStringView(record->TypeID);
  return type.empty() ? "empty type" : std::string(type);
}

bool InScope(const gui::TTreeNode& node, TreeScope scope) {
  return scope == TreeScope::EveryNode || node.IsVisible();
}

}  // namespace

std::string NodeLine(const gui::TTreeNode& node) {
  std::string line = ExpanderMark(node);
  line += ' ';
  line += node.Text().empty() ? "<placeholder>" : node.Text();
  line += "  (image " + std::to_string(node.ImageIndex()) + ", " + TypeCode(node) + ")";
  if (node.Selected()) line += " (*)";
  return line;
}

void PrintTree(std::ostream& out, const gui::TTreeView& tree, TreeScope scope) {
  std::vector<std::pair<std::string, const gui::TTreeNode*>> rows;
  std::size_t keyWidth = 0;
  // The first pass only collects rows and finds the widest key. Padding can't be chosen until
  // every key in scope has been seen.
  for (const gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext()) {
    if (!InScope(*node, scope)) continue;
    rows.emplace_back(pavline::NodeKey(*node), node);
    keyWidth = std::max(keyWidth, rows.back().first.size());
  }
  // The header shows the tree's full node count next to the number of rows that passed the scope
  // filter.
  out << "  " << tree.Items().Count() << " nodes, " << rows.size()
      << (scope == TreeScope::ShownRows ? " shown" : " printed") << '\n';
  for (const auto& [key, node] : rows) {
    // Padding is the key's shortfall plus two spaces plus two per level. With keys of 4 and 1
    // characters, the shorter key at level 1 gets 4-1+2+2 = 7 spaces.
    out << "  " << key << std::string(keyWidth - key.size() + 2 + 2 * node->Level(), ' ') << NodeLine(*node)
        << '\n';
  }
}

std::vector<MenuEntry> SnapshotMenu(const gui::TTBPopupMenu& menu) {
  std::vector<MenuEntry> entries;
  for (int index = 0; index < menu.Count(); ++index) {
    const gui::TTBCustomItem& item = *menu.Items(index);
    MenuEntry entry;
    entry.separator = item.IsSeparator();
    entry.caption = item.Caption();
    entry.tag = item.Tag();
    entry.hint = item.Hint();
    entry.imageIndex = item.ImageIndex();
    entries.push_back(std::move(entry));
  }
  return entries;
}

void PrintMenu(std::ostream& out, const std::vector<MenuEntry>& entries) {
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const MenuEntry& entry = entries[index];
    // Separators take a number too, so each printed number matches the entry's position in the
    // vector plus one.
    out << "    " << index + 1 << "  ";
    if (entry.separator) {
      out << "--------\n";
      continue;
    }
    out << entry.caption << "  (tag " << entry.tag << ", hint " << entry.hint << ", image " << entry.imageIndex
        << ")\n";
  }
}

}  // namespace corvane
