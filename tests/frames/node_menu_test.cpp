// The context menu: built from the node type's configuration on a right-button
// press, opened at the mouse, and a pick handed to the entry's module.
#include <gmock/gmock.h>

#include "kit/node_record.h"
#include "frames/untPVFrame_QueryTree.h"
#include "abi/cvplatformapi.h"
#include "tests/frames/frame_fixture.h"

namespace pvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// A query-tree frame with two T_DOC nodes, a T_EMPTY node with no assignments and a recordless
// node, plus T_DOC assignments inserted out of index order.
class NodeMenuTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (IsSkipped()) return;
    PlaceFrame<pavline::TPVFrame_QueryTree>();
    // A1 is indented under A, so it has no row until A is expanded.
    AddOutline(Tree(), {"A#T_DOC", "  A1#T_DOC", "B#T_EMPTY", "!C"});
    // Three functions of two modules, listed for T_DOC in mmIndex order.
    AddFunction("F_OPEN", "REC", 11);
    AddFunction("F_SEND", "MOD2", -5);
    AddFunction("F_HIDDEN", "REC", 3);
    // Inserted in index order 3, 1, 2, 0, 4, 5, 6, so the menu's order shows the entries come back
    // sorted by index; Hidden has visible 0 and is not listed either.
    Assign("F_SEND", "T_DOC", "Send", 3, -1, 4);
    Assign("F_OPEN", "T_DOC", "Open", 1, -1, 2);
    // A caption of exactly "-" becomes a separator, while " - " and "a-b" stay ordinary entries,
    // as the first test checks.
    Assign("F_OPEN", "T_DOC", "-", 2);
    Assign("F_HIDDEN", "T_DOC", "Hidden", 0, 0);
    Assign("F_OPEN", "T_DOC", " - ", 4);
    Assign("F_OPEN", "T_DOC", "a-b", 5);
    Assign("F_GONE", "T_DOC", "No function", 6);  // names no function: never listed
  }

  gui::TTBCustomItem* Entry(int index) const { return frame_->TBPopMenu().Items(index); }
  // The picker picks the entry with this caption.
  void PickOnPopup(const std::string& caption) {
    // Replaces the headless widget set's choice when a popup opens: it picks the first entry whose
    // caption matches, or none.
    WidgetSet().SetPicker([caption](gui::TTBPopupMenu& menu, gui::TPoint) -> gui::TTBCustomItem* {
      for (int index = 0; index < menu.Count(); ++index)
        if (menu.Items(index)->Caption() == caption) return menu.Items(index);
      return nullptr;
    });
  }
};

TEST_P(NodeMenuTest, RightPressOnANodeSelectsItAndOpensTheMenuOfItsTypeAtTheMouse) {
  gui::TTreeNode* a = Node(Tree(), "A");
  Tree().SetSelected(Node(Tree(), "B"));
  // Five pixels into A's row, so the press lands on A even though B was selected.
  const int y = Tree().RowTop(a) + 5;
  Tree().MouseDown(gui::mbRight, {gui::ssRight}, 40, y);

  EXPECT_EQ(Tree().Selected(), a);
  EXPECT_THAT(MenuCaptions(), ElementsAre("Open", "-", "Send", " - ", "a-b"));
  // The menu's tag stores the address of the node it was built for.
  EXPECT_EQ(frame_->TBPopMenu().Tag(), reinterpret_cast<std::intptr_t>(a));
  ASSERT_EQ(WidgetSet().PopupCount(), 1);
  // Form at (100, 40), panel at (8, 16), frame and tree at the panel's origin.
  EXPECT_EQ(WidgetSet().LastPopup()->Point, (gui::TPoint{100 + 8 + 40, 40 + 16 + y}));
  EXPECT_TRUE(module_.calls.empty());  // opening the menu calls nobody

  struct Expected {
    int index;
    const char* caption;
    std::intptr_t tag;
    const char* hint;
    int image;
  };
  // An entry's tag is its function's param and its hint the function's module, so Open gets 11 and
  // REC and Send gets -5 and MOD2; the image is the assignment's, with -1 left where Assign's
  // default applied.
  for (const Expected& e : {Expected{0, "Open", 11, "REC", 2}, Expected{2, "Send", -5, "MOD2", 4},
                            Expected{3, " - ", 11, "REC", -1}, Expected{4, "a-b", 11, "REC", -1}}) {
    SCOPED_TRACE(e.caption);
    EXPECT_FALSE(Entry(e.index)->IsSeparator());
    EXPECT_EQ(Entry(e.index)->Caption(), e.caption);
    EXPECT_EQ(Entry(e.index)->Tag(), e.tag);
    EXPECT_EQ(Entry(e.index)->Hint(), e.hint);
    EXPECT_EQ(Entry(e.index)->ImageIndex(), e.image);
    EXPECT_EQ(Entry(e.index)->Owner(), &frame_->TBPopMenu());
  }
  EXPECT_TRUE(Entry(1)->IsSeparator());
}

// Expanding A gives A1 a row, the picker chooses "Send", and the call carries F_SEND's module
// MOD2, its param -5, the node A1 and the text "2".
TEST_P(NodeMenuTest, APickCallsTheEntrysModuleWithItsParameterTheNodeAndCode2) {
  gui::TTreeNode* a1 = Node(Tree(), "A1");
  Tree().Items().GetFirstNode()->Expand();
  PickOnPopup("Send");
  PressOn(a1);

  ASSERT_EQ(module_.calls.size(), 1u);
  const RecordedCall& call = module_.calls[0];
  EXPECT_EQ(call.appID, "MOD2");
  EXPECT_EQ(call.value, -5);
  EXPECT_EQ(call.object, a1);
  EXPECT_EQ(call.text, "2");
  EXPECT_EQ(call.hintWinClass, host_.HintWindowClass());
  EXPECT_EQ(call.application, &host_.Application());
  EXPECT_EQ(call.screen, &host_.Screen());
}

// Registering other host objects shows that a pick reads them when it is made; the fixture's own
// objects are registered again before the checks so the host is left as it was.
TEST_P(NodeMenuTest, APickAsksTheHostForItsObjectsAfresh) {
  // The host registers other objects after the library took its own.
  gui::TApplication otherApplication;
  auto* otherScreen = new gui::TScreen(&otherApplication);
  static const gui::TClassDescriptor otherHint{"TOtherHint", nullptr};
  CVRegisterHostObjects(&otherApplication, otherScreen, const_cast<gui::TClassDescriptor*>(&otherHint));
  PickOnPopup("Open");
  PressOn(Node(Tree(), "A"));
  CVRegisterHostObjects(&host_.Application(), &host_.Screen(), const_cast<gui::TClassDescriptor*>(host_.HintWindowClass()));

  ASSERT_EQ(module_.calls.size(), 1u);
  EXPECT_EQ(module_.calls[0].application, &otherApplication);
  EXPECT_EQ(module_.calls[0].screen, otherScreen);
  EXPECT_EQ(module_.calls[0].hintWinClass, &otherHint);
}

// Neither a press below the last row nor a middle press changes the selection; a left press
// selects through the tree view only, so the menu stays empty with tag 0.
TEST_P(NodeMenuTest, NothingHappensBelowTheLastRowOrForOtherButtons) {
  gui::TTreeNode* b = Node(Tree(), "B");
  Tree().SetSelected(b);
  PressBelowLastRow();
  EXPECT_EQ(Tree().Selected(), b);
  PressOn(Node(Tree(), "A"), gui::mbMiddle);
  EXPECT_EQ(Tree().Selected(), b);
  PressOn(Node(Tree(), "A"), gui::mbLeft);  // the tree view's own selection only
  EXPECT_EQ(Tree().Selected(), Node(Tree(), "A"));
  EXPECT_EQ(WidgetSet().PopupCount(), 0);
  EXPECT_EQ(frame_->TBPopMenu().Count(), 0);
  EXPECT_EQ(frame_->TBPopMenu().Tag(), 0);
}

// The recordless node C is selected but leaves A's menu and tag untouched, and BuildNodeMenu names
// the reason for C, for null and for a node of a different tree.
TEST_P(NodeMenuTest, ANodeWithoutRecordIsSelectedButKeepsTheMenuAsItWas) {
  PressOn(Node(Tree(), "A"));
  const std::intptr_t tagOfA = frame_->TBPopMenu().Tag();
  PressOn(Node(Tree(), "C"));
  EXPECT_EQ(Tree().Selected(), Node(Tree(), "C"));
  EXPECT_EQ(WidgetSet().PopupCount(), 1);
  EXPECT_THAT(MenuCaptions(), ElementsAre("Open", "-", "Send", " - ", "a-b"));
  EXPECT_EQ(frame_->TBPopMenu().Tag(), tagOfA);
  EXPECT_EQ(frame_->BuildNodeMenu(Node(Tree(), "C")).TakeCause(), "the node carries no record");
  EXPECT_EQ(frame_->BuildNodeMenu(nullptr).TakeCause(), "the node carries no record");
  // A node of another tree, record and all, is not this frame's to serve.
  gui::TTreeView other(nullptr);
  AddOutline(other, {"X#T_DOC"});
  EXPECT_EQ(frame_->BuildNodeMenu(other.Items().GetFirstNode()).TakeCause(), "the node belongs to another tree");
  EXPECT_EQ(frame_->TBPopMenu().Tag(), tagOfA);
  pavline::ReleaseNodeRecord(*other.Items().GetFirstNode());
}

// Moving from A to B, whose type has no assignments, deletes A's five entries and retags the menu
// to B, but no popup opens for an empty menu.
TEST_P(NodeMenuTest, ATypeWithoutEntriesEmptiesTheMenuAndTagsTheNodeButShowsNothing) {
  PressOn(Node(Tree(), "A"));
  ASSERT_EQ(frame_->TBPopMenu().Count(), 5);
  gui::TTreeNode* b = Node(Tree(), "B");
  PressOn(b);
  EXPECT_EQ(Tree().Selected(), b);
  EXPECT_THAT(MenuCaptions(), IsEmpty());
  EXPECT_EQ(frame_->TBPopMenu().Tag(), reinterpret_cast<std::intptr_t>(b));
  EXPECT_EQ(WidgetSet().PopupCount(), 1);  // only the menu of A opened
  // The entries of the earlier build are gone, not merely unlisted.
  EXPECT_EQ(frame_->TBPopMenu().ComponentCount(), 0);
}

// Dropping the assignment table makes the next build fail: the press still selects B, while the
// menu, its tag and the popup count keep their state from A.
TEST_P(NodeMenuTest, AFailingQueryOpensNoMenuAndKeepsThePreviousEntries) {
  PressOn(Node(Tree(), "A"));
  const std::intptr_t tagOfA = frame_->TBPopMenu().Tag();
  db_->Exec("drop table CV_PVFuncAssToType");
  PressOn(Node(Tree(), "B"));
  EXPECT_EQ(Tree().Selected(), Node(Tree(), "B"));
  EXPECT_EQ(WidgetSet().PopupCount(), 1);
  EXPECT_THAT(MenuCaptions(), ElementsAre("Open", "-", "Send", " - ", "a-b"));
  EXPECT_EQ(frame_->TBPopMenu().Tag(), tagOfA);
  // The failure carries the database's own text.
  EXPECT_THAT(frame_->BuildNodeMenu(Node(Tree(), "B")).TakeCause(), Not(IsEmpty()));
}

// PostgreSQL's typed columns cannot hold a value that cannot be read.
class NodeMenuOnSQLiteTest : public NodeMenuTest {};

// SQLite lets a text value sit in the integer image column; reading it fails the build after
// "Before" was added, so "After" never appears although the tag already names U.
TEST_P(NodeMenuOnSQLiteTest, ARowThatCannotBeReadEndsTheBuildAfterTheEntriesBeforeIt) {
  AddOutline(Tree(), {"U#T_BAD"});
  Assign("F_OPEN", "T_BAD", "Before", 1, -1, 2);
  Assign("F_SEND", "T_BAD", "Unreadable", 2, -1, 0);
  db_->Exec("update CV_PVFuncAssToType set mmImageIndex = 'wide' where mmCaption = 'Unreadable'");
  Assign("F_OPEN", "T_BAD", "After", 3, -1, 3);
  gui::TTreeNode* u = Node(Tree(), "U");
  PressOn(u);
  EXPECT_EQ(Tree().Selected(), u);
  EXPECT_THAT(MenuCaptions(), ElementsAre("Before"));
  EXPECT_EQ(frame_->TBPopMenu().Tag(), reinterpret_cast<std::intptr_t>(u));
  EXPECT_EQ(WidgetSet().PopupCount(), 0);  // a failed build opens no menu
  EXPECT_TRUE(support::ErrorToBool(frame_->BuildNodeMenu(u)));
}

// A menu made only of separators still counts as non-empty and opens.
TEST_P(NodeMenuTest, AMenuOfSeparatorsOnlyStillOpens) {
  AddOutline(Tree(), {"S#T_SEP"});
  Assign("F_OPEN", "T_SEP", "-", 1);
  Assign("F_SEND", "T_SEP", "-", 2);
  PressOn(Node(Tree(), "S"));
  EXPECT_THAT(MenuCaptions(), ElementsAre("-", "-"));
  EXPECT_EQ(WidgetSet().PopupCount(), 1);
}

// The type code goes into the SQL with each quote doubled, so "O'Brien's" matches its row and the
// query text shows the doubled form.
TEST_P(NodeMenuTest, ATypeCodeWithAQuoteReachesTheDatabaseDoubled) {
  AddOutline(Tree(), {"Q#O'Brien's"});
  Assign("F_OPEN", "O'Brien's", "Quoted", 1);
  PressOn(Node(Tree(), "Q"));
  EXPECT_THAT(MenuCaptions(), ElementsAre("Quoted"));
  EXPECT_THAT(frame_->BaseQry().SQL(), ::testing::HasSubstr("a.ntiTypeID ='O''Brien''s' and"));
}

// The entry is taken before the node's records are released and the node deleted; clicking it
// afterwards must reach no module.
TEST_P(NodeMenuTest, ADeletedMenuNodeIsNeverHandedToAModule) {
  PressOn(Node(Tree(), "A"));
  gui::TTBCustomItem* open = Entry(0);
  pavline::ReleaseSubtreeRecords(*Node(Tree(), "A"));
  Node(Tree(), "A")->Delete();
  frame_->NodeMenuItemClick(open);
  EXPECT_TRUE(module_.calls.empty());
}

// The first pick throws and the second returns 0; both calls are recorded, neither escapes the
// frame, and A stays selected.
TEST_P(NodeMenuTest, AModuleThatFailsOrThrowsOnAPickIsIgnored) {
  PickOnPopup("Open");
  module_.throwOnCall = true;
  PressOn(Node(Tree(), "A"));
  module_.throwOnCall = false;
  module_.result = 0;
  PressOn(Node(Tree(), "A"));
  EXPECT_EQ(module_.calls.size(), 2u);
  EXPECT_EQ(Tree().Selected(), Node(Tree(), "A"));
}

// The menu suite runs on every built engine; the unreadable-row case runs only on SQLite.
PVTEST_ON_BOTH_ENGINES(NodeMenuTest);
PVTEST_ON_SQLITE(NodeMenuOnSQLiteTest);

}  // namespace
}  // namespace pvtest
