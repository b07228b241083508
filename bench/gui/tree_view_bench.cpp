// Growth of the tree operations the library relies on, for 1,000 to 1,000,000
// nodes in three shapes: flat (all top-level), deep (one chain) and mixed
// (eight children a node, filled breadth first).  Each should grow linearly:
// the time at 1M about ten times the time at 100k.  Every benchmark also
// reports what a tree of its shape and size holds, per node: resident memory
// and heap bytes (rss_B/node, heap_B/node).  BM_WalkFloor is the yardstick
// for the walks: what this machine's memory allows at each size.
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/memory_figures.h"
#include "gui/tree_view.h"

namespace {

using gui::TTreeNode;
using gui::TTreeNodes;
using gui::TTreeView;

enum Shape { kFlat, kDeep, kMixed };
constexpr int kFanOut = 8;

void Build(TTreeNodes& nodes, Shape shape, int count) {
  switch (shape) {
    case kFlat:
      for (int i = 0; i < count; ++i) nodes.Add(nullptr, "node");
      break;
    case kDeep: {
      TTreeNode* last = nullptr;
      for (int i = 0; i < count; ++i) last = nodes.AddChild(last, "node");
      break;
    }
    case kMixed: {
      std::deque<TTreeNode*> parents;
      for (int i = 0; i < count; ++i) {
        TTreeNode* parent = nullptr;
        if (i >= kFanOut) {
          parent = parents.front();
          if (parent->Count() + 1 == kFanOut) parents.pop_front();
        }
        parents.push_back(nodes.AddChild(parent, "node"));
      }
      break;
    }
  }
}

void SetUpCounters(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(1));
  state.SetComplexityN(state.range(1));
}

// The memory a tree of the benchmark's shape and size holds, measured on a
// tree of its own before the benchmark runs.  Freed nodes stay with the
// process for the next tree, so the figure is the tree's own only in a process
// that runs this one benchmark (--benchmark_filter).
void ReportTreeMemory(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const auto count = static_cast<int>(state.range(1));
  auto tree = std::make_unique<TTreeView>(nullptr);
  pvbench::MeasureTree(
      state, static_cast<std::size_t>(count), [&] { Build(tree->Items(), shape, count); }, [&] { tree.reset(); });
}

// Adding n nodes.
void BM_Build(benchmark::State& state) {
  ReportTreeMemory(state);
  const auto shape = static_cast<Shape>(state.range(0));
  const auto count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    TTreeView tree(nullptr);
    Build(tree.Items(), shape, count);
    benchmark::DoNotOptimize(tree.Items().Count());
    state.PauseTiming();  // releasing the tree is not part of the build
    tree.Items().Clear();
    state.ResumeTiming();
  }
  SetUpCounters(state);
}

// The save walk: count once, take each position anew, read level, index among
// siblings and the parent chain's indexes (the node key).
void BM_WalkByPosition(benchmark::State& state) {
  ReportTreeMemory(state);
  const auto shape = static_cast<Shape>(state.range(0));
  TTreeView tree(nullptr);
  Build(tree.Items(), shape, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    long sum = 0;
    const int count = tree.Items().Count();
    for (int i = 0; i < count; ++i) {
      const TTreeNode* node = tree.Items().Item(i);
      sum += node->Level() + node->Index() + (node->Parent() != nullptr ? node->Parent()->Index() : 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  SetUpCounters(state);
}

// The expand-to-level walk over a tree that fills itself while it is walked:
// every expansion replaces a placeholder child by real children (each with a
// placeholder of its own) until the tree holds n nodes.
void BM_ExpandWithLazyFill(benchmark::State& state) {
  ReportTreeMemory(state);
  const auto shape = static_cast<Shape>(state.range(0));
  const auto count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    TTreeView tree(nullptr);
    TTreeNodes& nodes = tree.Items();
    int budget = count;
    tree.SetOnExpanding([&](gui::TObject*, TTreeNode* node, bool&) {
      TTreeNode* first = node->getFirstChild();
      if (first == nullptr || !first->Text().empty()) return;
      first->Delete();
      const int children = shape == kFlat ? budget : shape == kDeep ? 1 : kFanOut;
      for (int i = 0; i < children && budget > 0; ++i, --budget) {
        TTreeNode* child = nodes.AddChild(node, "filled");
        if (shape != kFlat && budget > 1) nodes.AddChild(child, "");
      }
    });
    nodes.AddChild(nodes.Add(nullptr, "root"), "");
    budget -= 1;
    for (int i = 0; i < nodes.Count(); ++i) nodes.Item(i)->Expand();
    benchmark::DoNotOptimize(nodes.Count());
    state.PauseTiming();
    nodes.Clear();
    state.ResumeTiming();
  }
  SetUpCounters(state);
}

// Times `change` on a freshly built tree of the benchmark's shape and size.
template <class Change>
void TimeOnFreshTree(benchmark::State& state, Change change) {
  const auto shape = static_cast<Shape>(state.range(0));
  const auto count = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    TTreeView tree(nullptr);
    Build(tree.Items(), shape, count);
    state.ResumeTiming();
    change(tree.Items());
    benchmark::DoNotOptimize(tree.Items().Count());
    state.PauseTiming();
    tree.Items().Clear();
    state.ResumeTiming();
  }
  SetUpCounters(state);
}

// The pruning walk: from the last position to the first, deleting every
// third node with its subtree.
void BM_ReverseWalkDeleting(benchmark::State& state) {
  ReportTreeMemory(state);
  TimeOnFreshTree(state, [](TTreeNodes& nodes) {
    for (int i = nodes.Count() - 1; i >= 0; --i) {
      TTreeNode* node = nodes.Item(i);
      if (i % 3 == 0) node->Delete();
    }
  });
}

// The pruning walk the other way: from the first position on, deleting the
// node at every third position as the walk reaches it (the nodes after a
// deleted one move up, as a host's loop over positions sees them).
void BM_ForwardWalkDeleting(benchmark::State& state) {
  ReportTreeMemory(state);
  TimeOnFreshTree(state, [](TTreeNodes& nodes) {
    for (int i = 0; i < nodes.Count(); ++i) {
      TTreeNode* node = nodes.Item(i);
      if (i % 3 == 0) node->Delete();
    }
  });
}

// The same pruning as one batch: the walk collects every third node, then a
// single Delete removes them all with their subtrees.
void BM_BatchDeleting(benchmark::State& state) {
  ReportTreeMemory(state);
  TimeOnFreshTree(state, [](TTreeNodes& nodes) {
    std::vector<TTreeNode*> doomed;
    for (int i = 0; i < nodes.Count(); ++i)
      if (i % 3 == 0) doomed.push_back(nodes.Item(i));
    nodes.Delete(doomed);
  });
}

// Clearing a tree of n nodes.
void BM_Clear(benchmark::State& state) {
  ReportTreeMemory(state);
  TimeOnFreshTree(state, [](TTreeNodes& nodes) { nodes.Clear(); });
}

// The machine's floor for a walk: records the size of a tree node, laid out
// one after the other in one array and visited through a pointer to the next,
// reading one field each, as a walk in node order at best does.  At 100k
// nodes they fit in the processor's caches, at 1M they do not; the ratio
// between the two is the most any walk over the nodes can hope for here.
void BM_WalkFloor(benchmark::State& state) {
  struct TFloorNode {
    TFloorNode* next;
    int level;
    char rest[sizeof(TTreeNode) - sizeof(TFloorNode*) - sizeof(int)];
  };
  static_assert(sizeof(TFloorNode) == sizeof(TTreeNode));
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<TFloorNode> nodes(count);
  for (std::size_t i = 0; i < count; ++i) {
    nodes[i].next = i + 1 < count ? &nodes[i + 1] : nullptr;
    nodes[i].level = static_cast<int>(i % 7);
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(nodes.data());
    int deepest = 0;
    for (const TFloorNode* node = nodes.data(); node != nullptr; node = node->next)
      if (node->level > deepest) deepest = node->level;
    benchmark::DoNotOptimize(deepest);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"shape", "nodes"});
  for (int shape : {kFlat, kDeep, kMixed}) {
    for (int nodes : {1000, 10000, 100000, 1000000}) bench->Args({shape, nodes});
  }
  bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Build)->Apply(Sizes);
BENCHMARK(BM_WalkByPosition)->Apply(Sizes);
BENCHMARK(BM_ExpandWithLazyFill)->Apply(Sizes);
BENCHMARK(BM_ReverseWalkDeleting)->Apply(Sizes);
BENCHMARK(BM_ForwardWalkDeleting)->Apply(Sizes);
BENCHMARK(BM_BatchDeleting)->Apply(Sizes);
BENCHMARK(BM_Clear)->Apply(Sizes);
BENCHMARK(BM_WalkFloor)->ArgName("nodes")->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
