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
#include "tests/support/engine_test.h"
#include "tests/support/tree_outline.h"
#include "tests/support/test_host.h"

namespace pvtest {

// The tree the module fills, as captions with their children; an empty list of
// children marked `lazy` gets a placeholder child and is filled on expansion.
struct NodePlan {
  NodePlan(std::string caption = {}, std::string typeID = {}, std::vector<NodePlan> children = {},
           bool lazy = false, bool expanded = false)
      : caption(std::move(caption)), typeID(std::move(typeID)), children(std::move(children)), lazy(lazy),
        expanded(expanded) {}

  std::string caption;
  std::string typeID;
  std::vector<NodePlan> children;
  bool lazy;
  bool expanded;  // the module leaves the node expanded
};

// Adds the nodes of `plan` under `parent` (roots when null) with a record per node.
void AddTree(gui::TTreeView& tree, gui::TTreeNode* parent, const std::vector<NodePlan>& plan);
// Finds a node by its captions from the root: {"B", "B2"}.
gui::TTreeNode* NodeAt(gui::TTreeView& tree, const std::vector<std::string>& path);
// Releases every record of the tree and removes its nodes.
void ReleaseTree(gui::TTreeView& tree);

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
  pavline::TFrameTreeManage* manager_ = nullptr;
  gui::TForm* form_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  RecordingModuleState& module_ = RecordingModule();
  std::vector<NodePlan> fill_;
  std::string formText_;  // keeps block texts alive
};

}  // namespace pvtest
