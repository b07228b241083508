// Opening, restoring and saving trees of 1,000 to 1,000,000 nodes on an SQLite
// file database, and the same inserts run directly through SQLite's C API in one
// transaction for comparison.  With a PostgreSQL server (PAVLINE_PG_URI, as
// scripts/with-postgres.sh exports it) the save runs there too, beside its
// floor: the same rows as one multi-row insert; and the open with its saved
// state and the save run on that server through libpq and through ODBC
// (psqlODBC), side by side.  The open runs beside two
// floors that read the same saved rows and build the same tree of bare nodes:
// a plain one (BM_OpenFloor) and one written for speed (BM_OpenTunedFloor).
// The open reports what the opened tree holds per node and the resident peak
// of the open per node (rss_B/node, heap_B/node, peak_rss_B/node; run one
// benchmark a process for them, since freed nodes stay with the process for
// the next tree).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/support/memory_figures.h"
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
  explicit TreeStateWorld(int nodes, pvtest::Engine engine = pvtest::Engine::SQLite) : db_(engine), nodes_(nodes) {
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

  bool Open() { return !support::ErrorToBool(manager_->LoadFrame(host_.Block(110, panel_, "12"), FormID())); }
  bool Save() { return !support::ErrorToBool(manager_->SaveTreeState(host_.Block(0, panel_, "12"), FormID())); }
  static pavline::TFormID FormID() { return *pavline::TFormID::Parse("12"); }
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
  pvtest::TestDatabase& Database() { return db_; }

 private:
  pvtest::TestDatabase db_;
  pvtest::TestHost host_;
  pvtest::InProcessHostInterface hostInterface_;
  pvtest::RecordingModuleState& module_ = pvtest::RecordingModule();
  pavline::TFrameTreeManage* manager_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  int nodes_;
};

void SaveTreeState(benchmark::State& state, pvtest::Engine engine) {
  TreeStateWorld world(static_cast<int>(state.range(0)), engine);
  world.Prepare(false);
  for (auto _ : state) {
    if (!world.Save()) state.SkipWithError("save failed");
  }
  state.SetComplexityN(state.range(0));
}

void BM_SaveTreeState(benchmark::State& state) { SaveTreeState(state, pvtest::Engine::SQLite); }
void BM_SaveTreeStatePostgres(benchmark::State& state) { SaveTreeState(state, pvtest::Engine::PostgreSQL); }
void BM_SaveTreeStateOdbcPostgres(benchmark::State& state) { SaveTreeState(state, pvtest::Engine::PostgreSQLOdbc); }

// The insert texts of a save of the world's tree.
std::vector<std::string> InsertTexts(TreeStateWorld& world) {
  std::vector<std::string> inserts;
  gui::TTreeNodes& items = world.Tree().Items();
  for (int position = 0; position < items.Count(); ++position) {
    const gui::TTreeNode* node = items.Item(position);
    inserts.push_back(pavline::TreeStateInsertSQL(TreeStateWorld::FormID(), pavline::NodeKey(*node), node->Expanded(), node->Selected()));
  }
  return inserts;
}

// Times running the texts, each as one message, in one transaction on the
// host's connection.
void TimeInOneTransaction(benchmark::State& state, TreeStateWorld& world, const std::vector<std::string>& texts) {
  pavline::IDBConnection& connection = world.Database().Connection();
  for (auto _ : state) {
    connection.Savepoint("floor");
    for (const std::string& text : texts) connection.Execute(text);
    connection.ReleaseSavepoint("floor");
  }
  state.SetComplexityN(state.range(0));
}

// The floor for a save on PostgreSQL: the delete and the same rows as one
// multi-row insert, in one transaction on the host's connection.
void BM_MultiRowInsertPostgres(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)), pvtest::Engine::PostgreSQL);
  world.Prepare(false);
  std::string insert = "Insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) Values";
  for (const std::string& single : InsertTexts(world)) {
    const std::size_t values = single.find("Values(");
    insert.append(insert.back() == 's' ? "" : ",").append(single, values + 6);
  }
  TimeInOneTransaction(state, world, {pavline::TreeStateDeleteSQL(TreeStateWorld::FormID()), insert});
}

// What the server's own work on the save's separate statements costs: the
// delete and the same insert texts sent as one script (one message, no wait
// between statements), in one transaction.
void BM_OneScriptInsertsPostgres(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)), pvtest::Engine::PostgreSQL);
  world.Prepare(false);
  std::string script = pavline::TreeStateDeleteSQL(TreeStateWorld::FormID());
  for (const std::string& single : InsertTexts(world)) script.append(";\n").append(single);
  TimeInOneTransaction(state, world, {script});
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

void OpenWithSavedState(benchmark::State& state, pvtest::Engine engine) {
  const pvbench::TMemoryFigures start = pvbench::MemoryNow();
  TreeStateWorld world(static_cast<int>(state.range(0)), engine);
  world.Prepare(true);
  // What the tree opened with its saved state holds (the process's growth
  // from before the world was made: the figure is the tree's own in a process
  // that runs this one benchmark), and the peak of that open.
  world.Tree().Items().Clear();
  pvbench::ResetPeakResident();
  world.Open();
  const std::size_t peak = pvbench::PeakResidentBytes();
  pvbench::ReportPerNode(state, start, pvbench::MemoryNow(), static_cast<std::size_t>(state.range(0)));
  state.counters["peak_rss_B/node"] =
      peak > start.residentBytes ? static_cast<double>(peak - start.residentBytes) / static_cast<double>(state.range(0)) : 0.0;
  TimeAfterEachReset(
      state, [&] { world.Tree().Items().Clear(); },
      [&] {
        if (!world.Open()) state.SkipWithError("open failed");
      });
}

void BM_OpenWithSavedState(benchmark::State& state) { OpenWithSavedState(state, pvtest::Engine::SQLite); }
void BM_OpenWithSavedStatePostgres(benchmark::State& state) { OpenWithSavedState(state, pvtest::Engine::PostgreSQL); }
void BM_OpenWithSavedStateOdbcPostgres(benchmark::State& state) {
  OpenWithSavedState(state, pvtest::Engine::PostgreSQLOdbc);
}

void BM_RestoreTreeState(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)));
  world.Prepare(true);
  TimeAfterEachReset(
      state, [&] { world.Tree().FullCollapse(); }, [&] {
        if (support::ErrorToBool(world.Manager().RestoreTreeState(TreeStateWorld::FormID(), world.Tree())))
          state.SkipWithError("the restore failed");
      });
}

// The world's database file opened straight through SQLite's C API, as the
// floor programs below read and write it.
class TDirectDatabase {
 public:
  explicit TDirectDatabase(TreeStateWorld& world) {
    const std::string path = world.DatabaseFile().substr(std::string("sqlite:").size());
    sqlite3_open(path.c_str(), &db_);
  }
  ~TDirectDatabase() { sqlite3_close(db_); }
  TDirectDatabase(const TDirectDatabase&) = delete;
  TDirectDatabase& operator=(const TDirectDatabase&) = delete;
  sqlite3* Handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// What a floor program starts from: the tree opened, expanded and saved, then
// cleared, and the database opened straight through SQLite.
struct TFloorStart {
  explicit TFloorStart(int nodes) : world(nodes), direct(world) {
    world.Prepare(true);
    world.Tree().Items().Clear();
    memory = pvbench::MemoryNow();
  }
  TreeStateWorld world;
  TDirectDatabase direct;
  pvbench::TMemoryFigures memory;  // before the floor builds its tree
};

// ---- The floor of an open -------------------------------------------------------------
//
// What any program must do to open the same tree with its saved state: read
// the form's saved rows, build the same tree of bare nodes with captions, and
// give each node the state saved under its key.  The library's open does that
// through its frame, tree view, registry and module call.
struct TBareNode {
  std::string caption;
  TBareNode* parent = nullptr;
  std::vector<std::unique_ptr<TBareNode>> children;
  bool expanded = false;
  bool selected = false;
};

// The same shape and captions as FillTree.
void FillBareTree(TBareNode& root, int nodes) {
  auto add = [](TBareNode& parent, const char* caption) -> TBareNode& {
    auto child = std::make_unique<TBareNode>();
    child->caption = caption;
    child->parent = &parent;
    parent.children.push_back(std::move(child));
    return *parent.children.back();
  };
  int added = 0;
  while (added < nodes) {
    TBareNode& group = add(root, "group");
    ++added;
    for (int leaf = 0; leaf < kChildrenPerGroup && added < nodes; ++leaf) {
      TBareNode& child = add(group, "leaf");
      ++added;
      for (int grandchild = 0; leaf % 10 == 0 && grandchild < 2 && added < nodes; ++grandchild, ++added)
        add(child, "detail");
    }
  }
}

struct TBareState {
  int state;
  bool active;
};

void OpenBareTree(sqlite3* db, TBareNode& root, int nodes) {
  std::unordered_map<std::string, TBareState> saved;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, pavline::TreeStateQuerySQL(TreeStateWorld::FormID()).c_str(), -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    saved.emplace(key, TBareState{sqlite3_column_int(statement, 2), sqlite3_column_int(statement, 3) != 0});
  }
  sqlite3_finalize(statement);
  FillBareTree(root, nodes);
  // Depth-first, each node's key built from its own and its ancestors' positions.
  std::vector<std::pair<TBareNode*, std::string>> pending;
  for (std::size_t index = root.children.size(); index-- > 0;)
    pending.emplace_back(root.children[index].get(), pavline::FormatNodeIndex(std::to_string(index + 1)));
  while (!pending.empty()) {
    auto [node, key] = std::move(pending.back());
    pending.pop_back();
    if (const auto found = saved.find(key); found != saved.end()) {
      node->expanded = found->second.state == 1;
      node->selected = found->second.active;
    }
    for (std::size_t index = node->children.size(); index-- > 0;)
      pending.emplace_back(node->children[index].get(), pavline::FormatNodeIndex(std::to_string(index + 1)) + key);
  }
}

void BM_OpenFloor(benchmark::State& state) {
  const TFloorStart floor(static_cast<int>(state.range(0)));
  sqlite3* db = floor.direct.Handle();
  {
    TBareNode root;
    OpenBareTree(db, root, static_cast<int>(state.range(0)));
    pvbench::ReportPerNode(state, floor.memory, pvbench::MemoryNow(), static_cast<std::size_t>(state.range(0)));
  }
  for (auto _ : state) {
    TBareNode root;
    OpenBareTree(db, root, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(root.children.size());
    state.PauseTiming();  // releasing the tree is not part of the open
    root.children.clear();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// ---- A tuned floor of an open ----------------------------------------------------------------
//
// The same work written for speed, with nothing a host's tree needs beyond
// it: the saved keys in one buffer behind an open-addressing table of row
// numbers, the nodes in one array linked by position, and each node's key
// written in place in front of its parent's, so no key is ever a string of
// its own.
class TSavedKeys {
 public:
  struct TRow {
    std::uint32_t offset;
    std::uint32_t length;
    int state;
    bool active;
  };

  void Add(std::string_view key, int state, bool active) {
    rows_.push_back(TRow{static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()), state, active});
    keys_.append(key);
  }
  // After the last Add.
  void Index() {
    std::size_t size = 16;
    while (size < 2 * rows_.size()) size *= 2;
    slots_.assign(size, 0);
    for (std::uint32_t row = 0; row < rows_.size(); ++row) {
      std::size_t slot = Hash(KeyOf(rows_[row])) & (size - 1);
      while (slots_[slot] != 0) slot = (slot + 1) & (size - 1);
      slots_[slot] = row + 1;
    }
  }
  const TRow* Find(std::string_view key) const {
    for (std::size_t slot = Hash(key) & (slots_.size() - 1); slots_[slot] != 0; slot = (slot + 1) & (slots_.size() - 1))
      if (KeyOf(rows_[slots_[slot] - 1]) == key) return &rows_[slots_[slot] - 1];
    return nullptr;
  }

 private:
  std::string_view KeyOf(const TRow& row) const { return std::string_view(keys_).substr(row.offset, row.length); }
  static std::uint64_t Hash(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash ^ (hash >> 29);
  }

  std::string keys_;
  std::vector<TRow> rows_;
  std::vector<std::uint32_t> slots_;  // row + 1; 0 is empty
};

struct TFlatNode {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::string caption;
  std::uint32_t firstChild = kNone;
  std::uint32_t lastChild = kNone;
  std::uint32_t nextSibling = kNone;
  bool expanded = false;
  bool selected = false;
};

// The same shape and captions as FillTree; position 0 is the hidden root.
void FillFlatTree(std::vector<TFlatNode>& nodes, int count) {
  nodes.clear();
  nodes.reserve(static_cast<std::size_t>(count) + 1);
  nodes.emplace_back();
  auto add = [&nodes](std::uint32_t parent, const char* caption) {
    const auto child = static_cast<std::uint32_t>(nodes.size());
    nodes.emplace_back().caption = caption;
    TFlatNode& owner = nodes[parent];
    (owner.lastChild == TFlatNode::kNone ? owner.firstChild : nodes[owner.lastChild].nextSibling) = child;
    owner.lastChild = child;
    return child;
  };
  int added = 0;
  while (added < count) {
    const std::uint32_t group = add(0, "group");
    ++added;
    for (int leaf = 0; leaf < kChildrenPerGroup && added < count; ++leaf) {
      const std::uint32_t child = add(group, "leaf");
      ++added;
      for (int grandchild = 0; leaf % 10 == 0 && grandchild < 2 && added < count; ++grandchild, ++added)
        add(child, "detail");
    }
  }
}

void OpenFlatTree(sqlite3* db, std::vector<TFlatNode>& nodes, int count) {
  TSavedKeys saved;
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, pavline::TreeStateQuerySQL(TreeStateWorld::FormID()).c_str(), -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    saved.Add(std::string_view(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 1))),
              sqlite3_column_int(statement, 2), sqlite3_column_int(statement, 3) != 0);
  }
  sqlite3_finalize(statement);
  saved.Index();
  FillFlatTree(nodes, count);
  // Depth first.  A node's key sits at the end of one buffer, its own segment
  // in front of its parent's key; a child writes its segment in front of that.
  constexpr std::size_t kBuffer = 4096;
  char key[kBuffer];
  struct TStep {
    std::uint32_t child;   // the next child to visit
    std::uint32_t number;  // its 1-based position
    std::size_t keyStart;  // where the parent's key starts in the buffer
  };
  std::vector<TStep> path{{nodes[0].firstChild, 1, kBuffer}};
  while (!path.empty()) {
    TStep& step = path.back();
    if (step.child == TFlatNode::kNone) {
      path.pop_back();
      continue;
    }
    TFlatNode& node = nodes[step.child];
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, step.number);
    const auto length = static_cast<std::size_t>(written.ptr - digits);
    const std::size_t width = length < 3 ? 3 : length;
    const std::size_t start = step.keyStart - width;
    std::fill_n(key + start, width - length, '0');
    std::copy_n(digits, length, key + start + (width - length));
    if (const TSavedKeys::TRow* row = saved.Find(std::string_view(key + start, kBuffer - start))) {
      node.expanded = row->state == 1;
      node.selected = row->active;
    }
    const std::uint32_t firstChild = node.firstChild;
    step.child = node.nextSibling;
    ++step.number;
    path.push_back(TStep{firstChild, 1, start});
  }
}

void BM_OpenTunedFloor(benchmark::State& state) {
  TFloorStart floor(static_cast<int>(state.range(0)));
  sqlite3* db = floor.direct.Handle();
  const auto count = static_cast<int>(state.range(0));
  std::vector<TFlatNode> nodes;
  OpenFlatTree(db, nodes, count);
  pvbench::ReportPerNode(state, floor.memory, pvbench::MemoryNow(), static_cast<std::size_t>(count));
  // Every row saved as expanded found its node.
  const auto restored = std::count_if(nodes.begin(), nodes.end(), [](const TFlatNode& node) { return node.expanded; });
  if (restored == 0 ||
      restored != floor.world.Database().Count("select count(*) from CV_PVTreeState where NodeState = 1"))
    state.SkipWithError("the floor restored another state than the one saved");
  for (auto _ : state) {
    OpenFlatTree(db, nodes, count);
    benchmark::DoNotOptimize(nodes.data());
    state.PauseTiming();  // releasing the tree is not part of the open
    nodes.clear();
    nodes.shrink_to_fit();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}

// The floor for a save: delete plus one insert text per node, straight through
// SQLite in one transaction.
void BM_DirectInsertsInOneTransaction(benchmark::State& state) {
  TreeStateWorld world(static_cast<int>(state.range(0)));
  world.Prepare(false);
  const std::vector<std::string> inserts = InsertTexts(world);
  const TDirectDatabase direct(world);
  sqlite3* db = direct.Handle();
  for (auto _ : state) {
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    sqlite3_exec(db, pavline::TreeStateDeleteSQL(TreeStateWorld::FormID()).c_str(), nullptr, nullptr, nullptr);
    for (const std::string& insert : inserts) sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
  }
  state.SetComplexityN(state.range(0));
}

#define TREE_SIZES RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_SaveTreeState)->TREE_SIZES;
BENCHMARK(BM_DirectInsertsInOneTransaction)->TREE_SIZES;
BENCHMARK(BM_OpenWithSavedState)->TREE_SIZES;
BENCHMARK(BM_OpenFloor)->TREE_SIZES;
BENCHMARK(BM_OpenTunedFloor)->TREE_SIZES;
BENCHMARK(BM_RestoreTreeState)->TREE_SIZES;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The server's benchmarks exist only when a server was started for the run.
  if (pvtest::TestDatabase::PostgresUri()) {
    const std::vector<pvtest::Engine> engines = pvtest::BuiltEngines();
    const bool withOdbc = std::find(engines.begin(), engines.end(), pvtest::Engine::PostgreSQLOdbc) != engines.end();
    benchmark::RegisterBenchmark("BM_OpenWithSavedStatePostgres", BM_OpenWithSavedStatePostgres)->TREE_SIZES;
    if (withOdbc)
      benchmark::RegisterBenchmark("BM_OpenWithSavedStateOdbcPostgres", BM_OpenWithSavedStateOdbcPostgres)->TREE_SIZES;
    benchmark::RegisterBenchmark("BM_SaveTreeStatePostgres", BM_SaveTreeStatePostgres)->TREE_SIZES;
    if (withOdbc) benchmark::RegisterBenchmark("BM_SaveTreeStateOdbcPostgres", BM_SaveTreeStateOdbcPostgres)->TREE_SIZES;
    benchmark::RegisterBenchmark("BM_MultiRowInsertPostgres", BM_MultiRowInsertPostgres)->TREE_SIZES;
    benchmark::RegisterBenchmark("BM_OneScriptInsertsPostgres", BM_OneScriptInsertsPostgres)->TREE_SIZES;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
