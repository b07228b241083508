// The causes a host hears when it installs a diagnostics callback: one line
// for every export that answers -1 and every node event whose module call
// failed, and nothing at all while no callback is installed.
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "abi/cvsharemem.h"
#include "gui/application.h"
#include "gui/popup_menu.h"
#include "tests/exports/exports_fixture.h"
#include "tests/support/config_rows.h"

namespace pvtest {
namespace {

// Every line heard by the one-argument callback, in arrival order. SetUp empties it, so each test
// and each table case starts with no lines.
std::vector<std::string> g_lines;

// The callback form without a severity, installed with CVSetDiagnostics. NoticesTest shows it
// hears failures only, never notices.
void CollectLine(const char* line) { g_lines.emplace_back(line); }

// The using-declarations make the fixture's protected members public, so the free lambdas in
// ExportCases can drive the fixture through the DiagnosticsTest& they receive.
class DiagnosticsTest : public ExportsTest {
 public:
  // The table's cases drive the fixture through these.
  using ExportsTest::Clear;
  using ExportsTest::ConfigureDemoTree;
  using ExportsTest::db_;
  using ExportsTest::Expand;
  using ExportsTest::exports_;
  using ExportsTest::host_;
  using ExportsTest::Level;
  using ExportsTest::Load;
  using ExportsTest::module_;
  using ExportsTest::panel_;
  using ExportsTest::Save;

  // A block with slots 1, 2 and 5 as given.
  std::int32_t CallWith(pavline::TCVFuncProc entry, const char* text, void* application, void* screen,
                        void* object) {
    // Block fills slot 5 with object and puts text in the block with kind 0. The two lines that
    // follow then overwrite slots 1 and 2, so a case can put null or an object of the wrong class
    // there while the rest of the block stays as usual.
    pavline::TCVFrameParam block = host_->Block(0, object, text);
    block.Application = application;
    block.Screen = screen;
    return Call(entry, block);
  }

 protected:
  // The lines are emptied before the callback is installed, so a case that calls TearDown and
  // SetUp again starts from zero lines.
  void SetUp() override {
    ExportsTest::SetUp();
    g_lines.clear();
    CVSetDiagnostics(&CollectLine);
  }
  // The callback is removed before the base TearDown runs Clear on every control of the form.
  // Those Clear calls can answer -1 for panels with no tree frame, and this way they report
  // nowhere.
  void TearDown() override {
    CVSetDiagnostics(nullptr);
    ExportsTest::TearDown();
  }

  // The point in the middle of the node's row, where a user clicks.
  static gui::TPoint RowMiddle(gui::TTreeView& tree, gui::TTreeNode& node) {
    // x = 5 lies inside every row; y is the row's top plus half its height, so a row at top 20
    // with height 16 gives y = 28.
    return {5, tree.RowTop(&node) + tree.RowHeight() / 2};
  }
};

// One row of the table: a name for SCOPED_TRACE, a lambda that sets up the fault and makes the
// single export call expected to answer -1, and the pattern the one reported line must match.
struct ExportCase {
  const char* name;
  std::function<std::int32_t(DiagnosticsTest&)> prepareAndCall;
  // std::regex_match must match the whole line, so variable tails are written as .* and literal
  // parentheses are escaped.
  const char* expectedLine;  // a regular expression for the whole line
};

// Its address stands in slot 5 as a pointer that is no control the host created; the test never
// reads its value.
int g_notAnObject = 0;

// A function-local static, so the table is built once, on first use, and shared by every run of
// the test.
const std::vector<ExportCase>& ExportCases() {
  static const std::vector<ExportCase> cases{
      {"form ID that is not digits",
       [](DiagnosticsTest& t) { return t.Load(110, "1x", t.panel_); },
       R"(LoadPavline answered -1: the form ID "1x" is not a decimal number)"},
      {"form ID missing",
       [](DiagnosticsTest& t) { return t.Save(nullptr, t.panel_); },
       R"(SavePavline answered -1: the form ID null is not a decimal number)"},
      {"panel pointer that is not live",
       [](DiagnosticsTest& t) { return t.Load(110, "12", &g_notAnObject); },
       R"(LoadPavline answered -1: slot 5 holds 0x[0-9a-f]+, which is no live control)"},
      {"null application object",
       [](DiagnosticsTest& t) {
         // Only slot 1 is wrong here: the screen and the panel are the host's real objects.
         return t.CallWith(t.exports_.ExpandPavlineTree, "1", nullptr, &t.host_->Screen(),
                               t.panel_);
       },
       R"(ExpandPavlineTree answered -1: slot 1 holds null, which is no live application object)"},
      {"screen slot holding a live object of another class",
       [](DiagnosticsTest& t) {
         // The panel is live but is not a screen, so slot 2 fails the class check; the text is
         // null, as Level passes it.
         return t.CallWith(t.exports_.GetPavlineTreeLevel, nullptr, &t.host_->Application(),
                               t.panel_, t.panel_);
       },
       R"(GetPavlineTreeLevel answered -1: slot 2 holds 0x[0-9a-f]+, which is no live screen object)"},
      {"no binding row for the form",
       [](DiagnosticsTest& t) {
         // The demo configuration binds F_TREE to form 12 only, so form 99 finds no binding row.
         t.ConfigureDemoTree();
         return t.Load(110, "99", t.panel_);
       },
       R"(LoadPavline answered -1: no binding row for form 99 \(CV_PVUniformIntf with its function in CV_PVFuncList\))"},
      {"the module's answer to the fill",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         // The recorded module answers 0 to the fill where 1 is expected; the report names the
         // module, the procedure and slot 6.
         t.module_.result = 0;
         return t.Load(110, "12", t.panel_);
       },
       R"(LoadPavline answered -1: module "REC" \(CVFuncProc, slot 6 null\) answered 0, not 1)"},
      {"the module raising in the fill",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         // The module throws instead of answering, and the thrown text "module failure" closes the
         // report.
         t.module_.throwOnCall = true;
         return t.Load(110, "12", t.panel_);
       },
       R"(LoadPavline answered -1: module "REC" \(CVFuncProc, slot 6 null\) raised: module failure)"},
      {"the database's error text",
       [](DiagnosticsTest& t) {
         // Without ConfigureDemoTree, dropping the binding table makes the first select fail
         // before any row is read.
         t.db_->Exec("drop table CV_PVUniformIntf");
         return t.Load(110, "12", t.panel_);
       },
       R"(LoadPavline answered -1: SQLite: no such table: CV_PVUniformIntf; statement: Select .*)"},
      {"a kind without a frame and no tree view in slot 5",
       [](DiagnosticsTest& t) { return t.Load(999, "12", t.panel_); },
       R"(LoadPavline answered -1: kind 999 is none of 110, 120 and 130, and slot 5 holds no tree view to fill instead)"},
      {"level that is not digits",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         EXPECT_EQ(t.Load(110, "12", t.panel_), 0);
         // The tree is loaded first, so the only fault left is the level text.
         return t.Expand("two", t.panel_);
       },
       R"(ExpandPavlineTree answered -1: the level "two" is not a decimal number)"},
      {"no tree frame in the control (level)",
       [](DiagnosticsTest& t) { return t.Level(t.panel_); },
       R"(GetPavlineTreeLevel answered -1: no tree frame of the application in the control in slot 5 or one named "TreePanel")"},
      {"no tree frame in the control (clear)",
       [](DiagnosticsTest& t) { return t.Clear(t.panel_); },
       R"(ClearPavlineTreeNode answered -1: no tree frame of the application in the control in slot 5 or one named "TreePanel")"},
      {"no tree frame in the panel (save)",
       [](DiagnosticsTest& t) { return t.Save("12", t.panel_); },
       R"(SavePavline answered -1: no tree frame of the application in the panel in slot 5 \(0x[0-9a-f]+\))"},
      {"the saved state's query failing",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         // The fill itself is configured; only the query for the saved tree state meets a missing
         // table.
         t.db_->Exec("drop table CV_PVTreeState");
         return t.Load(110, "12", t.panel_);
       },
       R"(LoadPavline answered -1: SQLite: no such table: CV_PVTreeState; statement: select .*)"},
      {"a saved value of a reached node that cannot be read",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         EXPECT_EQ(t.Load(110, "12", t.panel_), 0);
         EXPECT_EQ(t.Save("12", t.panel_), 0);
         // Save writes state rows for the reached nodes, and then every NodeState becomes
         // unreadable text. The pattern only asks that the bad value appear in the line.
         t.db_->Exec("update CV_PVTreeState set NodeState = 'often'");
         return t.Load(110, "12", t.panel_);
       },
       R"(LoadPavline answered -1: .*often.*)"},
      {"a saved selection of a reached node that cannot be read",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         EXPECT_EQ(t.Load(110, "12", t.panel_), 0);
         EXPECT_EQ(t.Save("12", t.panel_), 0);
         // The same path as the case before, with the selection column spoiled instead.
         t.db_->Exec("update CV_PVTreeState set NodeActive = 'maybe'");
         return t.Load(110, "12", t.panel_);
       },
       R"(LoadPavline answered -1: .*maybe.*)"},
      {"the save's statements failing",
       [](DiagnosticsTest& t) {
         t.ConfigureDemoTree();
         EXPECT_EQ(t.Load(110, "12", t.panel_), 0);
         // The load succeeds, and then the table the save writes to is dropped, so only
         // SavePavline can fail.
         t.db_->Exec("drop table CV_PVTreeState");
         return t.Save("12", t.panel_);
       },
       R"(SavePavline answered -1: SQLite: no such table: CV_PVTreeState; statement: .*)"},
      {"a manager name the library did not create",
       [](DiagnosticsTest& t) {
         (new gui::TComponent(&t.host_->Application()))->SetName("FrameTreeManage");
         // The plain component already carries the manager's name on the application when Save
         // looks the manager up by that name, so the library must tell it apart from one it made
         // itself.
         return t.Save("12", t.panel_);
       },
       R"(SavePavline answered -1: the application's component "FrameTreeManage" is not a manager this library created)"},
  };
  return cases;
}

// Every table case must answer -1 and report exactly one line that matches its pattern.
TEST_F(DiagnosticsTest, EveryFailingExportReportsItsCauseInOneLine) {
  for (const ExportCase& testCase : ExportCases()) {
    SCOPED_TRACE(testCase.name);
    // Each case on a fresh host, database and library.
    TearDown();
    SetUp();
    EXPECT_EQ(testCase.prepareAndCall(*this), -1);
    // ASSERT stops the loop at the first case with the wrong number of lines, and the message
    // shows the first line heard, or says there was none.
    ASSERT_EQ(g_lines.size(), 1u) << (g_lines.empty() ? std::string("no line") : g_lines.front());
    EXPECT_TRUE(std::regex_match(g_lines.front(), std::regex(testCase.expectedLine))) << g_lines.front();
  }
}

// A full load, expand, level, save and clear cycle with the callback installed produces no line at
// all.
TEST_F(DiagnosticsTest, ExportsThatSucceedReportNothing) {
  ConfigureDemoTree();
  EXPECT_EQ(Load(110, "12", panel_), 0);
  EXPECT_EQ(Expand("1", panel_), 1);
  EXPECT_EQ(Level(panel_), 2);
  EXPECT_EQ(Save("12", panel_), 0);
  EXPECT_EQ(Clear(panel_), 1);
  EXPECT_EQ(g_lines, std::vector<std::string>{});
}

TEST_F(DiagnosticsTest, NodeEventsReportTheModulesAnswer) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  gui::TTreeView& tree = *TreeIn(panel_);
  // B is the second root node, the one the demo plan marks lazy, so its first expansion calls the
  // module.
  gui::TTreeNode* b = tree.Items().GetFirstNode()->getNextSibling();
  ASSERT_EQ(b->Text(), "B");

  // A lazy fill the module refuses: the node keeps its placeholder.
  module_.result = 0;
  // The refused lazy fill leaves B as it was and reports the first of the three expected lines.
  b->Expand();
  // A pick whose module raises: the menu of A's type offers "Open" first.
  module_.result = 1;
  module_.throwOnCall = true;
  // The picker takes the first menu item as soon as the popup shows, so the right-click below
  // triggers a pick without any user.
  host_->Application().HeadlessWidgetSet()->SetPicker(
      [](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* { return menu.Items(0); });
  gui::TTreeNode* a = tree.Items().GetFirstNode();
  const gui::TPoint point = RowMiddle(tree, *a);
  tree.MouseDown(gui::mbRight, {}, point.X, point.Y);
  // A double-click on A whose module answers 2.
  module_.throwOnCall = false;
  module_.result = 2;
  // The left button press first selects A, and DblClick then raises the double-click event on it.
  tree.MouseDown(gui::mbLeft, {}, point.X, point.Y);
  tree.DblClick();
  // The module answers 1 again, so any later module call in this test succeeds.
  module_.result = 1;

  // Lines arrive in event order: expansion, pick, double-click. Each names its event, the module,
  // the procedure and slot 6's text.
  EXPECT_EQ(g_lines, (std::vector<std::string>{
                         R"(lazy expansion failed: module "REC" (CVFuncProc, slot 6 "1") answered 0, not 1)",
                         R"(menu pick failed: module "REC" (CVFuncProc, slot 6 "2") raised: module failure)",
                         R"(double-click failed: module "REC" (CVFuncProc, slot 6 "0@&@-7") answered 2, not 1)"}));
}

TEST_F(DiagnosticsTest, NodeEventsReportTheCauseTheirStepsCarry) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  gui::TTreeView& tree = *TreeIn(panel_);
  // Dropping the assignment table after the load leaves the tree intact, but the query that builds
  // the context menu fails.
  db_->Exec("drop table CV_PVFuncAssToType");
  const gui::TPoint point = RowMiddle(tree, *tree.Items().GetFirstNode());
  tree.MouseDown(gui::mbRight, {}, point.X, point.Y);
  ASSERT_EQ(g_lines.size(), 1u);
  const std::regex expected(R"(context menu failed: SQLite: no such table: CV_PVFuncAssToType; statement: .*)");
  EXPECT_TRUE(std::regex_match(g_lines.front(), expected)) << g_lines.front();
}

TEST_F(DiagnosticsTest, WithoutACallbackNothingIsReportedOrShown) {
  CVSetDiagnostics(nullptr);
  // With no callback, the library reports that diagnostics are off.
  EXPECT_EQ(CVDiagnosticsEnabled(), 0);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Three different failures are made while stdout and stderr are captured, which checks that the
  // library does not fall back to printing.
  EXPECT_EQ(Load(110, "1x", panel_), -1);
  EXPECT_EQ(Load(110, "12", &g_notAnObject), -1);
  EXPECT_EQ(Level(panel_), -1);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_lines, std::vector<std::string>{});
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
  // Installed again, the next failure is heard.
  CVSetDiagnostics(&CollectLine);
  EXPECT_EQ(CVDiagnosticsEnabled(), 1);
  EXPECT_EQ(Level(panel_), -1);
  EXPECT_EQ(g_lines.size(), 1u);
}

// Notices: what went as the contract has it but would leave a host developer
// guessing.  The results stay; a callback with severities hears them apart
// from failures, a callback without hears failures only.
struct SeverityLine {
  int severity;
  std::string line;
  // The defaulted comparison (C++20) lets EXPECT_EQ compare whole vectors of lines together with
  // their severities.
  bool operator==(const SeverityLine&) const = default;
};
std::vector<SeverityLine> g_severityLines;
// The two-argument form, installed with CVSetSeverityDiagnostics, hears notices and failures apart
// by severity.
void CollectSeverityLine(int severity, const char* line) { g_severityLines.push_back({severity, line}); }

class NoticesTest : public DiagnosticsTest {
 protected:
  // The base SetUp installs the plain callback first, and this SetUp then installs the severity
  // callback.
  void SetUp() override {
    DiagnosticsTest::SetUp();
    g_severityLines.clear();
    CVSetSeverityDiagnostics(&CollectSeverityLine);
    ConfigureDemoTree();
    // A row whose function is not listed, and a separator that names none.
    InsertAssignment(*db_, {"F_GONE", "T_GROUP", "Print", 4, -1, 0, 0});
    // A separator row whose fcID F_NONE is not in the function list either.
    InsertAssignment(*db_, {"F_NONE", "T_GROUP", "-", 5, -1, 0, 0});
    // A tree function whose module NOWHERE is registered with no host module in the first test,
    // bound to form 77 on the next line.
    InsertFunction(*db_, {.fcID = "F_NOWHERE", .fcType = "TREE", .fcName = "t", .fcAppID = "NOWHERE", .fcParam = 1});
    InsertBinding(*db_, "F_NOWHERE", 77);
  }
  void TearDown() override {
    // Removed before the base TearDown, so the Clear calls made at teardown reach neither list.
    CVSetSeverityDiagnostics(nullptr);
    DiagnosticsTest::TearDown();
  }

  // Right-clicks A and dismisses its menu: the captions it showed.
  std::vector<std::string> MenuOfA() {
    gui::TTreeView& tree = *TreeIn(panel_);
    gui::THeadlessWidgetSet& widgets = *host_->Application().HeadlessWidgetSet();
    // With no picker, the popup is shown and closed without a pick, so only its captions are
    // recorded.
    widgets.SetPicker(nullptr);
    const gui::TPoint point = RowMiddle(tree, *tree.Items().GetFirstNode());
    tree.MouseDown(gui::mbRight, {}, point.X, point.Y);
    // An empty vector when no popup was shown at all.
    return widgets.LastPopup() ? widgets.LastPopup()->Captions : std::vector<std::string>{};
  }
};

TEST_F(NoticesTest, AModuleNoHostSuppliesAndDroppedMenuRowsAreNoticesWithTheResultsUnchanged) {
  gui::TPanel* nowhere = NewPanel("NowherePanel");
  // A module the host cannot supply still answers 0, with an empty tree and a notice.
  EXPECT_EQ(Load(110, "77", nowhere), 0);  // nothing to call is no failure
  EXPECT_EQ(TreeIn(nowhere)->Items().Count(), 0);
  ASSERT_EQ(Load(110, "12", panel_), 0);
  // The caption list shows only the demo configuration's three rows, so neither the F_GONE row nor
  // the F_NONE separator reaches the menu.
  EXPECT_EQ(MenuOfA(), (std::vector<std::string>{"Open", "-", "Run"}));
  EXPECT_EQ(g_severityLines,
            (std::vector<SeverityLine>{
                {CV_DIAGNOSTIC_NOTICE,
                 R"(LoadPavline notice: module "NOWHERE" (CVFuncProc, slot 6 null): the host supplies no such )"
                 R"(procedure (CVGetAppInterface answered null), so nothing was called)"},
                {CV_DIAGNOSTIC_NOTICE,
                 R"(context menu notice: the row "Print" of node type "T_GROUP" is left out of the menu: its fcID )"
                 R"("F_GONE" names no function in CV_PVFuncList)"},
                {CV_DIAGNOSTIC_NOTICE,
                 R"(context menu notice: the separator row of node type "T_GROUP" is left out of the menu: its fcID )"
                 R"("F_NONE" names no function in CV_PVFuncList)"},
            }));
  // A failure comes with its own severity.
  g_severityLines.clear();
  // After the notices, a failure still reaches the same callback, tagged with the failure
  // severity.
  EXPECT_EQ(Load(110, "1x", panel_), -1);
  EXPECT_EQ(g_severityLines, (std::vector<SeverityLine>{
                                 {CV_DIAGNOSTIC_FAILURE, R"(LoadPavline answered -1: the form ID "1x" is not a decimal number)"}}));
}

TEST_F(NoticesTest, ACallbackWithoutSeveritiesHearsFailuresOnly) {
  // Installing the plain callback replaces the severity one, so the notices of the calls below go
  // nowhere.
  CVSetDiagnostics(&CollectLine);  // replaces the severity callback
  EXPECT_EQ(Load(110, "77", NewPanel("NowherePanel")), 0);
  ASSERT_EQ(Load(110, "12", panel_), 0);
  EXPECT_EQ(MenuOfA(), (std::vector<std::string>{"Open", "-", "Run"}));
  EXPECT_EQ(Load(110, "1x", panel_), -1);
  EXPECT_EQ(g_severityLines, std::vector<SeverityLine>{});
  // Of the load notice, the two menu notices and the failure, only the failure reaches g_lines.
  EXPECT_EQ(g_lines, std::vector<std::string>{R"(LoadPavline answered -1: the form ID "1x" is not a decimal number)"});
}

// The library hears only that the host answered null; the host's module
// directory knows the file it tried and why the loader refused it, and says
// so before the library's own notice.
TEST_F(NoticesTest, AModuleFileThatCannotBeLoadedIsANoticeWithTheFileTriedAndTheLoadersReason) {
  // The missing file is placed in a subfolder that does not exist, next to the library under test.
  const std::filesystem::path libraryFolder = std::filesystem::path(library_->Path()).parent_path();
#ifdef _WIN32
  const std::string missing = (libraryFolder / "no-such-folder" / "nowhere_module.dll").string();
#else
  const std::string missing = (libraryFolder / "no-such-folder" / "libnowhere_module.so").string();
#endif
  const std::string libraryNotice =
      R"(LoadPavline notice: module "NOWHERE" (CVFuncProc, slot 6 null): the host supplies no such )"
      R"(procedure (CVGetAppInterface answered null), so nothing was called)";
  struct Case {
    const char* name;
    std::string file;
    std::string hostNoticeStart;  // what the host's notice begins with
  };
  // The second case uses the library under test itself: it loads, but exports no CVFuncProc.
  const std::vector<Case> cases{
      {"a file that is not there", missing, R"(CVGetAppInterface notice: module "NOWHERE": cannot load )" + missing + ": "},
      {"a library without the procedure", library_->Path(),
       R"(CVGetAppInterface notice: module "NOWHERE": )" + library_->Path() + R"( is loaded but exports no "CVFuncProc")"},
  };
  gui::TPanel* panel = NewPanel("NowherePanel");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Registering the same name again points NOWHERE at this case's file.
    host_->Modules().Register("NOWHERE", c.file);
    g_severityLines.clear();
    EXPECT_EQ(Load(110, "77", panel), 0);  // by the contract, still no failure
    // Two notices in order: the host's module directory first, the library's own notice second.
    ASSERT_EQ(g_severityLines.size(), 2u);
    EXPECT_EQ(g_severityLines[0].severity, CV_DIAGNOSTIC_NOTICE);
    // Only the start is compared, because the loader's reason differs between platforms.
    EXPECT_EQ(g_severityLines[0].line.substr(0, c.hostNoticeStart.size()), c.hostNoticeStart);
    EXPECT_EQ(g_severityLines[1], (SeverityLine{CV_DIAGNOSTIC_NOTICE, libraryNotice}));
    // Clearing the panel lets the next case load form 77 into it again.
    EXPECT_EQ(Clear(panel), 1);
  }
  // The loader's own words follow the file: dlerror's, or the system's message for GetLastError.
  host_->Modules().Register("NOWHERE", missing);
  g_severityLines.clear();
  EXPECT_EQ(Load(110, "77", panel), 0);
  ASSERT_FALSE(g_severityLines.empty());
  // The text after "<missing>: ". For a line "…cannot load /a/b.so: No such file…", find returns
  // the index where "/a/b.so: " starts, and adding the path's length plus 2 skips the path and the
  // colon and space.
  const std::string reason = g_severityLines[0].line.substr(g_severityLines[0].line.find(missing + ": ") + missing.size() + 2);
#ifdef _WIN32
  // On Windows the reason is the error number 126 followed by the system's message in parentheses.
  EXPECT_TRUE(std::regex_match(reason, std::regex(R"(error 126 \(.+\))"))) << reason;
#else
  EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
#endif
}

}  // namespace
}  // namespace pvtest
