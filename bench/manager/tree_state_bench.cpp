// Opening, restoring and saving trees of 1,000 to 100,000 nodes on an SQLite
// file database, and the same inserts run directly through SQLite's C API in one
// transaction for comparison.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>

#include "boundary/host_environment.h"
#include "data/sqltext.h"
#include "frames/untPVBaseFrame.h"
#include "gui/forms.h"
#include "kit/node_key.h"
#include "manager/untPV_FrameTree.h"
#include "tests/support/in_process_host_interface.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"

namespace {

constexpr int kChildrenPerGroup = 100;

// A mixed tree: groups of 100 leaves, every tenth leaf with two children.
void FillTree(gui::TTreeView& tree, int nodes) {
  gui::TTreeNodes& items = tree.Items();
  int added = 0;
  while (added < nodes) {
    gui::TTreeNode* group = items.AddChild(nullptr, "group");
    ++added;
    for (int leaf = 0; leaf < kChildrenPerGroup && added < nodes; ++leaf) {
      gui::TTreeNode* child = items.AddChild(group, "leaf");
      ++added;
      for (int grandchild = 0; leaf % 10 == 0 && grandchild < 2 && added < nodes; ++grandchild, ++added)
        items.AddChild(child, "detail");
    }
  }
}

// A host with a database, a manager, a panel and a module that fills every
// tree it is given with `nodes` nodes.
class TreeStateWorld {
 public:
  explicit TreeStateWorld(int nodes) : db_(pvtest::Engine::SQLite), nodes_(nodes) {
    db_.Exec("insert into CV_PVFuncList (fcID, fcAppID, fcParam) values ('F_TREE', 'REC', 1)");
    db_.Exec("insert into CV_PVUniformIntf (pvuiAppfcID, frmID) values ('F_TREE', 12)");
    pavline::InstallHostObjects(host_.Block());
    manager_ = new pavline::TFrameTreeManage(&host_.Application());
    auto* form = new gui::TForm(&host_.Application());
    panel_ = new gui::TPanel(form);
    panel_->SetParent(form);
    panel_->SetName("Panel");
    module_.Reset();
    module_.onCall = [this](const pvtest::RecordedCall& call) {
      if (call.textIsNull) FillTree(*gui::LiveAs<gui::TTreeView>(call.object), nodes_);
    };
  }
  ~TreeStateWorld() { module_.Reset(); }

  bool Open() { return manager_->LoadFrame(host_.Block(110, panel_, "12")); }
  bool Save() { return manager_->SaveTreeState(host_.Block(0, panel_, "12")); }
  gui::TTreeView& Tree() {
    return dynamic_cast<pavline::TPVBaseFrame&>(*host_.Application().FindComponent("PVFrame_QueryTree12")).TvCommon();
  }
  void ExpandEveryTenthNode() {
    gui::TTreeNodes& items = Tree().Items();
    for (int position = 0; position < items.Count(); position += 10) items.Item(position)->SetExpanded(true);
  }
  // The state every benchmark starts from: the tree opened, every tenth node
  // expanded, and (when asked) that state saved.
  void Prepare(bool saved) {
    Open();
    ExpandEveryTenthNode();
    if (saved) Save();
  }
  pavline::TFrameTreeManage& Manager() { return *manager_; }
  const std::string& DatabaseFile() const { return db_.ConnectionString(); }

 private:
  pvtest::TestDatabase db_;
  pvtest::TestHost host_;
  pvtest::InProcessHostInterface hostInterface_;
  pvtest::RecordingModuleState& module_ = pvtest::RecordingModule();
  pavline::TFrameTreeManage* manager_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  int nodes_;
};

void BM_SaveTreeState(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)));
  world.Prepare(false);
  for (auto _ : state) {
    if (!world.Save()) state.SkipWithError("save failed");
  }
  state.SetComplexityN(state.range(0));
}

// Times `run` after `reset` has put the tree back, outside the timing, each time.
template <class Reset, class Run>
void TimeAfterEachReset(benchmark::State& state, Reset reset, Run run) {
  for (auto _ : state) {
    state.PauseTiming();
    reset();
    state.ResumeTiming();
    run();
  }
  state.SetComplexityN(state.range(0));
}

void BM_OpenWithSavedState(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)));
  world.Prepare(true);
  TimeAfterEachReset(
      state, [&] { world.Tree().Items().Clear(); },
      [&] {
        if (!world.Open()) state.SkipWithError("open failed");
      });
}

void BM_RestoreTreeState(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)));
  world.Prepare(true);
  TimeAfterEachReset(
      state, [&] { world.Tree().FullCollapse(); }, [&] { world.Manager().RestoreTreeState(12, world.Tree()); });
}

// The floor for a save: delete plus one insert text per node, straight through
// SQLite in one transaction.
void BM_DirectInsertsInOneTransaction(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)));
  world.Prepare(false);
  std::vector<std::string> inserts;
  gui::TTreeNodes& items = world.Tree().Items();
  for (int position = 0; position < items.Count(); ++position) {
    const gui::TTreeNode* node = items.Item(position);
    inserts.push_back(pavline::TreeStateInsertSQL("12", pavline::NodeKey(*node), node->Expanded(), node->Selected()));
  }
  sqlite3* db = nullptr;
  const std::string path = world.DatabaseFile().substr(std::string("sqlite:").size());
  sqlite3_open(path.c_str(), &db);
  for (auto _ : state) {
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_exec(db, pavline::TreeStateDeleteSQL("12").c_str(), nullptr, nullptr, nullptr);
    for (const std::string& insert : inserts) sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_SaveTreeState)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_DirectInsertsInOneTransaction)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OpenWithSavedState)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_RestoreTreeState)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
