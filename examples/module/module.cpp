// An application module of the Pavline library, complete: it fills the tree of
// one host form with a group whose children come on its first expansion, and
// answers the menu picks and double-clicks on them.  Every call it receives is
// printed, one line each, so the host's output shows what the module saw.
//
// A module is a shared library that exports "CVFuncProc".  The library calls it
// with seven slots; slot 6 says what for:
//   null     fill the tree view in slot 5 (slot 4: fcParam of the form's binding)
//   "1"      fill the node in slot 5 lazily: replace its placeholder child
//   "2"      run the menu function fcParam (slot 4) on the node in slot 5
//   "0@&@N"  run the double-click function fcParam on the node; N is its ExecNo
// It answers 1 when it did the job; anything else fails the open (null) or is
// reported to the host's diagnostics callback (the others).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "abi/export.h"
#include "abi/records.h"
#include "gui/tree_view.h"
#include "kit/decimal_text.h"
#include "kit/node_record.h"

namespace {

constexpr std::int32_t kDone = 1;
constexpr std::int32_t kRefused = 0;

struct Item {
  const char* caption;
  const char* typeID;  // selects the node's context menu and double-click function
  std::int32_t execNo;
};

// Adds a node that carries its record.  The record lives on the runtime's
// shared heap: the library releases it when the host clears the tree.
gui::TTreeNode* AddItem(gui::TTreeView& tree, gui::TTreeNode* parent, const Item& item, std::int32_t param) {
  pavline::TTreeDataInfoPtr record(pavline::AllocateTreeDataInfo());
  pavline::SharedStringAssign(record->ItemID, item.caption);
  pavline::SharedStringAssign(record->TypeID, item.typeID);
  record->ExecNo = item.execNo;
  record->Param = param;
  gui::TTreeNode* node = tree.Items().AddChildObject(parent, item.caption, record.get());
  record.release();  // the node carries it now
  return node;
}

std::int32_t Fill(void* object) {
  // Never use a pointer from a slot unchecked: LiveAs answers null for
  // anything that is not a live object of that class.
  auto* tree = gui::LiveAs<gui::TTreeView>(object);
  if (tree == nullptr) return kRefused;
  gui::TTreeNode* reports = AddItem(*tree, nullptr, {"Reports", "EXAMPLE_GROUP", 0}, 10);
  tree->Items().AddChild(reports, "");  // a placeholder: an empty caption, no record
  AddItem(*tree, nullptr, {"Archive", "EXAMPLE_GROUP", 0}, 20);
  std::printf("example module: slot 6 null: filled %d nodes\n", tree->Items().Count());
  return kDone;
}

std::int32_t FillLazily(void* object) {
  // Tree nodes are live objects too: the same check as for a control.
  gui::TTreeNode* node = gui::LiveAs<gui::TTreeNode>(object);
  if (node == nullptr) return kRefused;
  // Remove the placeholder; a node this module removes is its own to release.
  for (int index = node->Count() - 1; index >= 0; --index) {
    gui::TTreeNode* child = node->Item(index);
    if (!child->Text().empty()) continue;
    pavline::ReleaseSubtreeRecords(*child);
    child->Delete();
  }
  gui::TTreeView& tree = *node->TreeView();
  AddItem(tree, node, {"Monthly", "EXAMPLE_REPORT", 7}, 11);
  AddItem(tree, node, {"Yearly", "EXAMPLE_REPORT", 8}, 12);
  std::printf("example module: slot 6 \"1\" on \"%s\": %d children\n", node->Text().c_str(), node->Count());
  return kDone;
}

std::int32_t RunFunction(pavline::TSlotInt function, void* object, std::string_view code) {
  gui::TTreeNode* node = gui::LiveAs<gui::TTreeNode>(object);
  if (node == nullptr) return kRefused;
  std::printf("example module: slot 6 \"%.*s\" on \"%s\": runs function %d\n", static_cast<int>(code.size()),
              code.data(), node->Text().c_str(), pavline::SlotAsInt32(function));
  return kDone;
}

}  // namespace

extern "C" PV_DLL_EXPORT std::int32_t PV_STDCALL
CVFuncProc(void* /*hintWinClass*/, void* /*application*/, void* /*screen*/, const char* /*appID*/,
           pavline::TSlotInt value, void* object, const char* text) {
  // No exception may leave the procedure: the library is its caller.
  try {
    if (text == nullptr) return Fill(object);
    const std::string_view code = text;
    if (code == "1") return FillLazily(object);
    if (code == "2") return RunFunction(value, object, code);
    if (code.starts_with("0@&@") && pavline::ParseWhole<std::int32_t>(code.substr(4)))
      return RunFunction(value, object, code);
    return kRefused;
  } catch (...) {
    return kRefused;
  }
}
