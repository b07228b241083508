// "CVFuncProc" of the demo module: fills the three demo trees, fills nodes
// lazily, answers menu picks and double-clicks, and logs every call with all
// seven slots decoded.
#include "kit/decimal_text.h"
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "abi/records.h"
#include "gui/tree_view.h"
#include "abi/zivivodovu.h"
#include "kit/node_record.h"
#include "modules/demo/call_log.h"
#include "modules/demo/demo_items.h"
#include "modules/demo/demo_module.h"
#include "modules/demo/slot_text.h"
#include "modules/demo/tree_filler.h"

namespace pvdemo {
namespace {

// The values CVFuncProc answers: 1 when the operation was carried out, 0 for any refusal or
// failure, including an exception thrown on the way.
constexpr std::int32_t kDone = 1;
constexpr std::int32_t kRefused = 0;

// The operation codes the library puts into slot 6.
constexpr std::string_view kLazyFillCode = "1";
// A null slot 6 is not a code at all: Dispatch reads it as a request to fill the whole tree.
constexpr std::string_view kMenuPickCode = "2";
// A double-click arrives as this prefix followed by the execute number, so "0@&@7" gives execute
// number 7.
constexpr std::string_view kDoubleClickPrefix = "0@&@";

// What one operation answers: the result handed back to the caller, and the note that ends its log
// line.
struct Outcome {
  std::int32_t result;
  std::string note;
};

// Every refusal answers kRefused, and its note starts with "refused: " so the log tells refusals
// from failures.
Outcome Refuse(std::string why) { return {kRefused, "refused: " + std::move(why)}; }

// The display name of each tree kind the module fills; null for any other kind, which Fill and
// FillLazily refuse.
const char* TreeName(int kind) {
  switch (kind) {
    case 110:
      return "query tree";
    case 120:
      return "subject tree";
    case 130:
      return "audit-function tree";
  }
  return nullptr;
}

// The host's shared connection, cast to the library's connection interface; null when the host has
// none, which every operation that reads the database refuses.
pavline::IDBConnection* HostConnection() { return static_cast<pavline::IDBConnection*>(GetBaseDBConnection()); }

// The node in slot 5: a live tree node (checked in the process's registry, as
// a control would be), else null.
gui::TTreeNode* NodeIn(const pavline::TCVFrameParam& block) { return gui::LiveAs<gui::TTreeNode>(block.Object); }

// "the function 打开查询 (1101)", or "function 1101" when the host lists no name.
std::string FunctionText(std::string_view appID, int param) {
  // Starts from the bare number, so a missing connection, an unlisted function or a database error
  // still gives a usable text.
  std::string text = "function " + std::to_string(param);
  if (pavline::IDBConnection* connection = HostConnection()) {
    try {
      if (const auto name = FunctionName(*connection, appID, param)) text = "function " + *name + " (" + std::to_string(param) + ")";
    } catch (const pavline::EDatabaseError&) {
      // The name only decorates the log line.
    }
  }
  return text;
}

// Holds the call log for the life of the process. Call is the one entry point, Dispatch picks the
// operation from slot 6, and each operation answers an Outcome, so an ordinary refusal needs no
// exception.
class DemoModule {
 public:
  std::int32_t Call(const pavline::TCVFrameParam& block) noexcept;
  CallLog& Log() { return log_; }

 private:
  Outcome Dispatch(const pavline::TCVFrameParam& block, std::string& action);
  Outcome Fill(const pavline::TCVFrameParam& block);
  Outcome FillLazily(const pavline::TCVFrameParam& block);
  Outcome MenuPick(const pavline::TCVFrameParam& block);
  Outcome DoubleClick(const pavline::TCVFrameParam& block, int execNo);
  std::string DescribeSlots(const pavline::TCVFrameParam& block);

  CallLog log_;
};

// A function-local static, built on first use and shared by CVFuncProc and the three log exports.
DemoModule& Module() {
  static DemoModule module;
  return module;
}

// Nothing may escape across the C boundary. An exception from an operation becomes a failure, with
// its text in the log, and a failure while building the log line itself still answers 0.
std::int32_t DemoModule::Call(const pavline::TCVFrameParam& block) noexcept {
  try {
    // The slots are read before the call changes the tree they point into.
    const std::string slots = DescribeSlots(block);
    std::string action = "unknown";
    Outcome outcome;
    try {
      outcome = Dispatch(block, action);
    } catch (const std::exception& failure) {
      outcome = {kRefused, std::string("failed: ") + failure.what()};
    }
    // Numbers the line from the running count, which Clear does not reset, so numbering goes on
    // after a clear: after 4 calls the next line starts "#5".
    log_.Append("#" + std::to_string(log_.Count() + 1) + " " + action + " -> " + std::to_string(outcome.result) +
                " | " + slots + " | " + outcome.note);
    return outcome.result;
  } catch (...) {
    return kRefused;  // not even the log line could be written
  }
}

// One text of all seven slots, in order 0 through 6, with slot 4 read as a 32-bit integer.
std::string DemoModule::DescribeSlots(const pavline::TCVFrameParam& block) {
  return "0: " + DescribeHintClass(block.HintWinClass) + " | 1: " + DescribeObject(block.Application) +
         " | 2: " + DescribeObject(block.Screen) + " | 3: " + DescribeText(block.AppID) +
         " | 4: " + std::to_string(pavline::SlotAsInt32(block.Value)) + " | 5: " + DescribeObject(block.Object) +
         " | 6: " + DescribeText(block.Text);
}

// Sets `action` before running the operation, so the log line names the operation even when it
// throws. Codes are matched exactly, and anything that is not a known code or the double-click
// prefix is refused.
Outcome DemoModule::Dispatch(const pavline::TCVFrameParam& block, std::string& action) {
  if (block.Text == nullptr) {
    action = "fill";
    return Fill(block);
  }
  const std::string_view code = block.Text;
  if (code == kLazyFillCode) {
    action = "expand";
    return FillLazily(block);
  }
  if (code == kMenuPickCode) {
    action = "menu";
    return MenuPick(block);
  }
  if (code.starts_with(kDoubleClickPrefix)) {
    action = "dblclick";
    const std::string_view number = code.substr(kDoubleClickPrefix.size());
    // When the text after the prefix does not parse as a whole number, the double-click is refused
    // instead of running without an execute number.
    const std::optional<int> execNo = pavline::ParseWhole<int>(number);
    if (!execNo) return Refuse("no execute number after 0@&@");
    return DoubleClick(block, *execNo);
  }
  return Refuse("unknown operation code");
}

// Replaces the whole tree view in slot 5 with the items of the kind in slot 4.
Outcome DemoModule::Fill(const pavline::TCVFrameParam& block) {
  gui::TTreeView* tree = gui::LiveAs<gui::TTreeView>(block.Object);
  if (tree == nullptr) return Refuse("slot 5 is not a live tree view");
  const int kind = pavline::SlotAsInt32(block.Value);
  const char* treeName = TreeName(kind);
  if (treeName == nullptr) return Refuse("no demo tree of kind " + std::to_string(kind));
  pavline::IDBConnection* connection = HostConnection();
  if (connection == nullptr) return Refuse("the host has no database connection");

  // Read first: a failing query leaves the tree as it was.
  const DemoItems items = DemoItems::Load(*connection, kind, "");
  // ClearTree frees the records the old nodes carry before it removes the nodes.
  ClearTree(*tree);
  const int added = AddItems(*tree, nullptr, items, "", kind);
  // Reports the tree's node count after the fill next to the number added; the number added
  // includes the empty placeholder child under each lazy item.
  return {kDone, std::string(treeName) + ": " + std::to_string(tree->Items().Count()) + " nodes (" +
                     std::to_string(added) + " added)"};
}

// Runs when a lazy node first expands. The kind and the item ID come from the node's own record,
// not from slot 4.
Outcome DemoModule::FillLazily(const pavline::TCVFrameParam& block) {
  gui::TTreeNode* node = NodeIn(block);
  if (node == nullptr) return Refuse("slot 5 is not a live tree node");
  const pavline::TPVTreeDataInfo* record = pavline::NodeRecord(node);
  if (record == nullptr) return Refuse("the node carries no record");
  const int kind = pavline::SlotAsInt32(record->ModValue);
  if (TreeName(kind) == nullptr) return Refuse("the node is not one of this module's items");
  pavline::IDBConnection* connection = HostConnection();
  if (connection == nullptr) return Refuse("the host has no database connection");

  const std::string itemID(pavline::SharedStringView(record->ItemID));
  const DemoItems items = DemoItems::Load(*connection, kind, itemID);
  // Placeholders are the children with empty text. They are removed before the check for existing
  // children, so a node that held only its placeholder gets its real children.
  const int removed = RemovePlaceholders(*node);
  // Children that are already there are not added twice.
  const int added = node->HasChildren() ? 0 : AddItems(*node->TreeView(), node, items, itemID, kind);
  return {kDone, "item " + itemID + ": " + std::to_string(removed) + " placeholder removed, " +
                     std::to_string(added) + " nodes added"};
}

// Only logs the pick and changes nothing: the function is named by slot 3's application ID and
// slot 4's parameter, and the node by slot 5.
Outcome DemoModule::MenuPick(const pavline::TCVFrameParam& block) {
  gui::TTreeNode* node = NodeIn(block);
  if (node == nullptr) return Refuse("slot 5 is not a live tree node");
  const std::string appID = pavline::TextOrEmpty(block.AppID);
  return {kDone, "ran " + FunctionText(appID, pavline::SlotAsInt32(block.Value)) + " on \"" + node->Text() + "\""};
}

// Like MenuPick, with the execute number parsed from slot 6 added to the note.
Outcome DemoModule::DoubleClick(const pavline::TCVFrameParam& block, int execNo) {
  gui::TTreeNode* node = NodeIn(block);
  if (node == nullptr) return Refuse("slot 5 is not a live tree node");
  const std::string appID = pavline::TextOrEmpty(block.AppID);
  return {kDone, "ran " + FunctionText(appID, pavline::SlotAsInt32(block.Value)) + " on \"" + node->Text() +
                     "\", execute number " + std::to_string(execNo)};
}

}  // namespace
}  // namespace pvdemo

// The exported entry point packs its seven arguments into one call record in slot order and hands
// it to the module.
extern "C" PV_DLL_EXPORT std::int32_t PV_STDCALL
CVFuncProc(void* hintWinClass, void* application, void* screen, const char* appID, pavline::TSlotInt value,
           void* object, const char* text) {
  return pvdemo::Module().Call({hintWinClass, application, screen, appID, value, object, text});
}

// The pointer is the log string's own buffer, so any later call that appends to the log or clears
// it can invalidate it.
const char* PvDemoCallLog(void) { return pvdemo::Module().Log().Text().c_str(); }

void PvDemoClearCallLog(void) { pvdemo::Module().Log().Clear(); }

// Counts every call since load; PvDemoClearCallLog leaves it as it is.
std::size_t PvDemoCallCount(void) { return pvdemo::Module().Log().Count(); }
