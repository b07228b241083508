// Opening a tree: frame created or reused, bound to its module, filled,
// extended for the audit-function kind.
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "data/sqltext.h"
#include "abi/cvsharemem.h"
#include "abi/zivivodovu.h"
#include "frames/untPVFrame_AuditFunc.h"
#include "frames/untPVFrame_QueryTree.h"
#include "frames/untPVFrame_SubjectTree.h"
#include "tests/manager/manager_fixture.h"
#include "tests/support/form_id.h"

namespace pvtest {
namespace {

using OpenTreeTest = ManagerTest;

// Roots A (type T_A, children A1 and A2) and B; fully expanded, the outline is "A A1 A2 B".
const std::vector<NodePlan> kSmallTree{{"A", "T_A", {{"A1"}, {"A2"}}}, {"B"}};

struct KindCase {
  int kind;
  const char* name;
  const std::type_info& frameClass;
};

// Each kind goes into a panel of its own. The frame's name is its class prefix followed by the
// form ID text, its owner is the application rather than the panel, and its tree's hint holds the
// bound module's appID.
TEST_P(OpenTreeTest, EachKindCreatesItsFrameClassNamedWithTheFormID) {
  BindForm(12);
  ModuleFills(kSmallTree);
  for (const KindCase& kindCase : {KindCase{110, "PVFrame_QueryTree12", typeid(pavline::TPVFrame_QueryTree)},
                                   KindCase{120, "PVFrame_SubjectTree12", typeid(pavline::TPVFrame_SubjectTree)},
                                   KindCase{130, "PVFrame_AuditFunc12", typeid(pavline::TPVFrame_AuditFunc)}}) {
    gui::TPanel* panel = NewPanel(std::string("P") + std::to_string(kindCase.kind));
    ASSERT_TRUE(Open(kindCase.kind, "12", panel)) << kindCase.kind;
    pavline::TPVBaseFrame* frame = Frame(kindCase.name);
    ASSERT_NE(frame, nullptr) << kindCase.name;
    EXPECT_EQ(typeid(*frame), kindCase.frameClass);
    EXPECT_EQ(frame->Name(), kindCase.name);
    EXPECT_EQ(frame->Parent(), panel);
    EXPECT_EQ(frame->Owner(), &host_.Application());
    EXPECT_EQ(frame->FormID(), "12");
    EXPECT_EQ(frame->TvCommon().Hint(), "REC");
    EXPECT_EQ(NodeAt(frame->TvCommon(), {"A", "A2"})->Level(), 1);
  }
}

// The first fill passes no node record, hence textIsNull. The binding's appID and parameter 4321
// arrive with the host's objects and the frame's tree.
TEST_P(OpenTreeTest, FillCallCarriesTheBindingAndTheTreeView) {
  BindForm(12, "REC", 4321);
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_EQ(module_.calls.size(), 1u);
  const RecordedCall& call = module_.calls[0];
  EXPECT_EQ(call.hintWinClass, host_.HintWindowClass());
  EXPECT_EQ(call.application, &host_.Application());
  EXPECT_EQ(call.screen, &host_.Screen());
  EXPECT_EQ(call.appID, "REC");
  EXPECT_EQ(call.value, 4321);
  EXPECT_EQ(call.object, &Frame("PVFrame_QueryTree12")->TvCommon());
  EXPECT_TRUE(call.textIsNull);
}

// Reopening with the same kind and form leaves the frame in its first panel. The second panel
// stays empty, only one frame exists among the application's components, and the module is still
// called again.
TEST_P(OpenTreeTest, SameKindAndFormReusesTheFrameEvenInAnotherPanel) {
  BindForm(12);
  ASSERT_TRUE(Open(120, "12"));
  gui::TPanel* other = NewPanel("Other");
  ASSERT_TRUE(Open(120, "12", other));
  pavline::TPVBaseFrame* frame = Frame("PVFrame_SubjectTree12");
  EXPECT_EQ(frame->Parent(), panel_);
  EXPECT_EQ(other->ControlCount(), 0);
  int frames = 0;
  for (int index = 0; index < host_.Application().ComponentCount(); ++index)
    frames += dynamic_cast<pavline::TPVBaseFrame*>(host_.Application().Components(index)) != nullptr;
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(module_.calls.size(), 2u);  // bound and filled again
}

TEST_P(OpenTreeTest, SameFormWithTwoKindsGivesTwoFrames) {
  BindForm(12);
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_TRUE(Open(120, "12", NewPanel("Second")));
  EXPECT_NE(Frame("PVFrame_QueryTree12"), nullptr);
  EXPECT_NE(Frame("PVFrame_SubjectTree12"), nullptr);
}

// The test runs the same binding query and finds the fcAppID column by case-insensitive name. The
// module call must then carry that first row's appID together with its own parameter: 5 for REC, 6
// for REC2.
TEST_P(OpenTreeTest, TheFirstBindingRowNamesTheModule) {
  BindForm(12, "REC", 5, "F_ONE");
  BindForm(12, "REC2", 6, "F_TWO");
  host_.Modules().Register("REC2", PVTEST_RECORDING_MODULE);
  // Which row comes first is the database's business: ask it the same way.
  pavline::TDBResult rows;
  Database().Connection().Query(pavline::BindingQuerySQL(pvtest::Form("12")), rows);
  ASSERT_EQ(rows.RowCount(), 2u);
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_TRUE(module_.calls[0].appID == "REC" ? module_.calls[0].value == 5 : module_.calls[0].value == 6);
  size_t appColumn = 0;
  while (!gui::SameText(rows.ColumnName(appColumn), "fcAppID")) ++appColumn;
  EXPECT_EQ(module_.calls[0].appID, rows.Cell(0, appColumn).text);
}

TEST_P(OpenTreeTest, NoBindingRowFailsWithoutCallingAModule) {
  ModuleFills(kSmallTree);
  EXPECT_FALSE(Open(110, "12"));
  EXPECT_TRUE(module_.calls.empty());
}

// The module answers 0 on one open and throws on the next; both times the hint already reads "REC"
// during the fill.
TEST_P(OpenTreeTest, FailingModuleFailsTheOpenAfterTheHintIsSet) {
  BindForm(12);
  std::vector<std::string> hintsDuringTheFill;
  module_.onCall = [&](const RecordedCall& call) {
    if (auto* tree = gui::LiveAs<gui::TTreeView>(call.object)) hintsDuringTheFill.push_back(tree->Hint());
  };
  for (bool throws : {false, true}) {
    module_.result = 0;
    module_.throwOnCall = throws;
    EXPECT_FALSE(Open(110, "12"));
  }
  EXPECT_EQ(hintsDuringTheFill, (std::vector<std::string>{"REC", "REC"}));
}

// A failed open takes away the frame it created, with the records of what the
// module added: nothing stays in the panel to stand beside the tree opened
// there next.  A frame that existed before the failed open stays.
TEST_P(OpenTreeTest, AFailedOpenTakesAwayTheFrameItCreated) {
  struct FailureCase {
    const char* formID;
    const char* name;
    std::function<void()> arrange;
  };
  // Each case its own form; the last one leaves the database without saved state.
  const FailureCase cases[] = {
      {"21", "no binding row", [] {}},
      {"22", "the module answers 0 after filling",
       [this] {
         BindForm(22, "REC", 77, "F_22");
         module_.result = 0;
       }},
      {"23", "the module raises after filling",
       [this] {
         BindForm(23, "REC", 77, "F_23");
         module_.throwOnCall = true;
       }},
      {"24", "the saved state cannot be read",
       [this] {
         BindForm(24, "REC", 77, "F_24");
         Database().Exec("drop table CV_PVTreeState");
       }},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.name);
    module_.Reset();
    module_.onCall = FillFromPlan(&fill_);
    ModuleFills(kSmallTree);
    // The count is taken after the plan is set but before arrange. An equal count after the failed
    // open means the records the fill allocated went with the frame.
    const size_t heapBlocks = CVShareLiveBlocks();
    failure.arrange();
    EXPECT_FALSE(Open(110, failure.formID));
    EXPECT_EQ(panel_->ControlCount(), 0);
    EXPECT_EQ(Frame(std::string("PVFrame_QueryTree") + failure.formID), nullptr);
    EXPECT_EQ(CVShareLiveBlocks(), heapBlocks);
  }
}

TEST_P(OpenTreeTest, AFailedOpenKeepsAFrameThatExistedBefore) {
  BindForm(12);
  ModuleFills(kSmallTree);
  ASSERT_TRUE(Open(110, "12"));
  pavline::TPVBaseFrame* frame = Frame("PVFrame_QueryTree12");
  module_.result = 0;
  EXPECT_FALSE(Open(110, "12"));
  EXPECT_EQ(Frame("PVFrame_QueryTree12"), frame);
  EXPECT_EQ(frame->Parent(), panel_);
}

// NOSUCH is never registered, so no module is called, yet the open succeeds and the hint still
// names it.
TEST_P(OpenTreeTest, ModuleTheHostCannotFindCountsAsFilled) {
  BindForm(12, "NOSUCH");
  EXPECT_TRUE(Open(110, "12"));
  EXPECT_TRUE(module_.calls.empty());
  EXPECT_EQ(Frame("PVFrame_QueryTree12")->TvCommon().Hint(), "NOSUCH");
}

// "007" names the frame PVFrame_QueryTree007, but the restore matches the integer 7. The saved row
// for key 001, state 1 and active 1, therefore expands and selects A.
TEST_P(OpenTreeTest, FormIDIsTextForNamesAndAnIntegerForTheRestore) {
  BindForm(7);
  ModuleFills(kSmallTree);
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (7, '001', 1, 1)");
  ASSERT_TRUE(Open(110, "007"));
  pavline::TPVBaseFrame* frame = Frame("PVFrame_QueryTree007");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Outline(frame->TvCommon()), "A+* A1 A2 B");
}

// None of these IDs reaches a panel, a module or a statement. A zero row count also shows the
// embedded drop never ran.
TEST_P(OpenTreeTest, HostileOrMalformedFormIDsFailBeforeAnythingHappens) {
  BindForm(12);
  for (const char* formID : std::initializer_list<const char*>{"1 or 1=1", "12;drop table CV_PVTreeState", "", "abc", "12 ", "99999999999", nullptr}) {
    EXPECT_FALSE(Open(110, formID)) << (formID != nullptr ? formID : "(null)");
  }
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_TRUE(module_.calls.empty());
  EXPECT_EQ(Database().Count("select count(*) from CV_PVTreeState"), 0);
}

TEST_P(OpenTreeTest, AFormIDIsDecimalDigitsOnlyAndFitsASigned32BitValue) {
  // A sign, or blanks, would make a frame name that is no identifier
  // ("PVFrame_QueryTree-5"): such IDs are refused before a frame is created.
  BindForm(-5);
  BindForm(5, "REC", 77, "F_FIVE");
  for (const char* formID : {"-5", "+5", " 5", "5 ", "-0", "2147483648", "0x5", "５"})
    EXPECT_FALSE(Open(110, formID)) << formID;
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_TRUE(module_.calls.empty());
  // Digits up to the largest signed 32-bit value pass, leading zeros too.
  BindForm(2147483647, "REC", 77, "F_MAX");
  EXPECT_TRUE(Open(110, "2147483647"));
  // "0005" parses to 5 and finds the F_FIVE binding; kind 120 in a new panel makes it a separate
  // frame.
  EXPECT_TRUE(Open(120, "0005", NewPanel("Zeros")));
  EXPECT_EQ(module_.calls.size(), 2u);
}

// The application already owns a panel under the frame's name. The open fails without placing
// anything in either panel, reparenting the host's panel or calling the module.
TEST_P(OpenTreeTest, AComponentOfTheHostsOwnUnderAFramesNameIsNotUsedAsAFrame) {
  BindForm(12);
  ModuleFills(kSmallTree);
  auto* hostsOwn = new gui::TPanel(&host_.Application());
  hostsOwn->SetName("PVFrame_QueryTree12");
  EXPECT_FALSE(Open(110, "12"));
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_EQ(hostsOwn->ControlCount(), 0);
  EXPECT_EQ(hostsOwn->Parent(), nullptr);
  EXPECT_TRUE(module_.calls.empty());
}

// B is lazy and the module expands it during its own fill. That nested call carries B's record "1"
// and the appID already set in the hint.
TEST_P(OpenTreeTest, TheModuleIsNamedInTheHintBeforeItsFillExpandsALazyNode) {
  BindForm(12);
  // The module expands a lazy node of its own while it fills the tree.
  ModuleFills({{"A"}, {"B", "T_B", {{"B1"}, {"B2"}}, true, true}});
  ASSERT_TRUE(Open(110, "12"));
  ASSERT_EQ(module_.calls.size(), 2u);
  EXPECT_EQ(module_.calls[1].text, "1");
  EXPECT_EQ(module_.calls[1].appID, "REC");
  EXPECT_EQ(Outline(Frame("PVFrame_QueryTree12")->TvCommon()), "A B+ B1 B2");
}

// For kind 999 the control passed is itself the tree to fill. A panel is refused, while a host
// tree view is filled in place, gets the hint, and is released before the test ends.
TEST_P(OpenTreeTest, OtherKindsTakeOnlyALiveTreeViewOfTheHost) {
  BindForm(12);
  ModuleFills(kSmallTree);
  EXPECT_FALSE(Open(999, "12"));  // a panel is no tree view
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_TRUE(module_.calls.empty());

  auto* hostTree = new gui::TTreeView(form_);
  hostTree->SetParent(form_);
  ASSERT_TRUE(Open(999, "12", hostTree));
  EXPECT_EQ(hostTree->Hint(), "REC");
  EXPECT_EQ(Outline(*hostTree), "A A1 A2 B");
  ReleaseTree(*hostTree);
}

// Once the connection is released, a new manager's query has none. Open fails after placing its
// frame and removes it, Save fails, and no module is called.
TEST_P(OpenTreeTest, WithoutAHostConnectionEveryStatementFailsQuietly) {
  BindForm(12);
  delete manager_;
  ZIVIReleaseConnection();  // the host gives no connection from here on
  manager_ = new pavline::TFrameTreeManage(&host_.Application());
  EXPECT_EQ(manager_->Query().Connection(), nullptr);
  EXPECT_FALSE(Open(110, "12"));
  EXPECT_EQ(Frame("PVFrame_QueryTree12"), nullptr);  // placed, then taken away with the failed open
  EXPECT_EQ(panel_->ControlCount(), 0);
  EXPECT_FALSE(Save("12"));
  EXPECT_TRUE(module_.calls.empty());
}

// Kind 130 removes the PV_VERO_ASLSTEP node with its child and adds the "Audit functions" branch,
// holding Check from CV_PVFuncList, as the third root before the restore. Row '003' then expands
// the branch, and '001003' (first child of the third root) selects Check.
TEST_P(OpenTreeTest, AuditTreeGetsItsBranchBeforeTheRestoreAndLosesStepNodes) {
  BindForm(13);
  Database().Exec("insert into CV_PVNodeTypeInfo (ntiTypeID, ntiTypeName) values ('PV_VERO_GHSJFF', 'Audit functions')");
  Database().Exec("insert into CV_PVFuncList (fcID, fcType, fcName, fcIndex, fcImageIndex, fcValidated, fcAppID, fcParam) "
            "values ('G1', 'PV_VERO_GHSJFF01', 'Check', 1, 3, -1, 'REC', 1)");
  ModuleFills({{"A"}, {"Step", "PV_VERO_ASLSTEP", {{"Inner"}}}, {"B"}});
  // The branch is the third root once the step node is gone: its saved row applies.
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (13, '003', 1, 0)");
  Database().Exec("insert into CV_PVTreeState (frmID, NodeID, NodeState, NodeActive) values (13, '001003', 0, 1)");
  ASSERT_TRUE(Open(130, "13"));
  EXPECT_EQ(Outline(Frame("PVFrame_AuditFunc13")->TvCommon()), "A B Audit functions+ Check*");
}

// Runs every test of this suite once per database engine.
PVTEST_ALL_ENGINES(OpenTreeTest);

}  // namespace
}  // namespace pvtest
