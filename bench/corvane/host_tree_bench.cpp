// What a host holds for a large tree: corvane's session, in this process,
// loads the library and the demo module as corvane does, makes the demo
// module's query tree GROUPS groups of 999 items (1,000 nodes a group), opens
// form 11 and expands the whole tree through the exports, on an SQLite file
// database.  Reports per node what the open tree holds (rss_B/node,
// heap_B/node: the process's growth from just before the open), the resident
// peak of the open and expansion over the same start (peak_rss_B/node), and
// the shared heap's live bytes (shared_B/node: node records and their
// strings).  The timed part is the open and the expansion; the panel is
// destroyed between runs.  Run one size a process for the memory figures,
// since freed memory stays with the process for the next tree.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "abi/cvsharemem.h"
#include "bench/support/memory_figures.h"
#include "host/corvane/command_line.h"
#include "host/corvane/options.h"
#include "host/corvane/session.h"
#include "os/temporary_folder.h"

namespace {

constexpr int kItemsPerGroup = 999;

// Swallows the session's transcript.
class TDiscardingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type character) override { return traits_type::not_eof(character); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

class THostWorld {
 public:
  explicit THostWorld(int groups) : out_(&discard_), session_(Config(), out_) {
    session_.Database().CreateDemoSchema();
    made_ = Run("items 110 " + std::to_string(groups) + " " + std::to_string(kItemsPerGroup));
  }
  // Whether the generated items are in the database.
  bool Made() const { return made_; }
  // Opens form 11's query tree in a panel and expands every node (the groups,
  // level 0, and their items, level 1).
  bool OpenAndExpand() { return Run("open 110 11 pnlQuery => 0") && Run("expand pnlQuery 1 => 1"); }
  bool Destroy() { return Run("destroy pnlQuery"); }

 private:
  corvane::SessionConfig Config() const {
    corvane::SessionConfig config;
    config.connection = "sqlite:" + (folder_.path() / "host.db").string();
    config.library = PAVLINE_LIBRARY_PATH;
    config.modules = {{"DEMO", PVDEMO_MODULE_PATH}, {"VERO", PVDEMO_MODULE_PATH}};
    return config;
  }
  bool Run(const std::string& line) {
    const auto command = corvane::ParseCommandLine(line, 1);
    return command && session_.Run(*command);
  }

  os::TemporaryFolder folder_{"pavline-bench"};
  TDiscardingBuffer discard_;
  std::ostream out_;
  corvane::Session session_;
  bool made_ = false;
};

double PerNode(std::size_t from, std::size_t to, std::size_t nodes) {
  return to > from ? static_cast<double>(to - from) / static_cast<double>(nodes) : 0.0;
}

void BM_OpenDemoTreeThroughCorvane(benchmark::State& state) {
  const int groups = static_cast<int>(state.range(0));
  const auto nodes = static_cast<std::size_t>(groups) * (kItemsPerGroup + 1);
  THostWorld world(groups);
  if (!world.Made()) {
    state.SkipWithError("the generated items could not be written");
    return;
  }
  const pvbench::TMemoryFigures start = pvbench::MemoryNow();
  const std::size_t sharedAtStart = CVShareLiveBytes();
  pvbench::ResetPeakResident();
  if (!world.OpenAndExpand()) {
    state.SkipWithError("the open or the expansion failed");
    return;
  }
  const std::size_t peak = pvbench::PeakResidentBytes();
  pvbench::ReportPerNode(state, start, pvbench::MemoryNow(), nodes);
  state.counters["peak_rss_B/node"] = PerNode(start.residentBytes, peak, nodes);
  state.counters["shared_B/node"] = PerNode(sharedAtStart, CVShareLiveBytes(), nodes);
  for (auto _ : state) {
    state.PauseTiming();
    world.Destroy();
    state.ResumeTiming();
    if (!world.OpenAndExpand()) state.SkipWithError("the open or the expansion failed");
  }
  state.SetComplexityN(static_cast<std::int64_t>(nodes));
}

BENCHMARK(BM_OpenDemoTreeThroughCorvane)
    ->ArgName("groups")
    ->RangeMultiplier(10)
    ->Range(10, 1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
