/*
 * Fixture for windowed tests. SetUp builds, in order, a SQLite database with the demo tables, the
 * shared heap's starting block count, the host with the demo module, the installed widget set, and
 * the loaded library, then drains the demo log. TearDown clears each live form's panels through
 * the library, deletes the forms, lets queued work run, and releases everything in reverse. It
 * then checks that the shared heap holds as many blocks as at the start. Every export call goes
 * through CallExport, which builds the host block and lets queued work run afterwards.
 */
#include "tests/support/windowed_host_test.h"

#include <filesystem>
#include <thread>
#include <sstream>

#include "abi/cvsharemem.h"
#include "abi/pavline_exports.h"
#include "modules/demo/demo_module.h"

namespace pvtest {

DemoModuleLog::DemoModuleLog() : module_(PVDEMO_MODULE) {}

std::vector<std::string> DemoModuleLog::Take() {
  auto read = module_.Symbol<pvdemo::TCallLogProc>(pvdemo::kCallLogSymbol);
  auto clear = module_.Symbol<pvdemo::TClearCallLogProc>(pvdemo::kClearCallLogSymbol);
  // The istringstream keeps its own copy of the log text, so clearing the log afterwards does not
  // affect it.
  std::istringstream text(read());
  clear();
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

int CountContaining(const std::vector<std::string>& lines, const std::string& text) {
  int count = 0;
  // Counts matching lines, not occurrences within a line.
  for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

void WindowedHostTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(Engine::SQLite);
  for (const char* script : {"demo.sql", "demo_module.sql"})
    RunSchemaFile(db_->Connection(), std::filesystem::path(PAVLINE_SCHEMA_DIR) / script);
  // The baseline that TearDown compares with after everything is released.
  heapBlocksAtStart_ = CVShareLiveBlocks();
  host_ = std::make_unique<TestHost>();
  host_->Modules().Register("DEMO", PVDEMO_MODULE);
  widgetSet_ = MakeWidgetSet();
  gui::InstallWidgetSet(widgetSet_.get());
  library_ = std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH);
  log_ = std::make_unique<DemoModuleLog>();
  // Discards calls made during setup, so a test's first Take sees only its own calls.
  log_->Take();
}

void WindowedHostTest::TearDown() {
  // Skipped when SetUp stopped before loading the library; only panels that are direct children of
  // a form are cleared.
  if (library_) {
    for (gui::TForm* form : forms_) {
      // Skips forms the test has already destroyed.
      if (!gui::TComponent::IsLive(form)) continue;
      for (int index = 0; index < form->ControlCount(); ++index)
        if (auto* panel = dynamic_cast<gui::TPanel*>(form->Controls(index))) Clear(panel);
    }
  }
  for (gui::TForm* form : forms_)
    if (gui::TComponent::IsLive(form)) delete form;
  forms_.clear();
  // Lets queued paints and deferred updates run while the host and library still exist.
  LetQueuedWorkRun();
  log_.reset();
  host_.reset();
  library_.reset();
  // The widget set is uninstalled before it is destroyed.
  gui::InstallWidgetSet(nullptr);
  widgetSet_.reset();
  db_.reset();
  EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_) << "node records left on the shared heap";
}

std::int32_t WindowedHostTest::CallExport(const char* name, int kind, gui::TPanel* panel, const char* text) {
  const std::int32_t result =
      pavline::CallWithBlock(library_->Symbol<pavline::TPavlineExport>(name), host_->Block(kind, panel, text));
  // Runs after every call, so the test sees the effects of queued updates.
  LetQueuedWorkRun();
  return result;
}

std::int32_t WindowedHostTest::Load(int kind, const char* formID, gui::TPanel* panel) {
  // The form ID travels in the block's text slot and the kind in its value slot.
  return CallExport(pavline::kLoadPavline, kind, panel, formID);
}

std::int32_t WindowedHostTest::Save(const char* formID, gui::TPanel* panel) {
  return CallExport(pavline::kSavePavline, 0, panel, formID);
}

std::int32_t WindowedHostTest::Expand(const char* level, gui::TPanel* panel) {
  return CallExport(pavline::kExpandPavlineTree, 0, panel, level);
}

std::int32_t WindowedHostTest::Clear(gui::TPanel* panel) {
  return CallExport(pavline::kClearPavlineTreeNode, 0, panel, nullptr);
}

namespace {
// A global, because CVSetDiagnostics takes a plain function pointer with no context argument.
std::vector<std::string>* g_foreignDiagnostics = nullptr;
void CollectForeignDiagnostic(const char* line) { g_foreignDiagnostics->emplace_back(line); }
}  // namespace

WindowedHostTest::ForeignThreadCalls WindowedHostTest::CallEveryExportOnAnotherThread(gui::TPanel* panel) {
  ForeignThreadCalls calls;
  g_foreignDiagnostics = &calls.diagnostics;
  CVSetDiagnostics(&CollectForeignDiagnostic);
  const struct {
    const char* name;
    int kind;
    const char* text;
  } exports[] = {{pavline::kLoadPavline, 110, "11"},
                 {pavline::kSavePavline, 0, "11"},
                 {pavline::kExpandPavlineTree, 0, "1"},
                 {pavline::kGetPavlineTreeLevel, 0, nullptr},
                 {pavline::kClearPavlineTreeNode, 0, nullptr}};
  for (const auto& entry : exports) {
    const pavline::TCVFuncProc procedure = library_->Symbol<pavline::TPavlineExport>(entry.name);
    const pavline::TCVFrameParam block = host_->Block(entry.kind, panel, entry.text);
    std::int32_t answer = 0;
    // Joining at once keeps the calls one at a time and in order, and answer is read only after
    // the thread is done.
    std::thread([&] { answer = pavline::CallWithBlock(procedure, block); }).join();
    calls.answers.push_back(answer);
  }
  // Unhooks before returning, so later diagnostics never write into the returned object.
  CVSetDiagnostics(nullptr);
  g_foreignDiagnostics = nullptr;
  return calls;
}

void WindowedHostTest::ExpectCallsFromAnotherThreadRefused() {
  gui::TPanel* panel = NewPanel("pnlOwnThread");
  // Loads on the windows' own thread first, so the foreign calls meet a filled tree.
  ASSERT_EQ(Load(110, "11", panel), 0);
  gui::TTreeView* tree = TreeIn(*panel);
  ASSERT_NE(tree, nullptr);
  const int nodes = tree->Items().Count();
  gui::TPanel* empty = NewPanel("pnlForeignThread");
  // Both a panel with a tree and an empty one must refuse the calls.
  for (gui::TPanel* target : {panel, empty}) {
    SCOPED_TRACE(target->Name());
    const ForeignThreadCalls calls = CallEveryExportOnAnotherThread(target);
    EXPECT_EQ(calls.answers, (std::vector<std::int32_t>{-1, -1, -1, -1, -1}));
    const std::string cause =
        " answered -1: called on a thread that does not own the windows of the installed widget set; "
        "call the library on the thread that created them";
    EXPECT_EQ(calls.diagnostics,
              (std::vector<std::string>{"LoadPavline" + cause, "SavePavline" + cause, "ExpandPavlineTree" + cause,
                                        "GetPavlineTreeLevel" + cause, "ClearPavlineTreeNode" + cause}));
  }
  // An unchanged node count shows the foreign calls left the tree alone.
  EXPECT_EQ(tree->Items().Count(), nodes);
  EXPECT_EQ(empty->ControlCount(), 0);
  // The windows' own thread goes on as before.
  EXPECT_EQ(Expand("1", panel), 1);
  EXPECT_EQ(Clear(panel), 1);
}

gui::TPanel* WindowedHostTest::NewPanel(const std::string& name) {
  auto* form = new gui::TForm(&host_->Application());
  forms_.push_back(form);
  form->SetName("frm" + name);
  form->SetCaption("表单 " + name);
  // Every form gets the same position unless a test changes formTop_ first.
  form->SetBounds(20, formTop_, 320, 480);
  auto* panel = new gui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->SetAlign(gui::alClient);
  // Lets the window system create and lay out the new windows before the panel is used.
  LetQueuedWorkRun();
  return panel;
}

gui::TTreeView* WindowedHostTest::TreeIn(const gui::TWinControl& panel) const {
  for (int index = 0; index < panel.ControlCount(); ++index) {
    gui::TControl* control = panel.Controls(index);
    // Depth first, so the first tree found in control order wins, even when it is nested inside
    // other containers.
    if (auto* tree = dynamic_cast<gui::TTreeView*>(control)) return tree;
    if (auto* container = dynamic_cast<gui::TWinControl*>(control))
      if (gui::TTreeView* tree = TreeIn(*container)) return tree;
  }
  return nullptr;
}

}  // namespace pvtest
