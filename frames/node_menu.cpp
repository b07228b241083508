// The context menu of a node: built from the node type's menu configuration on
// every right-button press, and a pick handed to the entry's module.
#include <cstdint>
#include <string>

#include "hostcall/diagnostics.h"
#include "hostcall/event_guard.h"
#include "hostcall/host_interface.h"
#include "hostcall/library_lock.h"
#include "data/sqltext.h"
#include "kit/node_record.h"
#include "frames/untPVBaseFrame.h"

namespace pavline {
namespace {

constexpr std::string_view kSeparatorCaption = "-";
constexpr const char* kMenuPickCommand = "2";

// One row of the menu query, read completely before an entry is created, so a
// row that fails to read leaves no half-made entry behind.
struct TMenuRow {
  std::string Caption;
  std::int32_t Param = 0;
  std::string AppID;
  std::int32_t ImageIndex = -1;
};

// Rows of the type's menu configuration that the menu query leaves out because
// their function is not listed (a separator's fcID too must name one): the
// menu simply lacks them, so a host that asked hears of each.  Never changes
// the menu or its outcome.
void NoticeDroppedRows(TADOQuery& query, std::string_view typeCode) noexcept {
  try {
    query.OpenSQL(DroppedMenuRowsSQL(typeCode));
    for (query.First(); !query.Eof(); query.Next()) {
      const std::string caption = query.FieldByName("mmCaption").AsString();
      const std::string fcID = query.FieldByName("fcID").AsString();
      Notice([&] {
        const std::string row = caption == kSeparatorCaption ? std::string("the separator row") : "the row " + Quoted(caption);
        return row + " of node type " + Quoted(typeCode) + " is left out of the menu: its fcID " + Quoted(fcID) +
               " names no function in CV_PVFuncList";
      });
    }
  } catch (const std::exception&) {
    // A notice that cannot be looked up (a statement or a read that fails, no
    // memory for the text) is left out; the menu stands.
  }
}

}  // namespace

void TPVBaseFrame::TvCommonMouseDown(gui::TObject* /*sender*/, gui::TMouseButton button, gui::TShiftState /*shift*/,
                                     int x, int y) {
  const auto libraryLock = LockLibrary();  // a user's click competes with exports of other threads
  // A failure of the menu stays inside the frame; the host sees nothing unless
  // it asked for diagnostics.
  GuardEvent("context menu", [&]() -> support::TError {
    if (button != gui::mbRight) return support::TError::Success();
    gui::TTreeNode* node = TvCommon().GetNodeAt(x, y);
    if (node == nullptr) return support::TError::Success();
    TvCommon().SetSelected(node);
    // The tree fills the frame, so the point is taken in the frame's client area.
    const gui::TPoint screenPoint = ClientToScreen({x, y});
    if (support::TError error = BuildNodeMenu(node)) return error;
    if (TBPopMenu().Count() > 0) TBPopMenu().Popup(screenPoint.X, screenPoint.Y);
    return support::TError::Success();
  });
}

support::TError TPVBaseFrame::BuildNodeMenu(gui::TTreeNode* node) {
  const TPVTreeDataInfo* record = NodeRecord(node);
  // A node of another tree could be deleted behind the menu's back: refused.
  if (record == nullptr || node->Owner() != &TvCommon().Items())
    return support::TError(record == nullptr ? "the node carries no record" : "the node belongs to another tree");
  try {
    TADOQuery& query = BaseQry();
    query.OpenSQL(MenuQuerySQL(SharedStringView(record->TypeID)));

    gui::TTBPopupMenu& menu = TBPopMenu();
    menu.Clear();
    menu.SetTag(reinterpret_cast<std::intptr_t>(node));
    menuNode_.emplace(TvCommon().Items(), node);

    for (query.First(); !query.Eof(); query.Next()) {
      TMenuRow row;
      row.Caption = query.FieldByName("mmCaption").AsString();
      if (row.Caption == kSeparatorCaption) {
        menu.Add(new gui::TTBSeparatorItem(&menu));  // owned by the menu
        continue;
      }
      row.Param = query.FieldByName("fcParam").AsInteger();
      row.AppID = query.FieldByName("fcAppID").AsString();
      row.ImageIndex = query.FieldByName("mmImageIndex").AsInteger();

      auto* item = new gui::TTBItem(&menu);  // owned by the menu
      item->SetCaption(std::move(row.Caption));
      item->SetTag(row.Param);
      item->SetHint(std::move(row.AppID));
      item->SetImageIndex(row.ImageIndex);
      item->SetOnClick([this](gui::TObject* sender) { NodeMenuItemClick(sender); });
      menu.Add(item);
    }
    if (NoticesWanted()) NoticeDroppedRows(query, SharedStringView(record->TypeID));
    return support::TError::Success();
  } catch (const std::exception& error) {
    // The statement, a row that does not read, the menu's own calls.
    return support::TError(error.what());
  }
}

gui::TTreeNode* TPVBaseFrame::MenuNode() const {
  if (!menuNode_) return nullptr;
  auto* tagged = reinterpret_cast<gui::TTreeNode*>(TBPopMenu().Tag());
  return menuNode_->Node() == tagged ? tagged : nullptr;
}

void TPVBaseFrame::NodeMenuItemClick(gui::TObject* sender) {
  const auto libraryLock = LockLibrary();  // a user's click competes with exports of other threads
  GuardEvent("menu pick", [&]() -> support::TError {
    const auto* item = dynamic_cast<const gui::TTBCustomItem*>(sender);
    if (item == nullptr) return support::TError::Success();
    gui::TTreeNode* node = MenuNode();
    // The node was deleted after the menu was built: no module gets a stale node.
    if (node == nullptr) return support::TError::Success();
    const std::string appID = item->Hint();
    const auto param = static_cast<std::int32_t>(item->Tag());
    const TCVFrameParam call = MakeNodeCallRecord(appID.c_str(), param, node, kMenuPickCommand);
    // The outcome is the module's affair; the host hears of it only when it asked.
    return CallAppFuncProc(call, kModuleProcName);
  });
}

}  // namespace pavline
