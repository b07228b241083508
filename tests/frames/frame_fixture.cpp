/*
 * Provides the helpers and per-test lifecycle for the frame tests. AddOutline turns text lines
 * into tree nodes, putting a record allocated on the shared heap on each captioned node, and Node
 * finds a node by its caption. FrameTest::SetUp skips when the engine is unavailable, then opens
 * the database, installs the host objects, registers the recording module under two IDs and
 * creates the data module before any frame. It also builds a form holding a named panel and
 * finally snapshots the shared heap. TearDown clears and deletes every frame the application owns,
 * checks the heap is back at that snapshot, and only then deletes the form, the data module and
 * the database.
 */
#include "tests/frames/frame_fixture.h"

#include <ostream>

#include "boundary/host_environment.h"
#include "gui/application.h"
#include "abi/cvsharemem.h"
#include "tests/support/config_rows.h"

namespace pvtest {
namespace {

// Screen offsets of the form and of the panel inside it; a popup's expected screen point is their
// sum plus the mouse position within the tree, for example 100 + 8 + 40 across.
constexpr int kFormLeft = 100;
constexpr int kFormTop = 40;
constexpr int kPanelLeft = 8;
constexpr int kPanelTop = 16;

}  // namespace

void AddOutline(gui::TTreeView& tree, const std::vector<std::string>& lines) {
  // "!caption" builds a node without a record, "caption#TYPE" one of that type.
  BuildOutline(tree.Items(), lines, [](gui::TTreeNode& node, const std::string& line, int lineNumber) {
    std::string caption = line;
    std::string type = "T_NODE";
    // Splits at the first '#', so "Q#O'Brien's" gives caption "Q" and type "O'Brien's"; any later
    // '#' stays part of the type.
    if (const std::size_t hash = caption.find('#'); hash != std::string::npos) {
      type = caption.substr(hash + 1);
      caption.resize(hash);
    }
    // Only a non-empty caption not starting with '!' gets a record; for "!C" the '!' is erased so
    // the node shows "C", and an empty caption stays empty and recordless.
    const bool withRecord = !caption.empty() && caption.front() != '!';
    if (!withRecord && !caption.empty()) caption.erase(0, 1);
    node.SetText(caption);
    if (!withRecord) return;
    // The record lives on the shared heap that TearDown compares, so a tree the fixture does not
    // tear down must have its records released by the test itself.
    pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
    pavline::SharedStringAssign(record->ItemID, caption);
    pavline::SharedStringAssign(record->TypeID, type);
    // Both numbers start as the line number, so the third line gets Param and ExecNo 3; tests
    // overwrite them where the value matters.
    record->Param = lineNumber;
    record->ExecNo = lineNumber;
    node.SetData(record);
  });
}

// Follows GetNext from the first node, so a repeated caption always yields its first occurrence; a
// missing one records a non-fatal failure and the caller gets null.
gui::TTreeNode* Node(const gui::TTreeView& tree, const std::string& caption) {
  for (gui::TTreeNode* node = tree.Items().GetFirstNode(); node != nullptr; node = node->GetNext())
    if (node->Text() == caption) return node;
  ADD_FAILURE() << "no node " << caption;
  return nullptr;
}

// Pairs the live block count with the live byte count, so equality needs both to match.
HeapCount SharedHeap() { return {CVShareLiveBlocks(), CVShareLiveBytes()}; }

// Lets gtest print a HeapCount in a failed comparison as "blocks / bytes".
void PrintTo(const HeapCount& count, std::ostream* out) {
  *out << count.blocks << " blocks / " << count.bytes << " bytes";
}

// Names each parameterised instance after its engine.
std::string EngineParamName(const ::testing::TestParamInfo<Engine>& info) { return EngineName(info.param); }

void FrameTest::SetUp() {
  // Skipping here leaves db_ null, which is what makes TearDown return at once.
  if (!TestDatabase::EngineAvailable(GetParam()))
    GTEST_SKIP() << "no PostgreSQL server for this run (PAVLINE_PG_URI)";
  db_ = std::make_unique<TestDatabase>(GetParam());
  pavline::InstallHostObjects(host_.Block());
  // The recording module is reached through a shared accessor, so its recorded calls and settings
  // are cleared before the modules are registered.
  module_.Reset();
  // Both IDs lead to the same recording module; tests tell calls apart by the appID each call
  // records.
  host_.Modules().Register("VERO", PVTEST_RECORDING_MODULE);
  host_.Modules().Register("MOD2", PVTEST_RECORDING_MODULE);
  // As the manager does: the data module exists before any frame.
  dataModule_ = new pavline::TDM_PVFrame(&host_.Application());
  pavline::SetDM_PVFrame(dataModule_);

  form_ = new gui::TForm(&host_.Application());
  form_->SetBounds(kFormLeft, kFormTop, 400, 600);
  panel_ = new gui::TPanel(form_);
  panel_->SetParent(form_);
  panel_->SetName("Panel1");
  panel_->SetBounds(kPanelLeft, kPanelTop, 300, 500);
  // Taken after all setup, so only allocations made during the test body count against TearDown's
  // check.
  heapAtStart_ = SharedHeap();
}

void FrameTest::TearDown() {
  if (!db_) return;
  module_.Reset();
  gui::TApplication& application = host_.Application();
  // Walks from the last index down so that removals from the component list during deletion cannot
  // skip a frame.
  for (int index = application.ComponentCount() - 1; index >= 0; --index) {
    if (auto* frame = dynamic_cast<pavline::TPVBaseFrame*>(application.Components(index))) {
      // Nodes are cleared first so their records are released before the heap comparison below.
      pavline::ClearNodes(*frame);
      delete frame;
    }
  }
  // Every record a test put into a tree went when its tree was cleared.
  EXPECT_EQ(SharedHeap(), heapAtStart_);
  delete form_;
  // The data module goes after every frame and the form; the next check then confirms no data
  // module stays registered.
  delete dataModule_;
  EXPECT_EQ(pavline::DM_PVFrame(), nullptr);
  // The database closes last, after every frame that could query it is gone.
  db_.reset();
}

// Only forwards its arguments in the row order InsertFunction takes, with appID and param moved to
// the end.
void FrameTest::AddFunction(const std::string& fcID, const std::string& appID, int param, const std::string& fcType,
                            const std::string& name, int index, int imageIndex, int validated) {
  InsertFunction(*db_, {fcID, fcType, name, index, imageIndex, validated, appID, param});
}

void FrameTest::Assign(const std::string& fcID, const std::string& type, const std::string& caption, int index,
                       int visible, int imageIndex, int isExecute) {
  InsertAssignment(*db_, {fcID, type, caption, index, visible, imageIndex, isExecute});
}

// Aims at x 30 and the vertical middle of the node's row; a node without a row gives a negative
// top, which fails the test and returns without pressing.
void FrameTest::PressOn(const gui::TTreeNode* node, gui::TMouseButton button) {
  const int top = Tree().RowTop(node);
  ASSERT_GE(top, 0) << "the node has no row";
  Tree().MouseDown(button, {}, 30, top + Tree().RowHeight() / 2);
}

void FrameTest::PressBelowLastRow(gui::TMouseButton button) {
  // Aims 3 pixels past the end of the visible rows, for example 5 rows of 18 pixels gives y 93,
  // where no node lies.
  Tree().MouseDown(button, {}, 30, Tree().VisibleRowCount() * Tree().RowHeight() + 3);
}

gui::THeadlessWidgetSet& FrameTest::WidgetSet() { return *host_.Application().HeadlessWidgetSet(); }

// Reads frame_'s popup menu, so PlaceFrame must have run first; a separator is listed as "-"
// whatever its caption.
std::vector<std::string> FrameTest::MenuCaptions() const {
  std::vector<std::string> captions;
  const gui::TTBPopupMenu& menu = frame_->TBPopMenu();
  for (int index = 0; index < menu.Count(); ++index)
    captions.push_back(menu.Items(index)->IsSeparator() ? "-" : menu.Items(index)->Caption());
  return captions;
}

}  // namespace pvtest
