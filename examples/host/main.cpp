// A host of the Pavline library, complete: it owns the GUI objects, configures
// its database and its modules, loads libPavline.so and places the tree of
// host form 21 into a panel, then does what a user does with the mouse through
// the headless widget set: opens a group (a lazy fill), right-clicks a report
// and picks "Open" in its context menu, double-clicks it.  It checks each step
// and exits 0 only when all went as expected.
//
//   example_host DATABASE MODULE [SCRIPT...]
//     DATABASE  an SQLite file (or "postgresql://..."), the host's database
//     MODULE    the example module's library, application ID "EXAMPLE"
//     SCRIPT    SQL run on the database first: the tables, the configuration
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "abi/connection.h"
#include "abi/cvplatformapi.h"
#include "abi/cvsharemem.h"
#include "abi/pavline_exports.h"
#include "abi/records.h"
#include "abi/version.h"
#include "abi/zivivodovu.h"
#include "gui/application.h"
#include "gui/forms.h"
#include "gui/popup_menu.h"
#include "gui/tree_view.h"
#include "host/appif/appinterface.h"
#include "host/appif/shared_library.h"

namespace {

constexpr const char* kFormID = "21";  // bound to the example module in the database
constexpr pavline::TSlotInt kQueryTree = 110;

int g_failures = 0;

void Check(bool passed, const std::string& what) {
  std::printf("%s %s\n", passed ? "ok  " : "FAIL", what.c_str());
  if (!passed) ++g_failures;
}

// Why a call of the library failed, when one does: the runtime reports the
// cause to the callback a host installs (nothing is shown without one).
void PrintDiagnostic(const char* line) {
  std::fflush(stdout);
  std::fprintf(stderr, "example host: diagnostics: %s\n", line);
}

void RunScript(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) throw std::runtime_error(std::string("cannot read ") + path);
  static_cast<pavline::IDBConnection*>(GetBaseDBConnection())->Execute(text.str());
}

// The five exports, found by name in the loaded library.
struct Exports {
  explicit Exports(const host::SharedLibrary& library)
      : load(library.Symbol<pavline::TPavlineExport>(pavline::kLoadPavline)),
        save(library.Symbol<pavline::TPavlineExport>(pavline::kSavePavline)),
        expand(library.Symbol<pavline::TPavlineExport>(pavline::kExpandPavlineTree)),
        level(library.Symbol<pavline::TPavlineExport>(pavline::kGetPavlineTreeLevel)),
        clear(library.Symbol<pavline::TPavlineExport>(pavline::kClearPavlineTreeNode)) {}
  pavline::TCVFuncProc load, save, expand, level, clear;
};

// The tree view the library placed into the panel (inside its frame).
gui::TTreeView* TreeIn(const gui::TWinControl& control) {
  for (int index = 0; index < control.ControlCount(); ++index) {
    if (auto* tree = dynamic_cast<gui::TTreeView*>(control.Controls(index))) return tree;
    if (auto* inner = dynamic_cast<gui::TWinControl*>(control.Controls(index)))
      if (gui::TTreeView* tree = TreeIn(*inner)) return tree;
  }
  return nullptr;
}

gui::TTreeNode* FindNode(gui::TTreeView& tree, const std::string& caption) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    if (node->Text() == caption) return node;
  return nullptr;
}

// Where a user clicks a node: on its caption, in the middle of its row.  Rows
// are the shown nodes, RowHeight() pixels each from the top of the tree.
gui::TPoint RowPoint(const gui::TTreeView& tree, const gui::TTreeNode& node) {
  return {tree.Indent() * (node.Level() + 1) + 4, tree.RowTop(&node) + tree.RowHeight() / 2};
}

void PrintTree(gui::TTreeView& tree) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    std::printf("  %*s%s%s\n", 2 * node->Level(), "", node->Text().empty() ? "<placeholder>" : node->Text().c_str(),
                node->Expanded() ? " (expanded)" : "");
}

int Run(int argc, char** argv) {
  std::printf("example host: Pavline SDK %s\n", PAVLINE_VERSION_STRING);
  CVSetDiagnostics(&PrintDiagnostic);

  // The modules, by application ID; the library asks for them through
  // CVGetAppInterface, which this executable exports (Pavline::host_appif).
  host::ModuleDirectory modules;
  modules.Register("EXAMPLE", argv[2]);
  host::ModuleDirectory::Install(&modules);

  // The host's database: the library and the modules share this connection.
  const std::string database = argv[1];
  const std::string connection = database.find("://") != std::string::npos ? database : "sqlite:" + database;
  if (ZIVIConfigureConnection(connection.c_str()) != 0) throw std::runtime_error("bad database " + database);
  for (int index = 3; index < argc; ++index) RunScript(argv[index]);

  // The library, loaded like any plug-in.  The host's objects must go before
  // it: the trees run the library's code.
  host::SharedLibrary library(PAVLINE_LIBRARY);
  const Exports exports(library);

  // The host's GUI objects, registered where the library and modules ask.
  gui::TApplication application(nullptr);
  auto* screen = new gui::TScreen(&application);  // owned by the application
  static const gui::TClassDescriptor hintClass{"TExampleHintWindow", gui::THintWindow::ClassDescriptor()};
  void* hintSlot = const_cast<gui::TClassDescriptor*>(&hintClass);
  CVRegisterHostObjects(&application, screen, hintSlot);

  // A form with a panel for the tree.  The panel needs a size: the tree fills
  // it, and a click outside the tree's client area reaches no node.
  auto* form = new gui::TForm(&application);
  form->SetBounds(100, 100, 320, 480);
  auto* panel = new gui::TPanel(form);
  panel->SetName("pnlReports");
  panel->SetParent(form);
  panel->SetAlign(gui::alClient);

  // Every export takes the seven slots: the host's hint window class,
  // application and screen objects, then what the call needs.
  const auto call = [&](pavline::TCVFuncProc entry, pavline::TSlotInt value, const char* text) {
    return entry(hintSlot, &application, screen, nullptr, value, panel, text);
  };
  const std::size_t blocksBefore = CVShareLiveBlocks();

  Check(call(exports.load, kQueryTree, kFormID) == 0, "LoadPavline places the query tree of form 21");
  gui::TTreeView* tree = TreeIn(*panel);
  Check(tree != nullptr && tree->ClientWidth() == panel->ClientWidth(), "the tree fills the panel");
  if (tree == nullptr) return 1;
  PrintTree(*tree);

  // A lazy expansion: the click on the expander makes the library call the
  // module with "1", which replaces the placeholder by the reports.
  gui::TTreeNode* reports = FindNode(*tree, "Reports");
  const gui::TPoint reportsRow = RowPoint(*tree, *reports);
  tree->ToggleExpanderAt(reportsRow.X, reportsRow.Y);
  Check(reports->Expanded() && reports->Count() == 2 && reports->getFirstChild()->Text() == "Monthly",
        "the expansion filled Reports");
  PrintTree(*tree);

  // A right-click shows the node type's context menu; the headless widget set
  // asks its picker which entry the user chose (none: the menu is dismissed).
  gui::THeadlessWidgetSet& widgets = *application.HeadlessWidgetSet();
  widgets.SetPicker([](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* {
    for (int index = 0; index < menu.Count(); ++index)
      if (menu.Items(index)->Caption() == "Open") return menu.Items(index);
    return nullptr;
  });
  gui::TTreeNode* monthly = FindNode(*tree, "Monthly");
  const gui::TPoint monthlyRow = RowPoint(*tree, *monthly);
  tree->MouseDown(gui::mbRight, {}, monthlyRow.X, monthlyRow.Y);
  Check(widgets.PopupCount() == 1 && widgets.LastPopup()->Captions == std::vector<std::string>{"Open", "-", "Print"},
        "the right-click showed Open, a separator and Print; Open was picked");
  widgets.SetPicker(nullptr);

  // A double-click: the press selects the node, the double-click runs the
  // function of its type marked for execution.
  tree->MouseDown(gui::mbLeft, {}, monthlyRow.X, monthlyRow.Y);
  tree->DblClick();
  Check(tree->Selected() == monthly, "the double-click selected Monthly");

  // Levels count from 0 at the top-level nodes: expanding to level 0 opens the
  // top-level nodes only; the tree's level is its deepest node's level.
  Check(call(exports.expand, 0, "0") == 1, "ExpandPavlineTree to level 0");
  Check(call(exports.level, 0, nullptr) == 1, "GetPavlineTreeLevel answers 1");
  Check(call(exports.save, 0, kFormID) == 0, "SavePavline keeps what is expanded and selected");
  // The library releases the node records when it clears the tree; the tree
  // view never does.  A host clears every tree before it destroys its panel.
  Check(call(exports.clear, 0, nullptr) == 1 && tree->Items().Count() == 0, "ClearPavlineTreeNode empties the tree");
  Check(CVShareLiveBlocks() == blocksBefore, "every node record is back on the shared heap");

  // What a failing call looks like: -1, and its cause to the diagnostics callback.
  Check(call(exports.expand, 0, "two") == -1, "a level that is no number answers -1");

  CVRegisterHostObjects(nullptr, nullptr, nullptr);
  host::ModuleDirectory::Install(nullptr);
  return g_failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DATABASE MODULE [SCRIPT...]\n", argv[0]);
    return 2;
  }
  try {
    const int status = Run(argc, argv);
    std::printf("example host: %s\n", status == 0 ? "every step went as expected" : "a step failed");
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "example host: %s\n", error.what());
    return 1;
  }
}
