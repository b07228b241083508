// The demo module on a real database: it fills the three trees from its own
// table, fills placeholder nodes lazily, answers menu picks and double-clicks,
// refuses what it cannot trust, and logs every call with its slots decoded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kit/node_record.h"
#include "abi/records.h"
#include "gui/forms.h"
#include "gui/tree_view.h"
#include "abi/zivivodovu.h"
#include "abi/cvsharemem.h"
#include "modules/demo/demo_module.h"
#include "tests/support/engine_test.h"
#include "tests/support/test_host.h"

namespace {

using pavline::TPVTreeDataInfo;

// The record the library keeps for a node; a placeholder child has none, so callers check for null
// before reading fields.
const TPVTreeDataInfo* RecordOf(const gui::TTreeNode& node) { return pavline::NodeRecord(&node); }

// Reads the node's TypeID shared string; the node must have a record.
std::string TypeOf(const gui::TTreeNode& node) {
  return std::string(pavline::SharedStringView(RecordOf(node)->TypeID));
}

std::string ItemOf(const gui::TTreeNode& node) {
  return std::string(pavline::SharedStringView(RecordOf(node)->ItemID));
}

// With a null parent the walk starts at the tree's first top-level node, so the same helper lists
// roots and children.
std::vector<std::string> ChildCaptions(const gui::TTreeNode* parent, const gui::TTreeView& tree) {
  std::vector<std::string> captions;
  for (const gui::TTreeNode* node = parent != nullptr ? parent->getFirstChild() : tree.Items().GetFirstNode();
       node != nullptr; node = node->getNextSibling())
    captions.push_back(node->Text());
  return captions;
}

class DemoModule : public pvtest::EngineTest {
 protected:
  // Order matters: a skipped engine returns before anything loads, the schema runs before the
  // module is loaded, and the call log is cleared before the start count is read. The heap count
  // is taken last, after the tree is made, so TearDown compares against a baseline that already
  // includes the tree.
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    const std::filesystem::path schema = PAVLINE_SCHEMA_DIR;
    pvtest::RunSchemaFile(Connection(), schema / "demo.sql");
    pvtest::RunSchemaFile(Connection(), schema / "demo_module.sql");
    module_ = std::make_unique<pvtest::LoadedLibrary>(PVDEMO_MODULE);
    proc_ = module_->Symbol<pavline::TCVFuncProc>("CVFuncProc");
    log_ = module_->Symbol<pvdemo::TCallLogProc>(pvdemo::kCallLogSymbol);
    module_->Symbol<pvdemo::TClearCallLogProc>(pvdemo::kClearCallLogSymbol)();
    callsAtStart_ = CallCount();
    tree_ = new gui::TRzTreeView(&host_.Application());
    tree_->SetName("TvCommon");
    heapBlocksAtStart_ = CVShareLiveBlocks();
  }

  // Records are released before the nodes are cleared; the live-block check runs only when the
  // engine was not skipped, because no baseline was taken otherwise.
  void TearDown() override {
    // The library's part when it clears a tree: release every record.
    if (tree_ != nullptr) {
      pavline::ReleaseTreeRecords(*tree_);
      tree_->Items().Clear();
      if (!IsSkipped()) {
        EXPECT_EQ(CVShareLiveBlocks(), heapBlocksAtStart_);
      }
    }
    EngineTest::TearDown();
  }

  // Builds the host's parameter block from the value, object, text and application ID, then calls
  // the module's CVFuncProc through it. The tests treat an answer of 1 as done and 0 as refused.
  std::int32_t Call(pavline::TSlotInt value, void* object, const char* text, const char* appID = "DEMO") {
    const pavline::TCVFrameParam block = host_.Block(value, object, text, appID);
    return pavline::CallWithBlock(proc_, block);
  }
  std::size_t CallCount() const { return module_->Symbol<pvdemo::TCallCountProc>(pvdemo::kCallCountSymbol)(); }

  // A log line without its running number "#N ".
  static std::string WithoutNumber(const std::string& line) { return line.substr(line.find(' ') + 1); }

  // A fill passes the kind as the value, the tree as the object and no text.
  std::int32_t Fill(int kind) { return Call(kind, tree_, nullptr); }

  gui::TTreeNode* TopLevelNode(const std::string& caption) const {
    for (gui::TTreeNode* node = tree_->Items().GetFirstNode(); node != nullptr; node = node->getNextSibling())
      if (node->Text() == caption) return node;
    return nullptr;
  }

  // Drops one trailing newline, then keeps the text after the last remaining one. For example, "#1
  // a\n#2 b\n" gives "#2 b", and a log of a single line gives that whole line.
  std::string LastLogLine() const {
    std::string log = log_();
    if (!log.empty() && log.back() == '\n') log.pop_back();
    return log.substr(log.rfind('\n') == std::string::npos ? 0 : log.rfind('\n') + 1);
  }

  // The item's children in the module's table, in display order.
  std::vector<std::string> ItemChildren(const std::string& itemID) {
    pavline::TDBResult rows;
    Connection().Query("select caption from DEMO_TreeItems where parentID = '" + itemID + "' order by sortNo",
                       rows);
    std::vector<std::string> captions;
    for (std::size_t row = 0; row < rows.RowCount(); ++row) captions.emplace_back(rows.Cell(row, 0).text);
    return captions;
  }

  bool ItemIsLazy(const std::string& itemID) {
    // The table marks a lazy item with "-1" in its lazy column; any other value counts as not
    // lazy.
    return Database().Scalar("select lazy from DEMO_TreeItems where itemID = '" + itemID + "'") == "-1";
  }

  // Every node below `parent` against the table: records with the item's
  // type, lazy items with children behind one placeholder.
  void ExpectMatchesTable(const gui::TTreeNode* parent, int kind) {
    // Recurses through the whole subtree. A lazy item that has children must show exactly one
    // empty-captioned child with no data; any other item must show the table's children in sortNo
    // order, each checked in turn.
    for (const gui::TTreeNode* node = parent != nullptr ? parent->getFirstChild() : tree_->Items().GetFirstNode();
         node != nullptr; node = node->getNextSibling()) {
      SCOPED_TRACE(node->Text());
      ASSERT_NE(RecordOf(*node), nullptr);
      const std::string item = ItemOf(*node);
      EXPECT_EQ(TypeOf(*node), Database().Scalar("select typeID from DEMO_TreeItems where itemID = '" + item + "'"));
      EXPECT_EQ(RecordOf(*node)->ModValue, kind);
      EXPECT_EQ(std::to_string(RecordOf(*node)->Param),
                Database().Scalar("select param from DEMO_TreeItems where itemID = '" + item + "'"));
      const std::vector<std::string> children = ItemChildren(item);
      if (ItemIsLazy(item) && !children.empty()) {
        ASSERT_EQ(node->Count(), 1);
        EXPECT_EQ(node->getFirstChild()->Text(), "");
        EXPECT_EQ(node->getFirstChild()->Data(), nullptr);
      } else {
        EXPECT_EQ(ChildCaptions(node, *tree_), children);
        ExpectMatchesTable(node, kind);
      }
    }
  }

  pvtest::TestHost host_;
  std::unique_ptr<pvtest::LoadedLibrary> module_;
  pavline::TCVFuncProc proc_ = nullptr;
  pvdemo::TCallLogProc log_ = nullptr;
  // Deleted with the application object, so TearDown only clears its items and never deletes it.
  gui::TTreeView* tree_ = nullptr;  // owned by the host's application object
  // Live shared-heap blocks after SetUp; TearDown expects the count to return to this value.
  std::size_t heapBlocksAtStart_ = 0;
  // Calls made before the test body starts, so the test can count only its own calls.
  std::size_t callsAtStart_ = 0;
};

// Each kind must fill with at least three roots, matching the table's rows with an empty parentID,
// in sortNo order.
TEST_P(DemoModule, FillsEachTreeKindFromItsTableWithPlaceholdersForLazyItems) {
  for (const int kind : {110, 120, 130}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(Fill(kind), 1) << LastLogLine();
    pavline::TDBResult top;
    Connection().Query("select caption from DEMO_TreeItems where kind = " + std::to_string(kind) +
                           " and parentID = '' order by sortNo",
                       top);
    ASSERT_GE(top.RowCount(), 3u);
    std::vector<std::string> expected;
    for (std::size_t row = 0; row < top.RowCount(); ++row) expected.emplace_back(top.Cell(row, 0).text);
    EXPECT_EQ(ChildCaptions(nullptr, *tree_), expected);
    ExpectMatchesTable(nullptr, kind);
  }
}

TEST_P(DemoModule, AddsTheAuditStepsTheLibraryPrunes) {
  ASSERT_EQ(Fill(130), 1);
  const gui::TTreeNode* risk = TopLevelNode("风险评估程序");
  ASSERT_NE(risk, nullptr);
  ASSERT_GE(risk->Count(), 1);
  // The first child of this group carries the audit-step type that the module adds during the
  // fill.
  EXPECT_EQ(TypeOf(*risk->getFirstChild()), pvdemo::kAuditStepType);
}

TEST_P(DemoModule, FillsAPlaceholderNodeOnceWithTheItemsChildren) {
  ASSERT_EQ(Fill(110), 1);
  gui::TTreeNode* reports = TopLevelNode("财务报表查询");
  ASSERT_NE(reports, nullptr);
  const std::size_t blocksBefore = CVShareLiveBlocks();

  // The text "1" asks for a lazy fill of the node, given its own Param. The new children carry
  // "Q2" in ModText1 and take new heap blocks.
  ASSERT_EQ(Call(RecordOf(*reports)->Param, reports, "1"), 1) << LastLogLine();
  EXPECT_EQ(ChildCaptions(reports, *tree_), (std::vector<std::string>{"资产负债表", "利润表", "现金流量表"}));
  for (const gui::TTreeNode* child = reports->getFirstChild(); child; child = child->getNextSibling())
    EXPECT_EQ(pavline::SharedStringView(RecordOf(*child)->ModText1), "Q2");
  EXPECT_GT(CVShareLiveBlocks(), blocksBefore);

  // Called again (the library calls while the first child stays empty): nothing doubles.
  const std::size_t blocksAfterFill = CVShareLiveBlocks();
  // A second lazy fill of the same node must neither add children nor allocate blocks, and the
  // tree must stay consistent.
  ASSERT_EQ(Call(RecordOf(*reports)->Param, reports, "1"), 1);
  EXPECT_EQ(reports->Count(), 3);
  EXPECT_EQ(CVShareLiveBlocks(), blocksAfterFill);
  EXPECT_TRUE(tree_->Items().ConsistencyCheck()) << tree_->Items().ConsistencyError();
}

// A large tree keeps each type and each parent's item ID once: siblings'
// records hold one shared string for their type and for their parent's ID.
TEST_P(DemoModule, SiblingsShareTheirTypeAndTheirParentsItemID) {
  ASSERT_EQ(Fill(120), 1);
  const gui::TTreeNode* bank = TopLevelNode("1002 银行存款");
  ASSERT_NE(bank, nullptr);
  ASSERT_EQ(bank->Count(), 2);
  const pavline::TPVTreeDataInfo* first = RecordOf(*bank->Item(0));
  const pavline::TPVTreeDataInfo* second = RecordOf(*bank->Item(1));
  EXPECT_EQ(pavline::SharedStringView(first->TypeID), "DEMO_SUBJECT_ITEM");
  EXPECT_EQ(first->TypeID, second->TypeID);
  EXPECT_EQ(pavline::SharedStringView(first->ModText1), "S1002");
  EXPECT_EQ(first->ModText1, RecordOf(*bank)->ItemID);
  EXPECT_EQ(second->ModText1, RecordOf(*bank)->ItemID);
  // Three references: the parent's own ItemID plus the ModText1 of each of its two children.
  EXPECT_EQ(pavline::SharedStringRefCount(RecordOf(*bank)->ItemID), 3);
  // Items of different types keep their own.
  EXPECT_NE(RecordOf(*bank)->TypeID, first->TypeID);
}

TEST_P(DemoModule, RefillingATreeReleasesTheRecordsOfItsFormerNodes) {
  ASSERT_EQ(Fill(120), 1);
  const std::size_t blocksAfterFirstFill = CVShareLiveBlocks();
  const int nodes = tree_->Items().Count();
  // Filling the same kind again must give the same node count and free every block the first fill
  // took.
  ASSERT_EQ(Fill(120), 1);
  EXPECT_EQ(tree_->Items().Count(), nodes);
  EXPECT_EQ(CVShareLiveBlocks(), blocksAfterFirstFill);
}

TEST_P(DemoModule, AnswersMenuPicksAndDoubleClicksAndLogsEverySlot) {
  ASSERT_EQ(Fill(110), 1);
  gui::TTreeNode* reports = TopLevelNode("财务报表查询");
  // A lazy fill first, so the first child of reports is a real node with a record that the menu
  // and double-click calls can use.
  ASSERT_EQ(Call(11002, reports, "1"), 1);
  gui::TTreeNode* balanceSheet = reports->getFirstChild();

  ASSERT_EQ(Call(1101, balanceSheet, "2"), 1);
  EXPECT_EQ(WithoutNumber(LastLogLine()),
            "menu -> 1 | 0: class TTestHostHintWindow | 1: TApplication \"\" | 2: TScreen \"\" | 3: \"DEMO\" | "
            "4: 1101 | 5: TTreeNode 001002 \"资产负债表\" | 6: \"2\" | ran function 打开查询 (1101) on \"资产负债表\"");

  // The text "0@&@" followed by a number is read as a double-click, and a negative execute number
  // such as -7 is accepted.
  ASSERT_EQ(Call(1101, balanceSheet, "0@&@-7"), 1);
  EXPECT_TRUE(WithoutNumber(LastLogLine()).starts_with("dblclick -> 1 |")) << LastLogLine();
  EXPECT_NE(LastLogLine().find("| 6: \"0@&@-7\" | ran function 打开查询 (1101) on \"资产负债表\", execute number -7"),
            std::string::npos)
      << LastLogLine();
  // Four calls: the fill, the lazy fill, the menu pick and the double-click. The log was cleared
  // in SetUp, so it holds exactly four lines.
  EXPECT_EQ(CallCount() - callsAtStart_, 4u);
  const std::string log = log_();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
}

TEST_P(DemoModule, RefusesWhatItCannotTrustAndChangesNothing) {
  ASSERT_EQ(Fill(110), 1);
  gui::TTreeNode* reports = TopLevelNode("财务报表查询");
  gui::TTreeNode* common = TopLevelNode("常用查询");
  ASSERT_NE(reports, nullptr);

  // A tree the module never filled, with a node that looks like a lazy one.
  auto* strangerTree = new gui::TTreeView(&host_.Application());
  gui::TTreeNode* stranger = strangerTree->Items().Add(nullptr, "stranger");
  strangerTree->Items().AddChild(stranger, "");
  auto* panel = new gui::TPanel(&host_.Application());
  // A zeroed buffer that is neither a tree nor a node, passed where the module expects one of
  // them.
  alignas(16) unsigned char foreign[64] = {};
  // Reports was not expanded in this test, so its first child is still the record-less
  // placeholder.
  gui::TTreeNode* placeholder = reports->getFirstChild();

  const struct {
    const char* what;
    pavline::TSlotInt value;
    void* object;
    const char* text;
  } cases[] = {
      {"fill into null", 110, nullptr, nullptr},
      {"fill into a foreign pointer", 110, foreign, nullptr},
      {"fill into a panel", 110, panel, nullptr},
      {"fill of an unknown kind", 999, tree_, nullptr},
      {"lazy fill of another tree's node", 0, stranger, "1"},
      {"lazy fill of a node without record", 0, placeholder, "1"},
      {"lazy fill of a foreign pointer", 0, foreign, "1"},
      {"menu pick without node", 1101, nullptr, "2"},
      {"double-click without number", 1101, common, "0@&@"},
      {"double-click with a malformed number", 1101, common, "0@&@12x"},
      {"unknown operation code", 0, common, "7"},
  };
  const int nodes = tree_->Items().Count();
  const std::size_t blocks = CVShareLiveBlocks();
  // Every case must answer 0, log a refusal, and leave both trees' node counts and the heap's
  // block count unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Call(c.value, c.object, c.text), 0);
    EXPECT_NE(LastLogLine().find("-> 0 |"), std::string::npos) << LastLogLine();
    EXPECT_NE(LastLogLine().find("refused: "), std::string::npos) << LastLogLine();
    EXPECT_EQ(tree_->Items().Count(), nodes);
    EXPECT_EQ(strangerTree->Items().Count(), 2);
    EXPECT_EQ(CVShareLiveBlocks(), blocks);
  }
  // These two are deleted here by the test itself; tree_ is not.
  delete strangerTree;
  delete panel;
}

TEST_P(DemoModule, RefusesToFillWithoutTheHostsConnection) {
  // With the host's connection released, a fill must be refused and add no nodes.
  ZIVIReleaseConnection();
  EXPECT_EQ(Fill(110), 0);
  EXPECT_NE(LastLogLine().find("refused: the host has no database connection"), std::string::npos) << LastLogLine();
  EXPECT_EQ(tree_->Items().Count(), 0);
}

// Runs every DemoModule test once for each database engine.
PVTEST_ALL_ENGINES(DemoModule);

}  // namespace
