#include "modules/demo/tree_filler.h"

#include "kit/node_record.h"

namespace pvdemo {
namespace {

pavline::TTreeDataInfoPtr NewRecord(const DemoItem& item, int kind) {
  pavline::TTreeDataInfoPtr record(pavline::AllocateTreeDataInfo());
  pavline::SharedStringAssign(record->ItemID, item.itemID);
  pavline::SharedStringAssign(record->TypeID, item.typeID);
  pavline::SharedStringAssign(record->ModText1, item.parentID);
  record->ModValue = kind;
  record->ExecNo = item.execNo;
  record->Param = item.param;
  return record;
}

bool IsPlaceholder(const gui::TTreeNode& node) { return node.Text().empty(); }

}  // namespace

int AddItems(gui::TTreeView& tree, gui::TTreeNode* parent, const DemoItems& items, std::string_view parentID,
             int kind) {
  int added = 0;
  for (const DemoItem& item : items.ChildrenOf(parentID)) {
    pavline::TTreeDataInfoPtr record = NewRecord(item, kind);
    gui::TTreeNode* node = tree.Items().AddChildObject(parent, item.caption, record.get());
    record.release();  // the node carries it now
    node->SetImageIndex(item.imageIndex);
    node->SetSelectedIndex(item.imageIndex);
    ++added;
    if (items.ChildrenOf(item.itemID).empty()) continue;
    if (item.lazy) {
      tree.Items().AddChild(node, "");
      ++added;
    } else {
      added += AddItems(tree, node, items, item.itemID, kind);
    }
  }
  return added;
}

int RemovePlaceholders(gui::TTreeNode& node) {
  int removed = 0;
  for (int index = node.Count() - 1; index >= 0; --index) {
    gui::TTreeNode* child = node.Item(index);
    if (!IsPlaceholder(*child)) continue;
    pavline::ReleaseSubtreeRecords(*child);
    child->Delete();
    ++removed;
  }
  return removed;
}

void ClearTree(gui::TTreeView& tree) {
  pavline::ReleaseTreeRecords(tree);
  tree.Items().Clear();
}

}  // namespace pvdemo
