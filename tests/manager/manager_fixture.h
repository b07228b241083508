// A host with a form and panel, a real database, a manager and a module that
// fills trees: the setting in which trees are opened and saved.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boundary/host_environment.h"
#include "frames/untPVBaseFrame.h"
#include "gui/forms.h"
#include "manager/untPV_FrameTree.h"
#include "tests/support/in_process_host_interface.h"
#include "tests/support/engine_test.h"
#include "tests/support/module_fill.h"
#include "tests/support/tree_outline.h"
#include "tests/support/test_host.h"

namespace pvtest {

class ManagerTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Binds form `formID` to a function of module `appID` with parameter `param`.
  void BindForm(int formID, const std::string& appID = "REC", int param = 77, const std::string& fcID = "F_TREE");
  // The module fills every tree with `plan`; a lazy node gets its children when it first expands.
  void ModuleFills(std::vector<NodePlan> plan);

  pavline::TCVFrameParam OpenBlock(int kind, const char* formID, gui::TWinControl* panel = nullptr) const;
  bool Open(int kind, const char* formID, gui::TWinControl* panel = nullptr);
  bool Save(const char* formID, gui::TWinControl* panel = nullptr);
  pavline::TPVBaseFrame* Frame(const std::string& name) const;
  gui::TPanel* NewPanel(const std::string& name);

  TestHost host_;
  InProcessHostInterface hostInterface_;
  pavline::TFrameTreeManage* manager_ = nullptr;
  gui::TForm* form_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  RecordingModuleState& module_ = RecordingModule();
  std::vector<NodePlan> fill_;
  std::string formText_;  // keeps block texts alive
};

}  // namespace pvtest
