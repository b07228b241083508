// A host process that loads libPavline.so with dlopen and drives it through
// its five exports only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "abi/records.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "tests/support/module_fill.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"
#include "tests/support/tree_outline.h"

namespace pvtest {

struct LibraryExports {
  pavline::TCVFuncProc LoadPavline;
  pavline::TCVFuncProc SavePavline;
  pavline::TCVFuncProc ExpandPavlineTree;
  pavline::TCVFuncProc GetPavlineTreeLevel;
  pavline::TCVFuncProc ClearPavlineTreeNode;
};

std::int32_t Call(pavline::TCVFuncProc entry, const pavline::TCVFrameParam& block);

class ExportsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::int32_t Load(int kind, const char* formID, void* panel);
  std::int32_t Save(const char* formID, void* panel);
  std::int32_t Expand(const char* level, void* control);
  std::int32_t Level(void* control);
  std::int32_t Clear(void* control);

  gui::TPanel* NewPanel(const std::string& name);
  // The tree view the library placed into `panel`.
  gui::TTreeView* TreeIn(gui::TWinControl* panel) const;
  gui::TComponent* Manager() const;
  // The module fills a three-level tree with records; "B" is filled lazily.
  void ConfigureDemoTree();

  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<TestHost> host_;
  std::unique_ptr<LoadedLibrary> library_;
  LibraryExports exports_{};
  gui::TForm* form_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  RecordingModuleState& module_ = RecordingModule();
  std::vector<NodePlan> demoTree_;  // what the module fills, set by ConfigureDemoTree
  size_t heapBlocksAtStart_ = 0;
};


}  // namespace pvtest
