/*
 * Builds, on top of EngineTest, a manager, a form and a panel, and routes the recording module's
 * calls into filling trees from fill_. Open and Save both go through AsTheExportCalls, which
 * parses the form ID before the manager is reached and reports any failure as false. Because
 * FillFromPlan holds a pointer to fill_, ModuleFills can change the plan at any time after SetUp.
 */
#include "tests/manager/manager_fixture.h"

#include <exception>

#include "gui/application.h"
#include "tests/support/config_rows.h"

namespace pvtest {

void ManagerTest::SetUp() {
  EngineTest::SetUp();
  // An engine that is skipped sets up nothing more, which leaves manager_ null for TearDown to
  // see.
  if (IsSkipped()) return;
  pavline::InstallHostObjects(host_.Block());
  // module_ refers to the shared RecordingModule(), so calls and settings from an earlier test are
  // cleared before this one installs its fill.
  module_.Reset();
  manager_ = new pavline::TFrameTreeManage(&host_.Application());
  manager_->SetName("FrameTreeManage");
  form_ = new gui::TForm(&host_.Application());
  panel_ = NewPanel("Panel1");
  module_.onCall = FillFromPlan(&fill_);
}

void ManagerTest::TearDown() {
  // A null manager means SetUp returned early; nothing here, EngineTest's teardown included, is
  // run then.
  if (manager_ == nullptr) return;
  module_.Reset();
  gui::TApplication& application = host_.Application();
  // Each frame owned by the application has its tree released before the manager is deleted.
  for (int index = 0; index < application.ComponentCount(); ++index)
    if (auto* frame = dynamic_cast<pavline::TPVBaseFrame*>(application.Components(index)))
      ReleaseTree(frame->TvCommon());
  delete manager_;
  EngineTest::TearDown();
}

void ManagerTest::BindForm(int formID, const std::string& appID, int param, const std::string& fcID) {
  InsertFunction(Database(), {.fcID = fcID, .fcType = "TREE", .fcName = "tree", .fcIndex = 1, .fcAppID = appID,
                              .fcParam = param});
  InsertBinding(Database(), fcID, formID);
}

void ManagerTest::ModuleFills(std::vector<NodePlan> plan) { fill_ = std::move(plan); }

pavline::TCVFrameParam ManagerTest::OpenBlock(int kind, const char* formID, gui::TWinControl* panel) const {
  // A null panel falls back to the fixture's panel_.
  return host_.Block(kind, panel != nullptr ? panel : panel_, formID);
}

// As the exports call the manager: the form ID parsed first, and a failure
// the manager answers or raises alike.
template <class Operation>
bool AsTheExportCalls(const char* formID, Operation operation) {
  // TextOrEmpty turns a null form ID into text that Parse refuses, so a null ID fails before the
  // operation runs.
  const auto parsed = pavline::TFormID::Parse(pavline::TextOrEmpty(formID));
  if (!parsed) return false;
  try {
    // The call succeeds only when ErrorToBool reports no error. A thrown std::exception also gives
    // false, so answered and raised failures look the same to a test.
    return !support::ErrorToBool(operation(*parsed));
  } catch (const std::exception&) {
    return false;
  }
}

bool ManagerTest::Open(int kind, const char* formID, gui::TWinControl* panel) {
  return AsTheExportCalls(formID, [&](const pavline::TFormID& parsed) {
    return manager_->LoadFrame(OpenBlock(kind, formID, panel), parsed);
  });
}

bool ManagerTest::Save(const char* formID, gui::TWinControl* panel) {
  return AsTheExportCalls(formID, [&](const pavline::TFormID& parsed) {
    // Save builds its block with kind 0 directly instead of through OpenBlock, with the same panel
    // fallback.
    return manager_->SaveTreeState(host_.Block(0, panel != nullptr ? panel : panel_, formID), parsed);
  });
}

pavline::TPVBaseFrame* ManagerTest::Frame(const std::string& name) const {
  // The dynamic_cast yields null for a component of another class that carries the name.
  return dynamic_cast<pavline::TPVBaseFrame*>(host_.Application().FindComponent(name));
}

gui::TPanel* ManagerTest::NewPanel(const std::string& name) {
  auto* panel = new gui::TPanel(form_);
  panel->SetParent(form_);
  panel->SetName(name);
  return panel;
}

}  // namespace pvtest
