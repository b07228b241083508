#include "modules/demo/tree_filler.h"

#include "kit/node_record.h"

namespace pvdemo {
namespace {

// `text` as a shared string: one more reference to `candidate` when it holds
// the same text (siblings share their type and their parent's item ID, so a
// large tree keeps each such text once), else a new string.
char* SharedText(char* candidate, std::string_view text) {
  return pavline::SharedStringView(candidate) == text ? pavline::SharedStringAddRef(candidate)
                                                       : pavline::SharedStringCreate(text);
}

// `parentItemID` and `siblingTypeID` are the shared strings to share from.
pavline::TTreeDataInfoPtr NewRecord(const DemoItem& item, std::string_view parentID, char* parentItemID,
                                    char* siblingTypeID, int kind) {
  pavline::TTreeDataInfoPtr record(pavline::AllocateTreeDataInfo());
  pavline::SharedStringAssign(record->ItemID, item.itemID);
  record->TypeID = SharedText(siblingTypeID, item.typeID);
  record->ModText1 = SharedText(parentItemID, parentID);
  record->ModValue = kind;
  record->ExecNo = item.execNo;
  record->Param = item.param;
  return record;
}

bool IsPlaceholder(const gui::TTreeNode& node) { return node.Text().empty(); }

}  // namespace

int AddItems(gui::TTreeView& tree, gui::TTreeNode* parent, const DemoItems& items, std::string_view parentID,
             int kind) {
  const pavline::TPVTreeDataInfo* parentRecord = pavline::NodeRecord(parent);
  char* parentItemID = parentRecord != nullptr ? parentRecord->ItemID : nullptr;
  char* siblingTypeID = nullptr;
  int added = 0;
  for (const DemoItem& item : items.ChildrenOf(parentID)) {
    pavline::TTreeDataInfoPtr record = NewRecord(item, parentID, parentItemID, siblingTypeID, kind);
    siblingTypeID = record->TypeID;
    gui::TTreeNode* node = tree.Items().AddChildObject(parent, std::string(item.caption), record.get());
    record.release();  // the node carries it now
    node->SetImageIndex(item.imageIndex);
    node->SetSelectedIndex(item.imageIndex);
    ++added;
    if (!items.HasChildren(item.itemID)) continue;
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
