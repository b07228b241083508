#include "modules/demo/tree_filler.h"

#include <memory>

#include "boundary/records.h"

namespace pvdemo {
namespace {

struct RecordReleaser {
  void operator()(pavline::TPVTreeDataInfo* record) const noexcept { pavline::ReleaseTreeDataInfo(record); }
};
using OwnedRecord = std::unique_ptr<pavline::TPVTreeDataInfo, RecordReleaser>;

OwnedRecord NewRecord(const DemoItem& item, int kind) {
  OwnedRecord record(pavline::AllocateTreeDataInfo());
  pavline::SharedStringAssign(record->ItemID, item.itemID);
  pavline::SharedStringAssign(record->TypeID, item.typeID);
  pavline::SharedStringAssign(record->ModText1, item.parentID);
  record->ModValue = kind;
  record->ExecNo = item.execNo;
  record->Param = item.param;
  return record;
}

bool IsPlaceholder(const gui::TTreeNode& node) { return node.Text().empty(); }

void ReleaseRecordOf(gui::TTreeNode& node) {
  pavline::ReleaseTreeDataInfo(static_cast<pavline::TPVTreeDataInfo*>(node.Data()));
  node.SetData(nullptr);
}

// The node's record and those of all its descendants.
void ReleaseSubtreeRecords(gui::TTreeNode& node) {
  ReleaseRecordOf(node);
  for (int index = 0; index < node.Count(); ++index) ReleaseSubtreeRecords(*node.Item(index));
}

}  // namespace

int AddItems(gui::TTreeView& tree, gui::TTreeNode* parent, const DemoItems& items, std::string_view parentID,
             int kind) {
  int added = 0;
  for (const DemoItem& item : items.ChildrenOf(parentID)) {
    OwnedRecord record = NewRecord(item, kind);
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
    ReleaseSubtreeRecords(*child);
    child->Delete();
    ++removed;
  }
  return removed;
}

void ClearTree(gui::TTreeView& tree) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    ReleaseRecordOf(*node);
  tree.Items().Clear();
}

}  // namespace pvdemo
