// The audit-function tree's branch of validated functions, and the pruning of
// its step nodes.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frames/untPVFrame_AuditFunc.h"
#include "tests/frames/frame_fixture.h"

namespace pvtest {
namespace {

using ::testing::HasSubstr;

// Copies a string field of a record on the shared heap into a std::string, so record fields can be
// compared with literals.
std::string RecordText(const char* field) { return std::string(pavline::SharedStringView(field)); }

// Places an audit-function frame and seeds one node type with its name and six functions. Only
// three of them pass the branch's filter: validated with -1, and a type that matches the code as a
// like-prefix.
class AuditFuncBranchTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    frame_ = PlaceFrame<pavline::TPVFrame_AuditFunc>();
    // The branch node's caption is the ntiTypeName of the type code. Without such a row the
    // caption is empty, as the unknown-type case below shows.
    db_->Exec("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values ('PV_VERO_GHSJFF', '审计方法')");
    // Listed: validated, type beginning with the code ('_' matches any character).
    AddFunction("F3", "REC", 0, "PV_VERO_GHSJFF", "Third", 30, 5, -1);
    // Inserted out of order on purpose: the branch sorts by the sixth argument (30, 10, 20), so
    // the children come out First, Second, Third.
    AddFunction("F1", "REC", 0, "PV_VERO_GHSJFF_SUB", "First", 10, 2, -1);
    // Matches only because each '_' in the code is a like wildcard, so 'X' stands in for it.
    AddFunction("F2", "REC", 0, "PVXVEROXGHSJFF", "Second", 20, 7, -1);
    // Not listed: not validated (0 and 1), or another type.
    AddFunction("F4", "REC", 0, "PV_VERO_GHSJFF", "Unvalidated", 5, 0, 0);
    AddFunction("F5", "REC", 0, "PV_VERO_GHSJFF", "Odd flag", 6, 0, 1);
    AddFunction("F6", "REC", 0, "OTHER", "Other", 1, 0, -1);
  }

  // The default is the library's own audit code. The bool is the library's answer, true when the
  // branch was built in full.
  bool AddBranch(std::string_view typeCode = pavline::kAuditFuncTypeCode) {
    return pavline::AddAuditFuncBranch(frame_, &Tree(), typeCode);
  }
};

TEST_P(AuditFuncBranchTest, AppendsTheBranchAfterTheLastTopLevelNodeWithOneChildPerFunction) {
  AddOutline(Tree(), {"A", "  A1", "B", "  B1"});
  ASSERT_TRUE(AddBranch());
  // The branch goes after B as a third root. Its children follow the function order, not the
  // insertion order.
  EXPECT_EQ(NestedOutline(Tree()), "A(A1) B(B1) 审计方法(First Second Third)");

  gui::TTreeNode* branch = Tree().Items().GetFirstNode()->getNextSibling()->getNextSibling();
  // Only the children carry records, so the branch node itself has no data and no image.
  EXPECT_EQ(branch->Data(), nullptr);
  EXPECT_EQ(branch->ImageIndex(), -1);
  struct Child {
    const char* id;
    const char* type;
    int image;
  };
  // Each child's image comes from the function's seventh argument: F1 gives 2, F2 gives 7 and F3
  // gives 5. The selected image is the same.
  const Child expected[] = {{"F1", "PV_VERO_GHSJFF_SUB", 2}, {"F2", "PVXVEROXGHSJFF", 7}, {"F3", "PV_VERO_GHSJFF", 5}};
  ASSERT_EQ(branch->Count(), 3);
  for (int index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    const gui::TTreeNode* child = branch->Item(index);
    EXPECT_EQ(child->ImageIndex(), expected[index].image);
    EXPECT_EQ(child->SelectedIndex(), expected[index].image);
    const auto* record = static_cast<const pavline::TPVTreeDataInfo*>(child->Data());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(RecordText(record->ItemID), expected[index].id);
    EXPECT_EQ(RecordText(record->TypeID), expected[index].type);
    // A branch record carries only ItemID and TypeID; every module field stays null or zero.
    EXPECT_EQ(record->ModText1, nullptr);
    EXPECT_EQ(record->ModText2, nullptr);
    EXPECT_EQ(record->ModText3, nullptr);
    EXPECT_EQ(record->ModValue, 0);
    EXPECT_EQ(record->ExecNo, 0);
    EXPECT_EQ(record->Param, 0);
  }
}

TEST_P(AuditFuncBranchTest, EdgeCasesOfTypeAndFunctions) {
  struct Case {
    const char* name;
    std::vector<std::string> tree;
    const char* typeCode;
    const char* outline;
  };
  // U1's type has no CV_PVNodeTypeInfo row. It serves the unknown-type case, which gets a blank
  // caption but still lists the child.
  db_->Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcValidated) values "
            "('U1', 'UNKNOWN_T', 'Unknown child', 1, -1)");
  const Case cases[] = {
      {"empty tree: the branch is the only root", {}, "PV_VERO_GHSJFF", "审计方法(First Second Third)"},
      {"unknown type: empty caption, children still", {"A"}, "UNKNOWN_T", "A <>(Unknown child)"},
      {"no validated function: no children", {"A"}, "NOTHING", "A <>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Releases the previous case's nodes and records, so each case starts from an empty tree.
    pavline::ClearNodes(*frame_);
    AddOutline(Tree(), c.tree);
    // An empty caption or an empty branch is not a failure.
    EXPECT_TRUE(AddBranch(c.typeCode));
    EXPECT_EQ(NestedOutline(Tree()), c.outline);
  }
  // Every call appends a branch of its own.
  EXPECT_TRUE(AddBranch());
  // Builds on the last case's tree "A <>", so the new branch lands third rather than replacing the
  // empty one.
  EXPECT_EQ(NestedOutline(Tree()), "A <> 审计方法(First Second Third)");
}

TEST_P(AuditFuncBranchTest, ATypeCodeWithAQuoteReachesTheDatabaseDoubled) {
  db_->Exec("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values ('it''s', 'Quoted type')");
  db_->Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcValidated) values "
            "('Q1', 'it''s here', 'Quoted child', 1, -1)");
  EXPECT_TRUE(AddBranch("it's"));
  EXPECT_EQ(NestedOutline(Tree()), "Quoted type(Quoted child)");
  // The quote is doubled in the SQL text, and the trailing % makes the code a prefix pattern.
  EXPECT_THAT(frame_->BaseQry().SQL(), HasSubstr("like 'it''s%' order by"));
}

// PostgreSQL's typed columns cannot hold a value that cannot be read.
class AuditFuncBranchOnSQLiteTest : public AuditFuncBranchTest {};

// F7 sorts at index 15, between First (10) and Second (20). Its image column holds text, which
// cannot be read as a number, so the build stops there with false. First, added before it, stays.
TEST_P(AuditFuncBranchOnSQLiteTest, ARowThatCannotBeReadEndsTheBranchAfterTheChildrenBeforeIt) {
  AddFunction("F7", "REC", 0, "PV_VERO_GHSJFF", "Unreadable", 15, 0, -1);  // between First and Second
  db_->Exec("update CV_PVFuncList set fcImageIndex = 'wide' where fcID = 'F7'");
  AddOutline(Tree(), {"A"});
  EXPECT_FALSE(AddBranch());
  EXPECT_EQ(NestedOutline(Tree()), "A 审计方法(First)");
}

TEST_P(AuditFuncBranchTest, AMissingFrameTreeOrTableChangesNothing) {
  AddOutline(Tree(), {"A"});
  // A null frame, a null tree and a dropped function table each answer false and leave the
  // existing tree untouched.
  EXPECT_FALSE(pavline::AddAuditFuncBranch(nullptr, &Tree(), pavline::kAuditFuncTypeCode));
  EXPECT_FALSE(pavline::AddAuditFuncBranch(frame_, nullptr, pavline::kAuditFuncTypeCode));
  db_->Exec("drop table CV_PVFuncList");
  EXPECT_FALSE(AddBranch());
  EXPECT_EQ(NestedOutline(Tree()), "A");
}

TEST_P(AuditFuncBranchTest, BranchChildrenUseTheirFunctionTypeForMenusAndDoubleClicks) {
  // F_RUN belongs to module MOD2. Assign binds it as a menu entry of the type that First carries.
  AddFunction("F_RUN", "MOD2", 17);
  Assign("F_RUN", "PV_VERO_GHSJFF_SUB", "Run it", 1, -1, -1, -1);
  ASSERT_TRUE(AddBranch());
  gui::TTreeNode* first = Node(Tree(), "First");
  // The branch is the only root here; expanding it shows First's row so that it can be pressed.
  Tree().Items().GetFirstNode()->Expand();
  PressOn(first);
  ASSERT_EQ(frame_->TBPopMenu().Count(), 1);
  EXPECT_EQ(frame_->TBPopMenu().Items(0)->Caption(), "Run it");
  Tree().DblClick();
  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_EQ(module_.calls[0].appID, "MOD2");
  // The appended number is the record's ExecNo, which the branch leaves at 0.
  EXPECT_EQ(module_.calls[0].text, "0@&@0");

  // The branch node has no record: it opens no menu.
  PressOn(Tree().Items().GetFirstNode());
  // The popup count stays at the one shown for First.
  EXPECT_EQ(WidgetSet().PopupCount(), 1);
}

// The sibling fixture below runs on SQLite only, because only SQLite stores the unreadable value
// it needs.
PVTEST_ON_BOTH_ENGINES(AuditFuncBranchTest);
PVTEST_ON_SQLITE(AuditFuncBranchOnSQLiteTest);

// ---- Pruning ------------------------------------------------------------------------

using StepNodeTest = FrameTest;

// In the outline, "#TYPE" gives a node a record of that type and "!" gives it none. The type must
// equal the step code exactly: case and a trailing blank both matter. Deep goes with Deep1 and
// Deep2, while B1a above it stays.
TEST_P(StepNodeTest, RemovesStepNodesWithTheirSubtreesAndReleasesTheirRecords) {
  PlaceFrame<pavline::TPVFrame_AuditFunc>();
  // Counted before any record exists. Matching afterwards proves that both the removed records and
  // the kept ones are released.
  const HeapCount before = SharedHeap();
  AddOutline(Tree(), {
                         "A",
                         "  S1#PV_VERO_ASLSTEP",    // nested step nodes: both go in one call
                         "    S1a",
                         "    S2#PV_VERO_ASLSTEP",
                         "      S2a",
                         "  A2#pv_vero_aslstep",    // letter case differs: stays
                         "  !A3",                   // no record: stays
                         "B",
                         "  B1",
                         "    B1a",
                         "      Deep#PV_VERO_ASLSTEP",
                         "        Deep1",
                         "          Deep2",
                         "C#PV_VERO_ASLSTEP ",      // a trailing blank: not the code
                         "D#PV_VERO_ASLSTEP",
                     });
  // Returns true when a tree was given, whether or not anything was removed.
  EXPECT_TRUE(pavline::RemoveStepNodes(&Tree()));
  EXPECT_EQ(NestedOutline(Tree()), "A(A2 A3) B(B1(B1a)) C");
  EXPECT_TRUE(Tree().Items().ConsistencyCheck()) << Tree().Items().ConsistencyError();

  // What stays keeps its records; clearing them returns the heap to where it was.
  EXPECT_NE(Node(Tree(), "A2")->Data(), nullptr);
  pavline::ClearNodes(*frame_);
  EXPECT_EQ(SharedHeap(), before);
}

TEST_P(StepNodeTest, AnswersTrueOnTreesWithoutStepNodesAndFalseWithoutATree) {
  PlaceFrame<pavline::TPVFrame_AuditFunc>();
  EXPECT_TRUE(pavline::RemoveStepNodes(&Tree()));
  AddOutline(Tree(), {"A", "  A1", "!B"});
  EXPECT_TRUE(pavline::RemoveStepNodes(&Tree()));
  EXPECT_EQ(NestedOutline(Tree()), "A(A1) B");
  EXPECT_FALSE(pavline::RemoveStepNodes(nullptr));
}

TEST_P(StepNodeTest, ASelectedStepNodeLeavesTheTreeWithoutSelection) {
  PlaceFrame<pavline::TPVFrame_AuditFunc>();
  AddOutline(Tree(), {"A", "S#PV_VERO_ASLSTEP", "  S1"});
  // The selection sits inside the step node's subtree, so removing the subtree leaves nothing
  // selected.
  Tree().SetSelected(Node(Tree(), "S1"));
  EXPECT_TRUE(pavline::RemoveStepNodes(&Tree()));
  EXPECT_EQ(Tree().Selected(), nullptr);
  EXPECT_EQ(NestedOutline(Tree()), "A");
}

// Of 600 roots, the 400 with i%3 != 1 are step nodes, which leaves 200. Children exist for i%5 ==
// 0 and are step nodes when i is even. A child stays only under a kept odd parent, which holds for
// i = 25, 55, … 595: 20 children, 220 nodes in all.
TEST_P(StepNodeTest, ManyStepNodesAmongOneLongSiblingListAllGoWithTheirRecords) {
  PlaceFrame<pavline::TPVFrame_AuditFunc>();
  const HeapCount before = SharedHeap();
  std::vector<std::string> lines;
  std::string expected;
  for (int i = 0; i < 600; ++i) {
    const std::string name = "N" + std::to_string(i);
    const bool step = i % 3 != 1;
    lines.push_back(name + (step ? "#PV_VERO_ASLSTEP" : ""));
    // Children of removed roots go with their parent whatever their own type.
    if (i % 5 == 0) lines.push_back("  " + name + "c" + (i % 2 == 0 ? "#PV_VERO_ASLSTEP" : ""));
    if (step) continue;
    expected += (expected.empty() ? "" : " ") + name;
    if (i % 5 == 0 && i % 2 != 0) expected += "(" + name + "c)";
  }
  AddOutline(Tree(), lines);
  EXPECT_TRUE(pavline::RemoveStepNodes(&Tree()));
  EXPECT_EQ(NestedOutline(Tree()), expected);
  EXPECT_EQ(Tree().Items().Count(), 200 + 20);
  EXPECT_TRUE(Tree().Items().ConsistencyCheck()) << Tree().Items().ConsistencyError();
  pavline::ClearNodes(*frame_);
  EXPECT_EQ(SharedHeap(), before);
}

// The pruning needs no database query, so one engine suffices.
PVTEST_ON_SQLITE(StepNodeTest);

}  // namespace
}  // namespace pvtest
