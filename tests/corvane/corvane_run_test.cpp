// The corvane executable run as a user runs it: the demo tour, a script of
// every command with the output it must print, and the failures it reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "abi/connection.h"
#include "abi/zivivodovu.h"
#include "os/child_process.h"
#include "os/temporary_folder.h"
#include "tests/support/engine_test.h"

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
  int exitStatus = -1;
  std::string output;
};

// Runs corvane with `arguments` in `folder`, its standard input empty, and
// answers its exit status and everything it wrote to standard output and
// error, lines ended by "\n" whatever the platform writes.
ProcessRun RunCorvane(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> command = {CORVANE_PATH};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const os::ProcessResult result = os::RunProcess(command, {.workingFolder = folder, .mergeErrorIntoOutput = true});
  ProcessRun run{result.exitCode, {}};
  for (const char c : result.output)
    if (c != '\r') run.output.push_back(c);
  return run;
}

// "a b c" as {"a", "b", "c"}.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream words(text);
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}


// The pointers that diagnostics lines name differ from run to run; the
// expected output shows each as "0x<address>".
std::string MaskDiagnosticsAddresses(const std::string& output) {
  static const std::regex address("0x[0-9a-f]+");
  std::istringstream lines(output);
  std::string masked;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("corvane: diagnostics: ", 0) == 0) line = std::regex_replace(line, address, "0x<address>");
    masked.append(line).push_back('\n');
  }
  return masked;
}

// Whether `lines` occur in `text` in this order.
::testing::AssertionResult ContainsInOrder(const std::string& text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::size_t found = text.find(line, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "missing (in order): " << line << "\n--- output ---\n" << text;
    at = found + line.size();
  }
  return ::testing::AssertionSuccess();
}

class CorvaneRun : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }
  os::TemporaryFolder folder_{"corvane_test"};
};

TEST_F(CorvaneRun, DemoTourShowsTheThreeTreeKindsEndToEnd) {
  const ProcessRun run = RunCorvane({"demo", "demo_data"}, folder_.path());
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_TRUE(ContainsInOrder(run.output, {
      // The query tree: filled by the module, a lazy expansion, a pick and a
      // double-click reaching the module with the right slots.
      "LoadPavline(kind 110, panel pnlQuery, form \"11\") = 0",
      "tree of pnlQuery (PVFrame_QueryTree11, module DEMO):",
      "[+] 财务报表查询  (image 0, DEMO_QUERY_GROUP)",
      "<placeholder>  (image -1, no record)",
      "toggled 002: [-] 财务报表查询",
      "资产负债表  (image 4, DEMO_QUERY)",
      "picked 1: 打开查询",
      "menu -> 1 | 0: class TCorvaneHintWindow | 1: TApplication \"Corvane\" | 2: TScreen \"Screen\" | 3: \"DEMO\" | "
      "4: 1101 | 5: TTreeNode 001002 \"资产负债表\" | 6: \"2\"",
      "dblclick -> 1 | 0: class TCorvaneHintWindow | 1: TApplication \"Corvane\" | 2: TScreen \"Screen\" | "
      "3: \"DEMO\" | 4: 1101 | 5: TTreeNode 002002 \"利润表\" | 6: \"0@&@22\"",
      "ExpandPavlineTree(panel pnlQuery, level \"2\") = 1",
      "GetPavlineTreeLevel(panel pnlQuery) = 2",
      "SavePavline(panel pnlQuery, form \"11\") = 0",
      "panel pnlQuery destroyed",
      // Reopened: the saved expansion and selection come back.
      "LoadPavline(kind 110, panel pnlQuery, form \"11\") = 0",
      "[-] 常用查询  (image 0, DEMO_QUERY_GROUP)",
      "[-] 财务报表查询  (image 0, DEMO_QUERY_GROUP)",
      "利润表  (image 4, DEMO_QUERY) (*)",
      // ...those that lazy fills bring back during the restore included.
      "[-] 专项查询  (image 0, DEMO_QUERY_GROUP)",
      "[-] 关联方交易  (image 1, DEMO_QUERY_GROUP)",
      // The subject tree, two lazy levels deep.
      "tree of pnlSubject (PVFrame_SubjectTree12, module DEMO):",
      "toggled 001003: [-] 华东客户",
      "上海明远贸易有限公司  (image 4, DEMO_SUBJECT_ITEM)",
      "picked 3: 科目余额表",
      // The audit-function tree: steps pruned at open, the branch added, lazy steps kept.
      "tree of pnlAudit (PVFrame_AuditFunc13, module DEMO):",
      "[+] 已验证审计方法  (image -1, no record)",
      "存货监盘  (image 6, PV_VERO_GHSJFF01)",
      "收入截止测试  (image 10, PV_VERO_ASLSTEP)",
      "picked 1: 执行审计步骤",
      "right-click 004 \"已验证审计方法\": no menu",
      "打开审计方法  (tag 1310, hint DEMO, image 4)",
      // A group's double-click goes to the default module VERO, which the demo module answers.
      R"(3: "VERO" | 4: 13001 | 5: TTreeNode 001 "风险评估程序" | 6: "0@&@1" | ran function 13001 on "风险评估程序")",
      // Cleared: every record back on the shared heap.
      "ClearPavlineTreeNode(panel pnlAudit) = 1",
      "demo finished: every step went as expected",
  }));
  // The steps the module adds at fill time never show: the library prunes them.
  EXPECT_EQ(run.output.find("了解被审计单位及其环境"), std::string::npos);

  // The demo database stays in the given folder, with the saved state of the three forms.
  const fs::path database = folder_.path() / "demo_data" / "corvane_demo.db";
  ASSERT_TRUE(fs::exists(database));
  ASSERT_EQ(ZIVIConfigureConnection(("sqlite:" + database.string()).c_str()), 0);
  pavline::TDBResult rows;
  static_cast<pavline::IDBConnection*>(GetBaseDBConnection())
      ->Query("select frmID, count(*) from CV_PVTreeState group by frmID order by frmID", rows);
  ZIVIReleaseConnection();
  ASSERT_EQ(rows.RowCount(), 3u);
  EXPECT_EQ(rows.Cell(0, 0).integer, 11);
  EXPECT_EQ(rows.Cell(1, 0).integer, 12);
  EXPECT_EQ(rows.Cell(2, 0).integer, 13);
}

// The tour on every engine the connection library has, each time on a database
// that holds nothing yet: a new SQLite file, or a new schema on the test server.
class CorvaneDemoOnEngine : public ::testing::TestWithParam<pvtest::Engine> {
 protected:
  void SetUp() override {
    if (!pvtest::TestDatabase::EngineAvailable(GetParam())) GTEST_SKIP() << "no server for this run";
    database_ = std::make_unique<pvtest::TestDatabase>(GetParam(), pvtest::TestDatabase::Tables::None);
  }

  os::TemporaryFolder folder_{"corvane_engine_test"};
  std::unique_ptr<pvtest::TestDatabase> database_;
};

TEST_P(CorvaneDemoOnEngine, RunsTheWholeTourOnOneDatabase) {
  const ProcessRun run = RunCorvane({"--db", database_->ConnectionString(), "demo"}, folder_.path());
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_TRUE(ContainsInOrder(run.output, {
      "SavePavline(panel pnlQuery, form \"11\") = 0",
      "利润表  (image 4, DEMO_QUERY) (*)",
      "picked 3: 科目余额表",
      "ClearPavlineTreeNode(panel pnlAudit) = 1",
      "shared heap: 0 blocks, 0 bytes live",
      "demo finished: every step went as expected",
  }));
}

PVTEST_ALL_ENGINES(CorvaneDemoOnEngine);

TEST_F(CorvaneRun, DemoWithoutFolderRemovesItsTemporaryDatabase) {
  const ProcessRun run = RunCorvane({"demo"}, folder_.path());
  ASSERT_EQ(run.exitStatus, 0) << run.output;
  const std::string prefix = "Corvane demo: database sqlite:";
  ASSERT_EQ(run.output.rfind(prefix, 0), 0u) << run.output;
  const fs::path database = run.output.substr(prefix.size(), run.output.find('\n') - prefix.size());
  EXPECT_FALSE(fs::exists(database.parent_path())) << database;
}

TEST_F(CorvaneRun, ScriptPrintsEveryCommandsAnswer) {
  const ProcessRun run = RunCorvane({"--db", "sqlite:frontend.db", "--init", CORVANE_TEST_DIR "/frontend.script"}, folder_.path());
  EXPECT_EQ(run.exitStatus, 0);
  // Every failing export's cause comes on standard error, in its place.
  EXPECT_EQ(MaskDiagnosticsAddresses(run.output), ReadFile(CORVANE_TEST_DIR "/frontend.expected"));
}

TEST_F(CorvaneRun, ReportsFailedCommandsAndGoesOn) {
  const struct {
    const char* script;
    const char* message;
  } cases[] = {
      {"frobnicate", "error (line 1): unknown command \"frobnicate\""},
      {"print nowhere", "error (line 1): no panel nowhere"},
      {"open x 11 pnl", "error (line 1): the kind must be an integer (110, 120 or 130)"},
      {"open 110 11 pnl => -1", "error (line 1): open answered 0, expected -1"},
      {"open 110 11 pnl\nrclick pnl 009", "error (line 2): no node 009 in pnl"},
      {"open 110 11 pnl\nrclick pnl 001001", "error (line 2): node 001001 is not shown: a parent is collapsed"},
      {"open 110 11 pnl\npick pnl 001 9", "error (line 2): the menu has no entry 9"},
      {"open 110 11 pnl\n# a comment\npick pnl 001 0", "error (line 3): the entry number must be 1 or more"},
      {"open 110 11 pnl\nclear pnl\nheap => 2", "error (line 3): the shared heap holds 0 blocks more than at the start, expected 2"},
      {"open 110 11 \"bad name\"", "error (line 1): \"bad name\" is not a valid panel name"},
      {"open 110 \"11", "error (line 1): unterminated quote"},
      {"level", "error (line 1): usage: level PANEL"},
      {"items 110 0 5", "error (line 1): usage: items KIND GROUPS ITEMS (GROUPS at least 1, ITEMS at least 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream(folder_.path() / "failing.script") << c.script << "\necho still running\n";
    const ProcessRun run = RunCorvane(Words("--db sqlite:failing.db --init failing.script"), folder_.path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(ContainsInOrder(run.output, {c.message, "still running"}));
    fs::remove(folder_.path() / "failing.db");
  }
}

// A generated tree replaces the kind's demo items: groups in order, each with
// its items, the whole tree filled when the form opens.
TEST_F(CorvaneRun, ItemsMakesTheDemoModulesTreeOfTheGivenSize) {
  std::ofstream(folder_.path() / "items.script") << "items 110 12 2\nopen 110 11 pnl => 0\nexpand pnl 1 => 1\n"
                                                    "print pnl\n";
  const ProcessRun run = RunCorvane(Words("--db sqlite:items.db --init items.script"), folder_.path());
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_TRUE(ContainsInOrder(run.output, {"kind 110: 12 groups of 2 items", "分组 1", "项目 1-1", "项目 1-2", "分组 2",
                                           "项目 2-1", "分组 12", "项目 12-1", "项目 12-2"}));
  EXPECT_EQ(run.output.find("常用查询"), std::string::npos) << "the demo's own items are replaced";
  EXPECT_EQ(run.output.find("项目 1-3"), std::string::npos);
}

// A form bound to a module that no host supplies opens with nothing in it:
// corvane prints the library's notice, told apart from a failure.
TEST_F(CorvaneRun, PrintsTheLibrarysNoticesApartFromFailures) {
  const fs::path database = folder_.path() / "notices.db";
  std::ofstream(folder_.path() / "empty.script").flush();
  ASSERT_EQ(RunCorvane(Words("--db sqlite:notices.db --init empty.script"), folder_.path()).exitStatus, 0);
  ASSERT_EQ(ZIVIConfigureConnection(("sqlite:" + database.string()).c_str()), 0);
  auto* connection = static_cast<pavline::IDBConnection*>(GetBaseDBConnection());
  connection->Execute("insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, "
                      "fcParam) values ('F_NOWHERE', 'TREE', 'tree', 1, 0, 0, 'NOWHERE', 1)");
  connection->Execute("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_NOWHERE', 77)");
  ZIVIReleaseConnection();
  std::ofstream(folder_.path() / "notices.script") << "open 110 77 pnl => 0\nopen 110 78 other => -1\n";
  const ProcessRun run = RunCorvane(Words("--db sqlite:notices.db notices.script"), folder_.path());
  EXPECT_EQ(run.exitStatus, 0) << run.output;
  EXPECT_TRUE(ContainsInOrder(run.output, {
      R"(corvane: notice: LoadPavline notice: module "NOWHERE" (CVFuncProc, slot 6 null): the host supplies no such)",
      "LoadPavline(kind 110, panel pnl, form \"77\") = 0",
      "corvane: diagnostics: LoadPavline answered -1: no binding row for form 78"}));
}

TEST_F(CorvaneRun, RefusesWhatItCannotStartWith) {
  const struct {
    const char* arguments;
    int exitStatus;
    const char* message;
  } cases[] = {
      {"--colour", 2, "corvane: unknown option --colour"},
      {"--module DEMO", 2, "corvane: --module needs APPID=PATH, got \"DEMO\""},
      {"--db sqlite:x.db demo folder", 2, "demo takes a folder or --db, not both"},
      {"--library /nonexistent/libPavline.so -", 1, "corvane: cannot load /nonexistent/libPavline.so"},
      {"--db mysql://nowhere -", 1, "corvane: cannot use the connection string \"mysql://nowhere\""},
      // Another engine's scheme is refused, never taken for the name of a new SQLite file.
      {"--db mysql:host=x demo", 1, "odbc: and an ODBC connection string"},
      {"--db odbc:Driver={PostgreSQL demo", 1, "corvane: cannot use the connection string"},
      {"missing.script", 1, "corvane: cannot read missing.script"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProcessRun run = RunCorvane(Words(c.arguments), folder_.path());
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}

}  // namespace
