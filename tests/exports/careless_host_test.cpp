// What a hurried host does wrong must not corrupt the process: it frees a
// module while a tree the module filled is open, it calls the exports from two
// threads at once, it opens a form's tree in a second panel while the first
// panel still holds it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "abi/cvsharemem.h"
#include "os/library.h"
#include "tests/exports/exports_fixture.h"
#include "tests/support/config_rows.h"

namespace pvtest {
namespace {

// Every line the diagnostics callback hears, from whichever thread reports it.
std::mutex g_linesLock;
std::vector<std::string> g_lines;
void CollectLine(int severity, const char* line) {
  const std::lock_guard<std::mutex> guard(g_linesLock);
  g_lines.push_back((severity == CV_DIAGNOSTIC_NOTICE ? "notice: " : "failure: ") + std::string(line));
}

class CarelessHostTest : public ExportsTest {
 protected:
  void SetUp() override {
    ExportsTest::SetUp();
    g_lines.clear();
    CVSetSeverityDiagnostics(&CollectLine);
  }
  void TearDown() override {
    CVSetSeverityDiagnostics(nullptr);
    ExportsTest::TearDown();
  }

  // The demo module fills forms 11 (a query tree) and 12 (a subject tree) from its own tables.
  void UseDemoModule() {
    for (const char* script : {"demo.sql", "demo_module.sql"})
      RunSchemaFile(db_->Connection(), std::filesystem::path(PAVLINE_SCHEMA_DIR) / script);
    host_->Modules().Register("DEMO", PVDEMO_MODULE);
  }
};

// The nodes the module added are objects of its own copy of the component
// layer: clearing them runs its code, so the library keeps it loaded.
TEST_F(CarelessHostTest, AModuleTheHostFreesWhileItsTreeIsOpenStaysLoadedAndTheTreeClears) {
  UseDemoModule();
  ASSERT_EQ(Load(110, "11", panel_), 0);
  ASSERT_EQ(Expand("1", panel_), 1);  // lazy fills: more of the module's nodes
  ASSERT_GT(TreeIn(panel_)->Items().Count(), 3);
  void* procedure = host_->Modules().Resolve("DEMO", "CVFuncProc");
  ASSERT_NE(procedure, nullptr);

  host_->Modules().Forget("DEMO");  // the host's only handle: FreeLibrary, dlclose
  EXPECT_TRUE(os::LibraryHoldsAddress(procedure)) << "the module was unloaded while its nodes were in a tree";

  EXPECT_GE(Level(panel_), 1);
  EXPECT_EQ(Clear(panel_), 1);
  EXPECT_EQ(TreeIn(panel_)->Items().Count(), 0);
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_) << "node records left on the shared heap";
}

// Two host threads, each with a tree of its own, 200 export calls each: every
// call answers as it would alone, and no statement is garbled on the way.
TEST_F(CarelessHostTest, TwoThreadsCallingTheExportsTwoHundredTimesEachGetEveryAnswerRight) {
  UseDemoModule();
  struct Lane {
    gui::TPanel* panel;
    int kind;
    const char* form;
    std::vector<std::string> wrong;
  };
  Lane lanes[] = {{panel_, 110, "11", {}}, {NewPanel("SecondPanel"), 120, "12", {}}};
  const auto run = [this](Lane& lane) {
    const auto expect = [&lane](const char* call, int round, std::int32_t answer, bool right) {
      if (!right) lane.wrong.push_back(std::string(call) + " in round " + std::to_string(round) + " answered " +
                                       std::to_string(answer));
    };
    for (int round = 0; round < 40; ++round) {  // five calls a round
      std::int32_t answer = Load(lane.kind, lane.form, lane.panel);
      expect("LoadPavline", round, answer, answer == 0);
      answer = Expand("1", lane.panel);
      expect("ExpandPavlineTree", round, answer, answer == 1);
      answer = Level(lane.panel);
      expect("GetPavlineTreeLevel", round, answer, answer >= 1);
      answer = Save(lane.form, lane.panel);
      expect("SavePavline", round, answer, answer == 0);
      answer = Clear(lane.panel);
      expect("ClearPavlineTreeNode", round, answer, answer == 1);
    }
  };
  std::thread second(run, std::ref(lanes[1]));
  run(lanes[0]);
  second.join();

  for (const Lane& lane : lanes) EXPECT_EQ(lane.wrong, std::vector<std::string>{}) << "form " << lane.form;
  EXPECT_EQ(g_lines, std::vector<std::string>{});
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_) << "node records left on the shared heap";
}

// While one thread's export is inside a module call, another thread's export
// waits for it: the module is never entered twice at once.  The first fill
// waits for company (a while, then it goes on alone); the second thread's
// call is made while it waits.
TEST_F(CarelessHostTest, AnExportOfAnotherThreadWaitsUntilTheRunningOneIsDone) {
  ConfigureDemoTree();
  InsertBinding(*db_, "F_TREE", 13);  // a second form with the same module
  std::mutex lock;
  std::condition_variable changed;
  int inside = 0;
  bool firstIsWaiting = false;
  bool anyoneSawCompany = false;
  module_.onCall = [&, fill = module_.onCall](const RecordedCall& call) {
    fill(call);
    if (!call.textIsNull) return;  // the fills only
    std::unique_lock<std::mutex> guard(lock);
    ++inside;
    anyoneSawCompany = anyoneSawCompany || inside > 1;
    changed.notify_all();
    if (!firstIsWaiting) {
      firstIsWaiting = true;
      changed.notify_all();
      if (changed.wait_for(guard, std::chrono::seconds(3), [&] { return inside > 1; })) anyoneSawCompany = true;
    }
    --inside;
  };
  gui::TPanel* secondPanel = NewPanel("SecondPanel");
  std::int32_t firstAnswer = -2;
  std::thread first([&] { firstAnswer = Load(110, "12", panel_); });
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return firstIsWaiting; });
  }
  const std::int32_t secondAnswer = Load(110, "13", secondPanel);
  first.join();

  EXPECT_EQ(firstAnswer, 0);
  EXPECT_EQ(secondAnswer, 0);
  EXPECT_FALSE(anyoneSawCompany) << "two exports were inside the module at once";
  EXPECT_EQ(g_lines, std::vector<std::string>{});
}

// The form's tree is reused where it stands, as the contract has it, and the
// host hears where it is.
TEST_F(CarelessHostTest, OpeningAFormsTreeInASecondPanelReusesTheFirstAndNamesBothPanels) {
  ConfigureDemoTree();
  ASSERT_EQ(Load(110, "12", panel_), 0);
  gui::TTreeView* tree = TreeIn(panel_);
  gui::TPanel* second = NewPanel("SecondPanel");
  g_lines.clear();
  EXPECT_EQ(Load(110, "12", second), 0);
  EXPECT_EQ(second->ControlCount(), 0);
  EXPECT_EQ(TreeIn(panel_), tree);
  EXPECT_EQ(g_lines, (std::vector<std::string>{
                         R"(notice: LoadPavline notice: the tree of form 12 ("PVFrame_QueryTree12") already stands in )"
                         R"(panel "TreePanel", so it is opened there again and panel "SecondPanel" gets no tree)"}));
  // In its own panel again: no notice.
  g_lines.clear();
  EXPECT_EQ(Load(110, "12", panel_), 0);
  EXPECT_EQ(g_lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace pvtest
