// The operations behind the host's expand, level and clear calls.  The
// expanding walk takes the node at each position anew and goes on while a node
// stands there, so nodes a lazy fill adds during the walk are visited in their
// turn and a tree that a fill shrinks ends the walk normally.
#include <exception>

#include "kit/node_record.h"
#include "frames/untPVBaseFrame.h"

namespace pavline {

void ExpandToLevel(TPVBaseFrame& frame, int level) {
  gui::TTreeNodes& nodes = frame.TvCommon().Items();
  // A lazy fill may destroy the panel, and with it the frame and its tree.
  const gui::TTreeNodes::TWatch tree(nodes, nullptr);
  for (int position = 0; position < nodes.Count(); ++position) {
    gui::TTreeNode* node = nodes.Item(position);
    node->SetExpanded(node->Level() <= level);
    if (!tree.TreeAlive()) throw ETreeDestroyed("the tree was destroyed while it was expanded");
  }
}

int GetMaxLevel(TPVBaseFrame& frame) noexcept {
  // Nothing here changes the tree, so every position below the count holds a node.
  const gui::TTreeNodes& nodes = frame.TvCommon().Items();
  const int count = nodes.Count();
  if (count == 0) return 0;
  int deepest = 1;
  for (int position = 0; position < count; ++position) {
    const int level = nodes.Item(position)->Level();
    if (level > deepest) deepest = level;
  }
  return deepest;
}

int ClearNodes(TPVBaseFrame& frame) {
  try {
    ReleaseTreeRecords(frame.TvCommon());
    frame.TvCommon().Items().Clear();
  } catch (const std::exception&) {
    // The nodes stay when their records could not all be released: removing
    // them would lose the records that are left.
  }
  return 1;
}

gui::TTreeNode* GetLastSiblingAtLevel(gui::TTreeView& tree, int level) noexcept {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext()) {
    if (node->Level() != level) continue;
    while (gui::TTreeNode* next = node->getNextSibling()) node = next;
    return node;
  }
  return nullptr;
}

}  // namespace pavline
