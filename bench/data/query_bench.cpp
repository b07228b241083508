// Reading rows through the host's connection into a query, against SQLite's
// own row loop over the same statement; and Locate over an open result, whose
// searches after the first cost the same whatever the number of rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "abi/zivivodovu.h"
#include "data/adoquery.h"
#include "os/process.h"

namespace {

constexpr const char* kReadStatement = "select frmID, NodeID, NodeState, NodeActive from CV_PVTreeState";

// A database file of `rows` tree-state rows, configured as the host's connection.
class BenchDatabase {
 public:
  explicit BenchDatabase(int rows)
      : path_(std::filesystem::temp_directory_path() /
              ("pavline_bench_" + std::to_string(os::CurrentProcessId()) + "_" + std::to_string(rows) + ".db")) {
    std::filesystem::remove(path_);
    if (ZIVIConfigureConnection(("sqlite:" + path_.string()).c_str()) != 0) throw std::runtime_error("configure");
    Connection().Execute(
        "create table CV_PVTreeState (frmID integer not null, NodeID text not null, NodeState integer, "
        "NodeActive integer);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " +
        std::to_string(rows) +
        ") insert into CV_PVTreeState select i, printf('%03d%03d%03d', i % 1000, i / 1000 % 1000, i / 1000000), "
        "i % 2, i % 7 = 0 from n;");
  }
  ~BenchDatabase() {
    ZIVIReleaseConnection();
    std::filesystem::remove(path_);
  }
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;

  pavline::IDBConnection& Connection() const {
    return *static_cast<pavline::IDBConnection*>(GetBaseDBConnection());
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The engine's own iteration: step through the statement and look at every
// value, as any client must.
void BM_SqliteStep(benchmark::State& state) {
  BenchDatabase database(static_cast<int>(state.range(0)));
  sqlite3* db = nullptr;
  sqlite3_open_v2(database.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, kReadStatement, -1, &statement, nullptr);
    std::int64_t sum = 0;
    std::size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      sum += sqlite3_column_int64(statement, 0);
      bytes += static_cast<std::size_t>(sqlite3_column_bytes(statement, 1));
      benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
      sum += sqlite3_column_int64(statement, 2) + sqlite3_column_int64(statement, 3);
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SqliteStep)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same statement opened by a query: every row buffered on the client.
void BM_QueryOpen(benchmark::State& state) {
  BenchDatabase database(static_cast<int>(state.range(0)));
  pavline::TADOQuery query(nullptr);
  query.SetConnection(&database.Connection());
  for (auto _ : state) {
    query.OpenSQL(kReadStatement);
    benchmark::DoNotOptimize(query.RecordCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueryOpen)->Arg(100000)->Unit(benchmark::kMillisecond);

// Opening and reading every row through fields, as callers walk a result.
void BM_QueryOpenAndRead(benchmark::State& state) {
  BenchDatabase database(static_cast<int>(state.range(0)));
  pavline::TADOQuery query(nullptr);
  query.SetConnection(&database.Connection());
  for (auto _ : state) {
    query.OpenSQL(kReadStatement);
    const auto frmID = query.FieldByName("frmID");
    const auto nodeID = query.FieldByName("NodeID");
    std::int64_t sum = 0;
    for (; !query.Eof(); query.Next()) sum += frmID.AsInteger() + static_cast<std::int64_t>(nodeID.AsString().size());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QueryOpenAndRead)->Arg(100000)->Unit(benchmark::kMillisecond);

// One search after the first on an open result: flat across sizes.
void BM_LocateAfterTheFirst(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  BenchDatabase database(rows);
  pavline::TADOQuery query(nullptr);
  query.SetConnection(&database.Connection());
  query.SetSQL(kReadStatement);
  query.Open();
  query.Locate("NodeID", "");  // builds the lookup
  std::vector<std::string> keys;
  for (int i = 1; i <= 1024; ++i) {
    const int row = 1 + static_cast<int>((static_cast<std::int64_t>(i) * 7919) % rows);
    char key[16];
    std::snprintf(key, sizeof key, "%03d%03d%03d", row % 1000, row / 1000 % 1000, row / 1000000);
    keys.emplace_back(key);
  }
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(query.Locate("NodeID", keys[next]));
    next = (next + 1) & 1023;
  }
}
BENCHMARK(BM_LocateAfterTheFirst)->Arg(1000)->Arg(10000)->Arg(100000);

// The first search of a column: builds the lookup once per open result.
void BM_LocateFirstSearch(benchmark::State& state) {
  BenchDatabase database(static_cast<int>(state.range(0)));
  pavline::TADOQuery query(nullptr);
  query.SetConnection(&database.Connection());
  query.SetSQL(kReadStatement);
  query.Open();
  for (auto _ : state) {
    state.PauseTiming();
    query.Close();
    query.Open();
    state.ResumeTiming();
    benchmark::DoNotOptimize(query.Locate("NodeID", "001000000"));
  }
}
BENCHMARK(BM_LocateFirstSearch)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
