// A Windows host that shows its tree in native windows: the Win32 widget set
// (pvwin32widgets.dll) presents the form, its panel and the tree view, which
// becomes a SysTreeView32.  The host places the example module's tree, opens
// it to level 0 (the module fills "Reports" lazily) and reads back what the
// control shows, as a user would see it, then clears the tree.
//
//   example_win32_host DATABASE MODULE [SCRIPT...]   (as example_host)
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "abi/connection.h"
#include "abi/cvplatformapi.h"
#include "abi/cvsharemem.h"
#include "abi/pavline_exports.h"
#include "abi/zivivodovu.h"
#include "gui/application.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "host/appif/appinterface.h"
#include "host/appif/shared_library.h"
#include "widgetset/win32/win32_widget_set.h"

namespace {

void PrintDiagnostic(const char* line) { std::fprintf(stderr, "example win32 host: diagnostics: %s\n", line); }

void RunScript(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  if (!file) throw std::runtime_error(std::string("cannot read ") + path);
  static_cast<pavline::IDBConnection*>(GetBaseDBConnection())->Execute(text.str());
}

gui::TTreeView* TreeIn(const gui::TWinControl& control) {
  for (int index = 0; index < control.ControlCount(); ++index) {
    if (auto* tree = dynamic_cast<gui::TTreeView*>(control.Controls(index))) return tree;
    if (auto* inner = dynamic_cast<gui::TWinControl*>(control.Controls(index)))
      if (gui::TTreeView* tree = TreeIn(*inner)) return tree;
  }
  return nullptr;
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The captions the control shows, depth first, items under collapsed items left out.
void ShownCaptions(HWND control, HTREEITEM item, int depth, std::string& out) {
  for (; item != nullptr; item = TreeView_GetNextSibling(control, item)) {
    wchar_t text[256] = {};
    TVITEMW entry{};
    entry.mask = TVIF_TEXT | TVIF_STATE;
    entry.hItem = item;
    entry.pszText = text;
    entry.cchTextMax = 255;
    SendMessageW(control, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry));
    out += std::string(static_cast<std::size_t>(2 * depth), ' ') + pvwin32::ToUtf8(text) + "\n";
    if ((entry.state & TVIS_EXPANDED) != 0) ShownCaptions(control, TreeView_GetChild(control, item), depth + 1, out);
  }
}

int Run(char** argv, int argc) {
  CVSetDiagnostics(&PrintDiagnostic);
  host::ModuleDirectory modules;
  modules.Register("EXAMPLE", argv[2]);
  host::ModuleDirectory::Install(&modules);
  if (ZIVIConfigureConnection((std::string("sqlite:") + argv[1]).c_str()) != 0) throw std::runtime_error("bad database");
  for (int index = 3; index < argc; ++index) RunScript(argv[index]);

  // The widget set first: it presents every control made after it is installed.
  pvwin32::TWin32WidgetSet widgets;
  gui::TWidgetSetInstallation installation(widgets);
  host::SharedLibrary library("Pavline.dll");  // beside the executable
  const auto load = library.Symbol<pavline::TPavlineExport>(pavline::kLoadPavline);
  const auto expand = library.Symbol<pavline::TPavlineExport>(pavline::kExpandPavlineTree);
  const auto clear = library.Symbol<pavline::TPavlineExport>(pavline::kClearPavlineTreeNode);

  gui::TApplication application(nullptr);
  auto* screen = new gui::TScreen(&application);
  static const gui::TClassDescriptor hintClass{"TExampleHintWindow", gui::THintWindow::ClassDescriptor()};
  void* hintSlot = const_cast<gui::TClassDescriptor*>(&hintClass);
  CVRegisterHostObjects(&application, screen, hintSlot);
  auto* form = new gui::TForm(&application);
  form->SetBounds(40, 40, 320, 400);
  auto* panel = new gui::TPanel(form);
  panel->SetName("pnlReports");
  panel->SetParent(form);
  panel->SetAlign(gui::alClient);
  form->SetVisible(true);

  const auto call = [&](pavline::TCVFuncProc entry, pavline::TSlotInt value, const char* text) {
    const std::int32_t answer = entry(hintSlot, &application, screen, nullptr, value, panel, text);
    PumpMessages();
    return answer;
  };
  int status = 1;
  if (call(load, 110, "21") == 0 && call(expand, 0, "0") == 1) {
    HWND control = widgets.Window(*TreeIn(*panel));
    wchar_t className[64] = {};
    if (control != nullptr) GetClassNameW(control, className, 64);
    std::string shown;
    if (control != nullptr) ShownCaptions(control, TreeView_GetRoot(control), 0, shown);
    std::printf("example win32 host: a %s shows:\n%s", pvwin32::ToUtf8(className).c_str(), shown.c_str());
    status = shown == "Reports\n  Monthly\n  Yearly\nArchive\n" ? 0 : 1;
  }
  if (call(clear, 0, nullptr) != 1) status = 1;
  CVRegisterHostObjects(nullptr, nullptr, nullptr);
  host::ModuleDirectory::Install(nullptr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DATABASE MODULE [SCRIPT...]\n", argv[0]);
    return 2;
  }
  try {
    const int status = Run(argv, argc);
    std::printf("example win32 host: %s\n", status == 0 ? "the tree is on the screen" : "the tree is not shown");
    return status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "example win32 host: %s\n", error.what());
    return 1;
  }
}
