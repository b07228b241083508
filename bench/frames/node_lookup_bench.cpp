// The two lookups a user waits for on a tree: the context menu built on a
// right-click (its statement joins the type's menu assignments to the function
// list) and the double-click's search for the type's execute function, on
// configurations of 1,000 to 100,000 assignment rows, on SQLite and (when
// PAVLINE_PG_URI names a server) on PostgreSQL.  Before the timings the
// program prints how each engine plans both statements.
//
// Every type has ten assignments (a separator, a hidden entry, one execute
// function); each assignment names a function of its own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "abi/connection.h"
#include "abi/records.h"
#include "boundary/host_environment.h"
#include "data/adoquery.h"
#include "data/sqltext.h"
#include "data/untDM_PVFrame.h"
#include "frames/untPVFrame_QueryTree.h"
#include "host/appif/appinterface.h"
#include "kit/node_record.h"
#include "tests/support/in_process_host_interface.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"

namespace {

using pvtest::Engine;

constexpr int kAssignmentsPerType = 10;

std::string Numbers(int rows) {
  return "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(rows) + ") ";
}

// The node type in the middle of the configuration.
std::string TypeInTheMiddle(int rows) { return "T_" + std::to_string(rows / kAssignmentsPerType / 2); }

// A fresh database of the engine holding `rows` functions and as many menu
// assignments, with the statistics a server keeps up to date by itself.
std::unique_ptr<pvtest::TestDatabase> Configuration(Engine engine, int rows) {
  auto database = std::make_unique<pvtest::TestDatabase>(engine);
  database->Exec(Numbers(rows) +
                 "insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, "
                 "fcParam) select 'F' || i, 'FT', 'function ' || i, i, i % 8, 0, 'APP' || (i % 7), i from n");
  database->Exec(Numbers(rows) +
                 "insert into CV_PVFuncAssToType (fcID, ntiTypeID, mmCaption, mmIndex, mmvisible, mmImageIndex, "
                 "IsExecute) select 'F' || i, 'T_' || (i / 10), case when i % 10 = 5 then '-' else 'entry ' || i "
                 "end, i % 10, case when i % 10 = 9 then 0 else -1 end, i % 8, case when i % 10 = 0 then -1 else 0 "
                 "end from n");
  if (engine == Engine::PostgreSQL) database->Exec("analyze");
  return database;
}

// A host and a query-tree frame in the library's setting: the data module on
// the host's connection and one node of the middle type, selected.
class FrameWorld {
 public:
  FrameWorld(Engine engine, int rows) : database_(Configuration(engine, rows)) {
    // The double-click's module lookup answers nothing here: only the library's own work is timed.
    host::ModuleDirectory::Install(nullptr);
    pavline::InstallHostObjects(host_.Block());
    dataModule_ = new pavline::TDM_PVFrame(&host_.Application());  // owned by the application object
    pavline::SetDM_PVFrame(dataModule_);
    frame_ = new pavline::TPVFrame_QueryTree(&host_.Application());  // likewise
    pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
    pavline::SharedStringAssign(record->TypeID, TypeInTheMiddle(rows));
    node_ = frame_->TvCommon().Items().AddChildObject(nullptr, "node", record);
    frame_->TvCommon().SetSelected(node_);
  }
  ~FrameWorld() {
    pavline::ReleaseTreeRecords(frame_->TvCommon());
    delete frame_;
    pavline::SetDM_PVFrame(nullptr);
    delete dataModule_;
  }
  FrameWorld(const FrameWorld&) = delete;
  FrameWorld& operator=(const FrameWorld&) = delete;

  pavline::TPVBaseFrame& Frame() { return *frame_; }
  gui::TTreeNode* Node() { return node_; }

 private:
  std::unique_ptr<pvtest::TestDatabase> database_;
  pvtest::TestHost host_;
  pvtest::InProcessHostInterface hostInterface_;
  pavline::TDM_PVFrame* dataModule_ = nullptr;
  pavline::TPVBaseFrame* frame_ = nullptr;
  gui::TTreeNode* node_ = nullptr;
};

// A right-click's work: the menu statement and one entry per row.
void BM_MenuBuild(benchmark::State& state, Engine engine) {
  const int rows = static_cast<int>(state.range(0));
  FrameWorld world(engine, rows);
  for (auto _ : state) {
    if (support::ErrorToBool(world.Frame().BuildNodeMenu(world.Node()))) {
      state.SkipWithError("the menu statement failed");
      break;
    }
  }
  if (world.Frame().TBPopMenu().Count() != kAssignmentsPerType - 1)  // all but the hidden entry
    state.SkipWithError("the menu does not hold the type's entries");
}

// A double-click's work: the execute statement, its first row read and the
// module looked up.
void BM_DoubleClickLookup(benchmark::State& state, Engine engine) {
  FrameWorld world(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) world.Frame().TvCommonDblClick(nullptr);
}

// How the engine plans a statement, one plan line a line.
void PrintPlan(pavline::IDBConnection& connection, Engine engine, const std::string& name, const std::string& sql) {
  pavline::TDBResult plan;
  connection.Query((engine == Engine::SQLite ? "explain query plan " : "explain ") + sql, plan);
  std::printf("%s, %s:\n", pvtest::EngineName(engine), name.c_str());
  const std::size_t detail = plan.ColumnCount() - 1;  // SQLite: the last column; PostgreSQL: the only one
  for (std::size_t row = 0; row < plan.RowCount(); ++row)
    std::printf("  %s\n", std::string(plan.Cell(row, detail).text).c_str());
}

void PrintPlans(Engine engine, int rows) {
  const auto database = Configuration(engine, rows);
  std::printf("---- plans on %d configuration rows\n", rows);
  const std::string type = TypeInTheMiddle(rows);
  PrintPlan(database->Connection(), engine, "menu statement", pavline::MenuQuerySQL(type));
  PrintPlan(database->Connection(), engine, "execute statement", pavline::ExecuteQuerySQL(type));
}

void Register(Engine engine) {
  const std::string suffix = std::string("/") + pvtest::EngineName(engine);
  for (const auto& [name, function] : {std::pair{"BM_MenuBuild", &BM_MenuBuild},
                                       std::pair{"BM_DoubleClickLookup", &BM_DoubleClickLookup}})
    benchmark::RegisterBenchmark((name + suffix).c_str(), function, engine)
        ->Arg(1'000)
        ->Arg(10'000)
        ->Arg(100'000)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bool withServer = pvtest::TestDatabase::PostgresUri().has_value();
  for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
    if (engine == Engine::PostgreSQL && !withServer) {
      std::printf("PAVLINE_PG_URI is not set: the PostgreSQL benchmarks are skipped\n");
      continue;
    }
    PrintPlans(engine, 10'000);
    Register(engine);
  }
  std::fflush(stdout);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
