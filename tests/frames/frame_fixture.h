// A host with a form and a panel, a real database, the data module and a tree
// frame placed into the panel: the setting in which the frames' behaviours run.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "abi/records.h"
#include "data/untDM_PVFrame.h"
#include "frames/untPVBaseFrame.h"
#include "tests/support/in_process_host_interface.h"
#include "tests/support/tree_outline.h"
#include "gui/forms.h"
#include "tests/support/test_database.h"
#include "tests/support/test_host.h"

namespace pvtest {

// Builds nodes from lines "<two blanks per level><caption>[#<type code>]".
// A node carries a record with the type code ("T_NODE" when none is given);
// a caption starting with '!' gives a node without a record (the '!' is
// dropped); an empty caption (a line of blanks only) is a placeholder, also
// without a record.
// Record Param and ExecNo are the node's 1-based line number.
void AddOutline(gui::TTreeView& tree, const std::vector<std::string>& lines);

// The first node with this caption, in depth-first order; fails the test when none.
gui::TTreeNode* Node(const gui::TTreeView& tree, const std::string& caption);

// Live blocks on the shared heap: what node records and shared strings take.
struct HeapCount {
  std::size_t blocks;
  std::size_t bytes;
  friend bool operator==(const HeapCount&, const HeapCount&) = default;
};
HeapCount SharedHeap();
void PrintTo(const HeapCount& count, std::ostream* out);

class FrameTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Places a new frame of class F into the panel, with the module "REC" as the
  // owner of its tree.
  template <class F>
  F* PlaceFrame() {
    auto* frame = new F(&host_.Application());  // owned by the host's application object
    frame->SetParent(panel_);
    frame->TvCommon().SetHint("REC");
    frame_ = frame;
    return frame;
  }
  gui::TRzTreeView& Tree() const { return frame_->TvCommon(); }

  // Inserts a function and its menu assignment to `type`.
  void AddFunction(const std::string& fcID, const std::string& appID, int param, const std::string& fcType = "F",
                   const std::string& name = "", int index = 0, int imageIndex = 0, int validated = 0);
  void Assign(const std::string& fcID, const std::string& type, const std::string& caption, int index,
              int visible = -1, int imageIndex = -1, int isExecute = 0);

  // A press of `button` on the middle of the node's row, or on a row below the last.
  void PressOn(const gui::TTreeNode* node, gui::TMouseButton button = gui::mbRight);
  void PressBelowLastRow(gui::TMouseButton button = gui::mbRight);
  gui::THeadlessWidgetSet& WidgetSet();
  // Captions of the context menu's entries, "-" for a separator.
  std::vector<std::string> MenuCaptions() const;

  TestHost host_;
  InProcessHostInterface hostInterface_;
  std::unique_ptr<TestDatabase> db_;
  pavline::TDM_PVFrame* dataModule_ = nullptr;
  gui::TForm* form_ = nullptr;
  gui::TPanel* panel_ = nullptr;
  pavline::TPVBaseFrame* frame_ = nullptr;
  RecordingModuleState& module_ = RecordingModule();
  HeapCount heapAtStart_{};
};

std::string EngineParamName(const ::testing::TestParamInfo<Engine>& info);

// Both engines for suites that talk to the database; the PostgreSQL cases skip
// themselves when the test command started no server (or fail, when the run
// requires one: TestDatabase::EngineAvailable).
#define PVTEST_ON_BOTH_ENGINES(Suite)                                                                  \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(BuiltEngines()), \
                           EngineParamName)
#define PVTEST_ON_SQLITE(Suite) \
  INSTANTIATE_TEST_SUITE_P(SQLite, Suite, ::testing::Values(Engine::SQLite), EngineParamName)

}  // namespace pvtest
