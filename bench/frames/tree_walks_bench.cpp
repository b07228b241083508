// The tree walks of a frame on 1,000 to 1,000,000 nodes: each should grow
// linearly with the node count.  Each also reports what the frame's tree holds
// per node, records and their shared strings included (rss_B/node,
// heap_B/node).
#include <benchmark/benchmark.h>

#include <string>

#include "abi/records.h"
#include "bench/support/memory_figures.h"
#include "frames/untPVFrame_AuditFunc.h"
#include "frames/untPVFrame_QueryTree.h"
#include "gui/application.h"

namespace {

constexpr int kChildrenPerGroup = 100;

pavline::TPVTreeDataInfo* NewRecord(const char* type) {
  pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
  pavline::SharedStringAssign(record->ItemID, "item");
  pavline::SharedStringAssign(record->TypeID, type);
  return record;
}

// A mixed tree with a record on every node: groups of 100 leaves, every tenth
// leaf with two children.  With `steps`, every tenth leaf is a step node (its
// children go with it).
void FillTree(gui::TTreeView& tree, int nodes, bool steps) {
  gui::TTreeNodes& items = tree.Items();
  int added = 0;
  while (added < nodes) {
    gui::TTreeNode* group = items.AddChildObject(nullptr, "group", NewRecord("T_GROUP"));
    ++added;
    for (int leaf = 0; leaf < kChildrenPerGroup && added < nodes; ++leaf) {
      const bool step = steps && leaf % 10 == 0;
      gui::TTreeNode* child =
          items.AddChildObject(group, "leaf", NewRecord(step ? pavline::kStepNodeTypeCode.data() : "T_LEAF"));
      ++added;
      for (int grandchild = 0; leaf % 10 == 0 && grandchild < 2 && added < nodes; ++grandchild, ++added)
        items.AddChildObject(child, "detail", NewRecord("T_DETAIL"));
    }
  }
}

// A frame of its own application object; no database is involved.
class World {
 public:
  World() : frame_(new pavline::TPVFrame_AuditFunc(&application_)) {}
  pavline::TPVBaseFrame& Frame() { return *frame_; }
  gui::TTreeView& Tree() { return frame_->TvCommon(); }

 private:
  gui::TApplication application_;
  pavline::TPVBaseFrame* frame_;  // owned by application_
};

// The memory a filled frame tree of the benchmark's size holds, measured on a
// frame of its own before the benchmark runs.  Freed nodes, records and
// strings stay with the process for the next tree, so the figure is the
// tree's own only in a process that runs this one benchmark
// (--benchmark_filter).
void ReportTreeMemory(benchmark::State& state, bool steps = false) {
  World world;
  const auto count = static_cast<int>(state.range(0));
  pvbench::MeasureTree(
      state, static_cast<std::size_t>(count), [&] { FillTree(world.Tree(), count, steps); },
      [&] { pavline::ClearNodes(world.Frame()); });
}

void BM_ExpandToLevel(benchmark::State& state) {
  ReportTreeMemory(state);
  World world;
  FillTree(world.Tree(), static_cast<int>(state.range(0)), false);
  int round = 0;
  for (auto _ : state) {
    // Alternately everything open and everything closed: every node changes.
    pavline::ExpandToLevel(world.Frame(), (round++ % 2 == 0) ? 99 : -1);
  }
  state.SetComplexityN(state.range(0));
  pavline::ClearNodes(world.Frame());
}

void BM_GetMaxLevel(benchmark::State& state) {
  ReportTreeMemory(state);
  World world;
  FillTree(world.Tree(), static_cast<int>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(pavline::GetMaxLevel(world.Frame()));
  state.SetComplexityN(state.range(0));
  pavline::ClearNodes(world.Frame());
}

void BM_ClearNodes(benchmark::State& state) {
  ReportTreeMemory(state);
  World world;
  for (auto _ : state) {
    state.PauseTiming();
    FillTree(world.Tree(), static_cast<int>(state.range(0)), false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pavline::ClearNodes(world.Frame()));
  }
  state.SetComplexityN(state.range(0));
}

void BM_RemoveStepNodes(benchmark::State& state) {
  ReportTreeMemory(state);
  World world;
  for (auto _ : state) {
    state.PauseTiming();
    pavline::ClearNodes(world.Frame());
    FillTree(world.Tree(), static_cast<int>(state.range(0)), true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(pavline::RemoveStepNodes(&world.Tree()));
  }
  state.SetComplexityN(state.range(0));
  pavline::ClearNodes(world.Frame());
}

// One long list of top-level nodes, every third a step node.
void BM_RemoveStepNodesFlat(benchmark::State& state) {
  ReportTreeMemory(state);
  World world;
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    pavline::ClearNodes(world.Frame());
    for (int i = 0; i < count; ++i) {
      world.Tree().Items().AddObject(nullptr, "node", NewRecord(i % 3 == 0 ? pavline::kStepNodeTypeCode.data() : "T_LEAF"));
    }
    state.ResumeTiming();
    benchmark::DoNotOptimize(pavline::RemoveStepNodes(&world.Tree()));
  }
  state.SetComplexityN(state.range(0));
  pavline::ClearNodes(world.Frame());
}

#define TREE_SIZES RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN)
BENCHMARK(BM_ExpandToLevel)->TREE_SIZES;
BENCHMARK(BM_GetMaxLevel)->TREE_SIZES;
BENCHMARK(BM_ClearNodes)->TREE_SIZES;
BENCHMARK(BM_RemoveStepNodes)->TREE_SIZES;
BENCHMARK(BM_RemoveStepNodesFlat)->TREE_SIZES;

}  // namespace

BENCHMARK_MAIN();
