// corvane's main window on Windows in the test's process, under Wine, driven
// through the controls' own messages as a person's clicks send them: the
// "open form" dialog opens a tree on a form of its own, again after a clear;
// what the library refuses is reported; and the logs wrap their long lines.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "gui/forms.h"
#include "gui/tree_view.h"
#include "gui/widget_set.h"
#include "host/corvane/host_objects.h"
#include "host/corvane/options.h"
#include "host/corvane/session.h"
#include "host/corvane/transcript_tee.h"
#include "host/corvane/win32/main_window.h"
#include "host/corvane/win32/wide_text.h"
#include "os/temporary_folder.h"
#include "widgetset/win32/win32_widget_set.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace corvane {
namespace {

std::wstring TextOf(HWND control) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The child of `parent` of that class whose text is `text` (any text: null).
HWND ChildNamed(HWND parent, const wchar_t* className, const wchar_t* text, int skip = 0) {
  HWND found = nullptr;
  for (int index = 0; index <= skip; ++index) {
    found = FindWindowExW(parent, found, className, text);
    if (found == nullptr) return nullptr;
  }
  return found;
}

// A click on a button, as the button reports it to its parent.
void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  win32::PumpWindowMessages();
}

class Win32CorvaneWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widgets_.SetFormPlacement({[this](gui::TForm& form, HWND__* window) { window_.PlaceForm(form, window); },
                               [this](HWND__* window) { window_.UnplaceForm(window); }});
    session_.emplace(ConfigFrom(Options{}, "sqlite:" + (folder_.path() / "window.db").string()), out_);
    session_->Database().CreateDemoSchema();
    window_.SetSession(&*session_);
    win32::PumpWindowMessages();
  }

  void TearDown() override {
    window_.SetSession(nullptr);
    session_.reset();  // its forms leave the window first
    widgets_.SetFormPlacement({});
  }

  // Presses the tool button and answers the dialog it showed.
  HWND OpenTheDialog() {
    HWND button = ChildNamed(window_.Handle(), L"BUTTON", L"打开表单…");
    if (button == nullptr) throw std::runtime_error("the window has no open-form button");
    Click(button);
    HWND dialog = FindWindowExW(nullptr, nullptr, L"CorvaneOpenForm", nullptr);
    if (dialog == nullptr || !IsWindowVisible(dialog)) throw std::runtime_error("the button showed no dialog");
    return dialog;
  }

  // Chooses the kind at `index`, as the combo box tells its parent.
  static void ChooseKind(HWND dialog, int index) {
    HWND kind = ChildNamed(dialog, L"COMBOBOX", nullptr);
    SendMessageW(kind, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(kind), CBN_SELCHANGE), reinterpret_cast<LPARAM>(kind));
  }

  static HWND FormIDEdit(HWND dialog) { return ChildNamed(dialog, L"EDIT", nullptr, 0); }
  static HWND PanelEdit(HWND dialog) { return ChildNamed(dialog, L"EDIT", nullptr, 1); }

  std::string Output() const { return sink_.str(); }

  // The number of nodes in the tree of `panel`; -1: no such panel or no tree in it.
  int NodesIn(const std::string& panel) {
    gui::TPanel* found = session_->Host().FindPanel(panel);
    gui::TTreeView* tree = found == nullptr ? nullptr : HostObjects::TreeIn(*found);
    return tree == nullptr ? -1 : tree->Items().Count();
  }

  os::TemporaryFolder folder_{"corvane_window"};
  pvwin32::TWin32WidgetSet widgets_;
  gui::TWidgetSetInstallation installation_{widgets_};
  win32::MainWindow window_;
  std::ostringstream sink_;
  TranscriptTee tee_{sink_, [this](const std::string& line) { window_.AppendTranscript(line); }};
  std::ostream out_{&tee_};
  std::optional<Session> session_;
};

TEST_F(Win32CorvaneWindowTest, TheOpenFormDialogOpensATreeOnItsFormAndAgainAfterAClear) {
  HWND dialog = OpenTheDialog();
  ChooseKind(dialog, 1);
  EXPECT_EQ(TextOf(FormIDEdit(dialog)), L"12");
  EXPECT_EQ(TextOf(PanelEdit(dialog)), L"pnlSubject");
  Click(ChildNamed(dialog, L"BUTTON", L"打开"));
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_NE(Output().find("LoadPavline(kind 120, panel pnlSubject, form \"12\") = 0"), std::string::npos) << Output();
  const int opened = NodesIn("pnlSubject");
  EXPECT_GT(opened, 0);

  Command clear;
  clear.name = "clear";
  clear.arguments = {"pnlSubject"};
  ASSERT_TRUE(session_->Run(clear));
  EXPECT_EQ(NodesIn("pnlSubject"), 0);
  dialog = OpenTheDialog();
  ChooseKind(dialog, 1);
  Click(ChildNamed(dialog, L"BUTTON", L"打开"));
  EXPECT_EQ(NodesIn("pnlSubject"), opened);
}

TEST_F(Win32CorvaneWindowTest, TheDialogWantsAPanelNameAndWhatTheLibraryRefusesIsReported) {
  HWND dialog = OpenTheDialog();
  HWND open = ChildNamed(dialog, L"BUTTON", L"打开");
  SetWindowTextW(PanelEdit(dialog), L"  ");
  win32::PumpWindowMessages();
  EXPECT_FALSE(IsWindowEnabled(open));
  Click(open);  // a disabled button opens nothing
  EXPECT_EQ(Output().find("LoadPavline"), std::string::npos) << Output();
  SetWindowTextW(PanelEdit(dialog), L"pnlOdd");
  SetWindowTextW(FormIDEdit(dialog), L"1x");
  win32::PumpWindowMessages();
  ASSERT_TRUE(IsWindowEnabled(open));
  Click(open);
  EXPECT_NE(Output().find("LoadPavline(kind 110, panel pnlOdd, form \"1x\") = -1"), std::string::npos) << Output();
  EXPECT_LE(NodesIn("pnlOdd"), 0);

  dialog = OpenTheDialog();
  Click(ChildNamed(dialog, L"BUTTON", L"打开"));
  EXPECT_GT(NodesIn("pnlQuery"), 0);
}

// The level box takes what ExpandPavlineTree takes, typed as a user types it, a sign included.
TEST_F(Win32CorvaneWindowTest, TheLevelBoxTakesMinusOneAndTheExpansionCollapsesTheTree) {
  HWND dialog = OpenTheDialog();
  Click(ChildNamed(dialog, L"BUTTON", L"打开"));
  ASSERT_GT(NodesIn("pnlQuery"), 0);
  HWND level = nullptr;
  for (HWND edit = nullptr; (edit = FindWindowExW(window_.Handle(), edit, L"EDIT", nullptr)) != nullptr;)
    if ((GetWindowLongW(edit, GWL_STYLE) & ES_MULTILINE) == 0) level = edit;
  ASSERT_NE(level, nullptr);
  for (const wchar_t* typed : {L"-1", L"12"}) {
    SendMessageW(level, EM_SETSEL, 0, -1);
    for (const wchar_t* key = typed; *key != L'\0'; ++key) SendMessageW(level, WM_CHAR, *key, 1);
    win32::PumpWindowMessages();
    EXPECT_EQ(TextOf(level), typed);
    Click(ChildNamed(window_.Handle(), L"BUTTON", L"展开到层级"));
    const std::string expected =
        "ExpandPavlineTree(panel pnlQuery, level \"" + win32::Utf8(typed) + "\") = 1";
    EXPECT_NE(Output().find(expected), std::string::npos) << Output();
  }
}

TEST_F(Win32CorvaneWindowTest, LongLogLinesWrapInsteadOfScrollingSideways) {
  std::string chinese;
  for (int part = 0; part < 60; ++part) chinese += "财务报表查询";
  window_.AppendModuleCall("DEMO", chinese);
  window_.AppendTranscript(chinese + "\n");
  win32::PumpWindowMessages();
  int logs = 0;
  for (HWND edit = nullptr; (edit = FindWindowExW(window_.Handle(), edit, L"EDIT", nullptr)) != nullptr;) {
    if ((GetWindowLongW(edit, GWL_STYLE) & ES_MULTILINE) == 0) continue;  // the level box
    ++logs;
    EXPECT_GT(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2) << "one logical line shows on several";
  }
  EXPECT_EQ(logs, 2);
}

}  // namespace
}  // namespace corvane
