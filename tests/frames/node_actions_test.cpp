// Double-click and lazy expansion: each ends in one call of the module that
// handles the node, whatever that call then does.
#include <gmock/gmock.h>

#include "frames/untPVFrame_SubjectTree.h"
#include "tests/frames/frame_fixture.h"

namespace pvtest {
namespace {

using ::testing::HasSubstr;

class DoubleClickTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    PlaceFrame<pavline::TPVFrame_SubjectTree>();
    AddOutline(Tree(), {"Exec#T_EXEC", "Plain#T_PLAIN", "!Bare", "Orphan#T_ORPHAN"});
    AddFunction("F_RUN", "MOD2", 31);
    AddFunction("F_MENU", "REC", 8);
    Assign("F_MENU", "T_EXEC", "Menu only", 1);
    Assign("F_RUN", "T_EXEC", "Run", 2, -1, -1, -1);
    Assign("F_MENU", "T_PLAIN", "Menu only", 1);
    Assign("F_GONE", "T_ORPHAN", "Gone", 1, -1, -1, -1);  // an execute assignment without its function
  }

  // Sets the record's numbers of a node the outline built.
  void SetNumbers(const std::string& caption, std::int32_t execNo, std::int32_t param) {
    auto* record = static_cast<pavline::TPVTreeDataInfo*>(Node(Tree(), caption)->Data());
    record->ExecNo = execNo;
    record->Param = param;
  }
};

struct DoubleClickCase {
  const char* node;
  std::int32_t execNo;
  std::int32_t param;
  const char* appID;
  std::int32_t value;
  const char* text;
};

TEST_P(DoubleClickTest, CallsTheExecuteFunctionsModuleOrVeroWithTheNodesNumber) {
  const DoubleClickCase cases[] = {
      {"Exec", 12, 99, "MOD2", 31, "0@&@12"},   // the type's execute function decides
      {"Exec", -7, 99, "MOD2", 31, "0@&@-7"},   // a negative number keeps its sign
      {"Plain", 42, 5, "VERO", 5, "0@&@42"},    // no execute function: VERO with Param
      {"Plain", 0, -3, "VERO", -3, "0@&@0"},
      {"Bare", 0, 0, "VERO", 0, "0@&@0"},       // no record: empty type, zeros
  };
  for (const DoubleClickCase& c : cases) {
    SCOPED_TRACE(std::string(c.node) + " " + c.text);
    module_.Reset();
    if (std::string(c.node) != "Bare") SetNumbers(c.node, c.execNo, c.param);
    gui::TTreeNode* node = Node(Tree(), c.node);
    Tree().SetSelected(node);
    Tree().DblClick();
    ASSERT_EQ(module_.calls.size(), 1u);
    const RecordedCall& call = module_.calls[0];
    EXPECT_EQ(call.appID, c.appID);
    EXPECT_EQ(call.value, c.value);
    EXPECT_EQ(call.object, node);
    EXPECT_EQ(call.text, c.text);
    EXPECT_EQ(call.application, &host_.Application());
    EXPECT_EQ(call.screen, &host_.Screen());
    EXPECT_EQ(call.hintWinClass, host_.HintWindowClass());
  }
  // The node without a record asked with an empty quoted type code.
  EXPECT_THAT(frame_->BaseQry().SQL(), HasSubstr("where a.ntiTypeID = '' and a.IsExecute = -1"));
}

TEST_P(DoubleClickTest, AnExecuteAssignmentWithoutItsFunctionAsksForAnEmptyModule) {
  Tree().SetSelected(Node(Tree(), "Orphan"));
  host_.Modules().ClearLookups();
  Tree().DblClick();
  // The empty application ID reaches the host as a null ID; nothing answers it.
  ASSERT_EQ(host_.Modules().Lookups().size(), 1u);
  EXPECT_TRUE(host_.Modules().Lookups()[0].appIDIsNull);
  EXPECT_TRUE(module_.calls.empty());
}

TEST_P(DoubleClickTest, WithoutSelectionOrWithAFailingQueryNothingIsCalled) {
  Tree().DblClick();
  EXPECT_TRUE(module_.calls.empty());

  Tree().SetSelected(Node(Tree(), "Exec"));
  db_->Exec("drop table CV_PVFuncList");
  Tree().DblClick();
  EXPECT_TRUE(module_.calls.empty());
}

TEST_P(DoubleClickTest, ATypeCodeWithAQuoteReachesTheDatabaseDoubled) {
  AddOutline(Tree(), {"Q#it's"});
  Assign("F_RUN", "it's", "Run", 1, -1, -1, -1);
  Tree().SetSelected(Node(Tree(), "Q"));
  Tree().DblClick();
  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_EQ(module_.calls[0].appID, "MOD2");
}

PVTEST_ON_BOTH_ENGINES(DoubleClickTest);

// ---- Lazy expansion -------------------------------------------------------------------

class ExpansionTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    PlaceFrame<pavline::TPVFrame_SubjectTree>();
    // Lazy has a placeholder child; Filled a captioned one; Leaf none; NoRecord
    // a placeholder but no record.
    AddOutline(Tree(), {"Lazy", "  ", "Filled", "  F1", "Leaf", "!NoRecord", "  "});
    // The module fills the node it is given: away with the placeholder, in with two children.
    module_.onCall = [](const RecordedCall& call) {
      auto* node = static_cast<gui::TTreeNode*>(call.object);
      node->getFirstChild()->Delete();
      node->Owner()->AddChild(node, "L1");
      node->Owner()->AddChild(node, "L2");
    };
  }
};

TEST_P(ExpansionTest, APlaceholderIsFilledByTheTreesModuleWithTheRecordsParam) {
  gui::TTreeNode* lazy = Node(Tree(), "Lazy");
  lazy->Expand();
  ASSERT_EQ(module_.calls.size(), 1u);
  const RecordedCall& call = module_.calls[0];
  EXPECT_EQ(call.appID, "REC");  // the tree's hint names its module
  EXPECT_EQ(call.value, 1);      // Param of the node's record (its outline line)
  EXPECT_EQ(call.object, lazy);
  EXPECT_EQ(call.text, "1");
  EXPECT_EQ(call.application, &host_.Application());
  EXPECT_EQ(NestedOutline(Tree()), "Lazy+(L1 L2) Filled(F1) Leaf NoRecord(<>)");
  lazy->Collapse();
  lazy->Expand();  // filled now: no second call
  EXPECT_EQ(module_.calls.size(), 1u);
}

TEST_P(ExpansionTest, OnlyAPlaceholderOnANodeWithARecordCallsOut) {
  for (const char* caption : {"Filled", "Leaf", "NoRecord"}) {
    Node(Tree(), caption)->Expand();
    Tree().KeyExpand(Node(Tree(), caption));
  }
  EXPECT_TRUE(module_.calls.empty());
  EXPECT_EQ(NestedOutline(Tree()), "Lazy(<>) Filled+(F1) Leaf NoRecord+(<>)");
}

TEST_P(ExpansionTest, ThePlaceholderIsAskedAgainWhileItStaysAndTheNodeAlwaysOpens) {
  module_.onCall = nullptr;  // a module that leaves the placeholder
  gui::TTreeNode* lazy = Node(Tree(), "Lazy");
  module_.result = 0;
  lazy->Expand();
  EXPECT_TRUE(lazy->Expanded());
  lazy->Collapse();
  module_.throwOnCall = true;
  Tree().ToggleExpanderAt(5, Tree().RowTop(lazy) + 2);
  EXPECT_TRUE(lazy->Expanded());
  lazy->Collapse();
  Tree().Items().Item(0)->SetExpanded(true);
  EXPECT_TRUE(lazy->Expanded());
  EXPECT_EQ(module_.calls.size(), 3u);
  module_.throwOnCall = false;
}

TEST_P(ExpansionTest, AnUnknownModuleIsNotAFailure) {
  Tree().SetHint("NOSUCH");
  gui::TTreeNode* lazy = Node(Tree(), "Lazy");
  lazy->Expand();
  EXPECT_TRUE(module_.calls.empty());
  EXPECT_TRUE(lazy->Expanded());
}

PVTEST_ON_SQLITE(ExpansionTest);

}  // namespace
}  // namespace pvtest
