// Double-click and lazy expansion of a node: both end in a call of the
// module that handles the node.
#include <cstdint>
#include <string>

#include "hostcall/event_guard.h"
#include "hostcall/host_interface.h"
#include "hostcall/library_lock.h"
#include "data/sqltext.h"
#include "kit/node_record.h"
#include "frames/untPVBaseFrame.h"

namespace pavline {
namespace {

// The module that runs a node type without an executable function of its own.
constexpr const char* kFallbackExecuteAppID = "VERO";
constexpr std::string_view kExecuteCommandPrefix = "0@&@";
constexpr const char* kLazyFillCommand = "1";

}  // namespace

void TPVBaseFrame::TvCommonDblClick(gui::TObject* /*sender*/) {
  const auto libraryLock = LockLibrary();  // a user's click competes with exports of other threads
  // No message and nothing to the host: a failing double-click simply does nothing.
  GuardEvent("double-click", [&]() -> support::TError {
    gui::TTreeNode* node = TvCommon().Selected();
    if (node == nullptr) return support::TError::Success();
    std::string typeCode;
    std::int32_t execNo = 0;
    std::int32_t nodeParam = 0;
    if (const TPVTreeDataInfo* record = NodeRecord(node)) {
      typeCode = SharedStringView(record->TypeID);
      execNo = SlotAsInt32(record->ExecNo);
      nodeParam = SlotAsInt32(record->Param);
    }

    TADOQuery& query = BaseQry();
    query.OpenSQL(ExecuteQuerySQL(typeCode));

    const std::string command = std::string(kExecuteCommandPrefix) + std::to_string(execNo);
    std::string appID = kFallbackExecuteAppID;
    std::int32_t param = nodeParam;
    if (!query.IsEmpty()) {  // the first row the database returns decides
      appID = query.FieldByName("fcAppID").AsString();
      param = query.FieldByName("fcParam").AsInteger();
    }
    const TCVFrameParam call = MakeNodeCallRecord(appID.c_str(), param, node, command.c_str());
    // The outcome is the module's affair; the host hears of it only when it asked.
    return CallAppFuncProc(call, kModuleProcName);
  });
}

void TPVBaseFrame::TvCommonExpanding(gui::TObject* /*sender*/, gui::TTreeNode* node, bool& /*allowExpansion*/) {
  // The node opens whatever happens here: allowExpansion is never changed.
  const auto libraryLock = LockLibrary();  // a user's click competes with exports of other threads
  GuardEvent("lazy expansion", [&]() -> support::TError {
    if (node == nullptr) return support::TError::Success();
    // Only a node whose first child is a placeholder (no caption) waits for a fill.
    const gui::TTreeNode* firstChild = node->getFirstChild();
    if (firstChild == nullptr || !firstChild->Text().empty()) return support::TError::Success();
    const TPVTreeDataInfo* record = NodeRecord(node);
    if (record == nullptr) return support::TError::Success();
    // The tree's hint holds the ID of the module that owns the tree.
    const std::string appID = TvCommon().Hint();
    const TCVFrameParam call = MakeNodeCallRecord(appID.c_str(), SlotAsInt32(record->Param), node, kLazyFillCommand);
    return CallAppFuncProc(call, kModuleProcName);
  });
}

}  // namespace pavline
