/*
 * Gives every export test a fresh SQLite database, a test host, the library under test with its
 * five exports resolved, and a form holding a panel named TreePanel. Load, Save, Expand, Level and
 * Clear each build a parameter block through the host and pass it through Call to one export.
 * TearDown first clears the trees on the form, then frees the host, the library and the database
 * in that order. ConfigureDemoTree writes the configuration rows and the node plan that the
 * recorded module fills trees from.
 */
#include "tests/exports/exports_fixture.h"

#include "abi/cvsharemem.h"
#include "tests/support/config_rows.h"

namespace pvtest {

std::int32_t Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block) {
  return pavline::CallWithBlock(entry, block);
}

void ExportsTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(Engine::SQLite);
  // The shared heap count is taken before the host and the library exist; tests compare against it
  // to find node records left behind.
  heapBlocksAtStart_ = CVShareLiveBlocks();
  host_ = std::make_unique<TestHost>();
  library_ = std::make_unique<LoadedLibrary>(PAVLINE_LIBRARY_PATH);
  exports_ = {library_->Symbol<pavline::TCVFuncProc>("LoadPavline"),
              library_->Symbol<pavline::TCVFuncProc>("SavePavline"),
              library_->Symbol<pavline::TCVFuncProc>("ExpandPavlineTree"),
              library_->Symbol<pavline::TCVFuncProc>("GetPavlineTreeLevel"),
              library_->Symbol<pavline::TCVFuncProc>("ClearPavlineTreeNode")};
  // The form belongs to the host's application, so freeing the host frees the form and its panels.
  form_ = new gui::TForm(&host_->Application());
  panel_ = NewPanel("TreePanel");
  // Module settings from an earlier test do not carry over.
  module_.Reset();
}

void ExportsTest::TearDown() {
  // Resetting first means the teardown Clear calls meet a module with default settings rather than
  // one left set to fail or to throw.
  module_.Reset();
  // Trees still holding records are cleared the way a host does it, then the
  // host's objects go before the library whose code the frames run on.
  if (library_ && form_ != nullptr)
    for (int index = 0; index < form_->ControlCount(); ++index) Clear(form_->Controls(index));
  host_.reset();
  library_.reset();
  db_.reset();
}

std::int32_t ExportsTest::Load(int kind, const char* formID, void* panel) {
  // kind goes into the block, formID is the text and panel is the slot 5 object; the other helpers
  // pass kind 0.
  return Call(exports_.LoadPavline, host_->Block(kind, panel, formID));
}
std::int32_t ExportsTest::Save(const char* formID, void* panel) {
  return Call(exports_.SavePavline, host_->Block(0, panel, formID));
}
std::int32_t ExportsTest::Expand(const char* level, void* control) {
  return Call(exports_.ExpandPavlineTree, host_->Block(0, control, level));
}
std::int32_t ExportsTest::Level(void* control) {
  // Level and Clear pass null text; the control alone says which tree they mean.
  return Call(exports_.GetPavlineTreeLevel, host_->Block(0, control, nullptr));
}
std::int32_t ExportsTest::Clear(void* control) {
  return Call(exports_.ClearPavlineTreeNode, host_->Block(0, control, nullptr));
}

gui::TPanel* ExportsTest::NewPanel(const std::string& name) {
  // The form both owns and parents the panel, so the panel shows up among the form's controls and
  // TearDown clears it.
  auto* panel = new gui::TPanel(form_);
  panel->SetParent(form_);
  panel->SetName(name);
  panel->SetBounds(0, 0, 300, 500);
  return panel;
}

gui::TTreeView* ExportsTest::TreeIn(gui::TWinControl* panel) const {
  // The panel's first control is taken as the frame, and the frame's first tree view is the
  // result. The result is null when the panel is empty, when the first control is not a window
  // control, or when the frame holds no tree view.
  if (panel->ControlCount() == 0) return nullptr;
  auto* frame = dynamic_cast<gui::TWinControl*>(panel->Controls(0));
  for (int index = 0; frame != nullptr && index < frame->ControlCount(); ++index)
    if (auto* tree = dynamic_cast<gui::TTreeView*>(frame->Controls(index))) return tree;
  return nullptr;
}

// The manager is found by name only, so any component with that name is returned.
gui::TComponent* ExportsTest::Manager() const { return host_->Application().FindComponent("FrameTreeManage"); }

void ExportsTest::ConfigureDemoTree() {
  InsertFunction(*db_, {.fcID = "F_TREE", .fcType = "TREE", .fcName = "t", .fcAppID = "REC", .fcParam = 110});
  InsertFunction(*db_, {.fcID = "F_OPEN", .fcType = "X", .fcName = "open", .fcAppID = "REC", .fcParam = 501});
  InsertFunction(*db_, {.fcID = "F_RUN", .fcType = "X", .fcName = "run", .fcAppID = "REC", .fcParam = 502});
  // Form 12 is bound to F_TREE, whose module is REC.
  InsertBinding(*db_, "F_TREE", 12);
  // The three menu rows of node type T_GROUP, in the order given by their fourth field.
  InsertAssignment(*db_, {"F_OPEN", "T_GROUP", "Open", 1, -1, 2, 0});
  InsertAssignment(*db_, {"F_OPEN", "T_GROUP", "-", 2, -1, 0, 0});
  InsertAssignment(*db_, {"F_RUN", "T_GROUP", "Run", 3, -1, 4, -1});
  // B is lazy: filled on its first expansion.
  NodePlan a("A", "T_GROUP", {{"A1", "T_LEAF"}, {"A2", "T_LEAF", {{"A2x", "T_LEAF"}}}});
  a.param = 1;
  a.execNo = -7;
  NodePlan b("B", "T_GROUP", {{"B1", "T_LEAF"}, {"B2", "T_LEAF"}}, /*lazy=*/true);
  b.param = 2;
  demoTree_ = {a, b};
  // The plan is passed by address, so demoTree_ must stay alive and unchanged while the module can
  // be called.
  module_.onCall = FillFromPlan(&demoTree_);
}

}  // namespace pvtest
