// Expanding to a level, measuring and clearing a frame's tree, and finding the
// last sibling at a level.
#include <gmock/gmock.h>

#include <utility>

#include "kit/node_record.h"
#include "frames/untPVFrame_QueryTree.h"
#include "tests/frames/frame_fixture.h"

namespace pvtest {
namespace {

using TreeWalkTest = FrameTest;

// Each two leading spaces is one level deeper, so this outline holds levels 0 to 3 with A1a1 at
// level 3. In the expected outlines a "+" marks an expanded node and parentheses hold its
// children.
const std::vector<std::string> kFourLevels = {"A", "  A1", "    A1a", "      A1a1", "  A2", "B", "  B1", "C"};

TEST_P(TreeWalkTest, ExpandToLevelOpensUpToTheLevelAndClosesDeeperNodes) {
  struct Case {
    int level;
    const char* outline;
  };
  // The cases run in order on one tree, each starting from the state the last one left. So level 0
  // after level 2 shows that deeper nodes are closed, not just left open. Level 1 opens A, A1 and
  // B and closes A1a; -1 closes all; 99 opens every node that has children.
  const Case cases[] = {
      {2, "A+(A1+(A1a+(A1a1)) A2) B+(B1) C"},
      {0, "A+(A1(A1a(A1a1)) A2) B+(B1) C"},
      {1, "A+(A1+(A1a(A1a1)) A2) B+(B1) C"},
      {-1, "A(A1(A1a(A1a1)) A2) B(B1) C"},
      {99, "A+(A1+(A1a+(A1a1)) A2) B+(B1) C"},
  };
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  AddOutline(Tree(), kFourLevels);
  // Everything starts open, so the first case can only show what stays open.
  Tree().FullExpand();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    pavline::ExpandToLevel(*frame, c.level);
    EXPECT_EQ(NestedOutline(Tree()), c.outline);
  }
  EXPECT_TRUE(module_.calls.empty());  // no placeholders: nobody is asked
}

TEST_P(TreeWalkTest, ExpandToLevelExpandsTheChildrenOfALazilyFilledNodeToo) {
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  // The blank child under A stands in for children not yet filled. Expanding A makes exactly one
  // module call for it, as the size check below confirms.
  AddOutline(Tree(), {"A", "  ", "B", "  B1", "    B1a", "C", "  C1"});
  // The fill swaps the blank child for A1 (with A1a) and A2, so the tree grows from 7 nodes to 9
  // in the middle of the walk.
  module_.onCall = [](const RecordedCall& call) {
    auto* node = static_cast<gui::TTreeNode*>(call.object);
    node->getFirstChild()->Delete();
    gui::TTreeNode* a1 = node->Owner()->AddChild(node, "A1");
    node->Owner()->AddChild(a1, "A1a");
    node->Owner()->AddChild(node, "A2");
  };
  // Level 5 is past the deepest level, so every node that has children is opened.
  pavline::ExpandToLevel(*frame, 5);
  ASSERT_EQ(module_.calls.size(), 1u);
  // The walk reaches the new children in their turn, and every node after
  // them: the fill pushed C past the number of nodes the tree had at the start.
  EXPECT_EQ(NestedOutline(Tree()), "A+(A1+(A1a) A2) B+(B1+(B1a)) C+(C1)");
}

TEST_P(TreeWalkTest, ATreeThatShrinksUnderTheWalkEndsItNormally) {
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  // Six nodes at the start. The fill below removes the blank child, B and C, leaving A, D and D1:
  // three nodes.
  AddOutline(Tree(), {"A", "  ", "B", "C", "D", "  D1"});
  module_.onCall = [](const RecordedCall& call) {
    auto* node = static_cast<gui::TTreeNode*>(call.object);
    node->getFirstChild()->Delete();  // emptied, and two more nodes go
    // Each sibling's records are released while the node is still in place; after Delete,
    // getNextSibling() would already answer the next node.
    pavline::ReleaseSubtreeRecords(*node->getNextSibling());
    node->getNextSibling()->Delete();
    pavline::ReleaseSubtreeRecords(*node->getNextSibling());
    node->getNextSibling()->Delete();
  };
  // The walk must stop once its position passes the smaller node count, instead of running past
  // the end.
  EXPECT_NO_THROW(pavline::ExpandToLevel(*frame, 3));
  // D now stands where B stood and is expanded in its turn.
  EXPECT_EQ(NestedOutline(Tree()), "A D+(D1)");
}

TEST_P(TreeWalkTest, GetMaxLevelIsZeroOnlyForAnEmptyTree) {
  struct Case {
    std::vector<std::string> outline;
    int level;
  };
  // Flat roots and a single child level both give 1, and empty gives 0. From depth 2 on, the
  // deepest level index is answered: kFourLevels, reaching level 3, gives 3.
  const Case cases[] = {
      {{}, 0},
      {{"A", "B"}, 1},
      {{"A", "  A1", "B"}, 1},
      {{"A", "  A1", "    A1a", "B"}, 2},
      {kFourLevels, 3},
      {{"A", "B", "  B1", "    B1a", "      B1a1", "        B1a1a"}, 4},
  };
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Clearing before each outline lets every case be measured on its own tree within the one
    // frame.
    pavline::ClearNodes(*frame);
    AddOutline(Tree(), c.outline);
    EXPECT_EQ(pavline::GetMaxLevel(*frame), c.level);
  }
}

TEST_P(TreeWalkTest, AnEmptyTreeExpandsMeasuresAndClears) {
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  EXPECT_NO_THROW(pavline::ExpandToLevel(*frame, 1));
  EXPECT_EQ(pavline::GetMaxLevel(*frame), 0);
  // ClearNodes answers 1 even when there is nothing to clear.
  EXPECT_EQ(pavline::ClearNodes(*frame), 1);
  EXPECT_EQ(Tree().Items().Count(), 0);
}

TEST_P(TreeWalkTest, ClearingReleasesEveryRecordTheModuleAllocated) {
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  LoadedLibrary module(PVTEST_RECORDING_MODULE);
  using AllocateRecord = pavline::TPVTreeDataInfo* (*)(const char*, const char*, std::int32_t);
  const auto allocate = module.Symbol<AllocateRecord>(kAllocateRecordSymbol);
  const HeapCount before = SharedHeap();

  gui::TTreeNodes& nodes = Tree().Items();
  gui::TTreeNode* a = nodes.AddChildObject(nullptr, "A", allocate("A", "T_ONE", 1));
  nodes.AddChildObject(a, "A1", allocate("A1", "T_TWO", 2));
  // A node with no record attached: clearing must pass over it.
  nodes.AddChild(a, "no record");
  gui::TTreeNode* b = nodes.AddChildObject(nullptr, "B", allocate("B", "T_ONE", 3));
  // A string two records share: counted twice, released twice.
  auto* shared = static_cast<pavline::TPVTreeDataInfo*>(b->Data());
  auto* other = static_cast<pavline::TPVTreeDataInfo*>(a->Data());
  // A's own ModText2 is released first, or its old string would stay live and the heap would never
  // return to its starting count.
  pavline::SharedStringRelease(other->ModText2);
  other->ModText2 = pavline::SharedStringAddRef(shared->ItemID);
  // B is selected, so clearing must also drop the selection, as checked below.
  Tree().SetSelected(b);
  ASSERT_NE(SharedHeap(), before);

  EXPECT_EQ(pavline::ClearNodes(*frame), 1);
  EXPECT_EQ(Tree().Items().Count(), 0);
  EXPECT_EQ(Tree().Selected(), nullptr);
  EXPECT_EQ(SharedHeap(), before);
  // A second clear of an empty tree still answers 1 and frees nothing twice.
  EXPECT_EQ(pavline::ClearNodes(*frame), 1);
  EXPECT_EQ(SharedHeap(), before);
}

TEST_P(TreeWalkTest, ClearingReleasesAModuleStringHeldInModText3) {
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  LoadedLibrary module(PVTEST_RECORDING_MODULE);
  using AllocateRecord = pavline::TPVTreeDataInfo* (*)(const char*, const char*, std::int32_t);
  const auto allocate = module.Symbol<AllocateRecord>(kAllocateRecordSymbol);
  const HeapCount before = SharedHeap();
  // The module's record with its strings moved so that the last text field
  // holds the only one: the record and that string are all that is live.
  pavline::TPVTreeDataInfo* record = allocate("", "", 1);
  std::swap(record->ModText1, record->ModText3);
  ASSERT_NE(record->ModText3, nullptr);
  // Two blocks: the record and its single string.
  ASSERT_EQ(SharedHeap().blocks, before.blocks + 2);
  Tree().Items().AddChildObject(nullptr, "A", record);

  EXPECT_EQ(pavline::ClearNodes(*frame), 1);
  EXPECT_EQ(SharedHeap(), before);
}

TEST_P(TreeWalkTest, ClearingLeavesConstantStringsAlone) {
  // A constant string as a module's image would hold it: count -1, never released.
  struct ConstantString {
    // The count marks the string as constant; 5 is the length of "CONST", which the six-byte array
    // holds with its terminator.
    pavline::SharedStringHeader header{pavline::kConstantStringCount, 5};
    char text[6] = "CONST";
  };
  // Static, so the string is not on the shared heap and outlives the record.
  static ConstantString constant;
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  const HeapCount before = SharedHeap();
  pavline::TPVTreeDataInfo* record = pavline::AllocateTreeDataInfo();
  // The field points at the characters, with the header laid out directly before them as the
  // struct arranges.
  record->TypeID = constant.text;
  pavline::SharedStringAssign(record->ItemID, "own");
  Tree().Items().AddChildObject(nullptr, "A", record);

  EXPECT_EQ(pavline::ClearNodes(*frame), 1);
  EXPECT_EQ(SharedHeap(), before);
  // An unchanged count shows the release never touched the constant.
  EXPECT_EQ(constant.header.RefCount, pavline::kConstantStringCount);
  EXPECT_STREQ(constant.text, "CONST");
}

TEST_P(TreeWalkTest, LastSiblingAtLevelFollowsTheFirstNodeAtThatLevel) {
  PlaceFrame<pavline::TPVFrame_QueryTree>();
  EXPECT_EQ(pavline::GetLastSiblingAtLevel(Tree(), 0), nullptr);
  AddOutline(Tree(), {"A", "B", "  B1", "  B2", "    B2a", "C", "  C1", "  C2"});
  EXPECT_EQ(pavline::GetLastSiblingAtLevel(Tree(), 0), Node(Tree(), "C"));
  // The first node at level 1 is B1 (A has no children), and its last sibling is B2, not C2.
  EXPECT_EQ(pavline::GetLastSiblingAtLevel(Tree(), 1), Node(Tree(), "B2"));
  EXPECT_EQ(pavline::GetLastSiblingAtLevel(Tree(), 2), Node(Tree(), "B2a"));
  EXPECT_EQ(pavline::GetLastSiblingAtLevel(Tree(), 3), nullptr);
  // Levels below 0 or deeper than any node give null, as does an empty tree.
  EXPECT_EQ(pavline::GetLastSiblingAtLevel(Tree(), -1), nullptr);
}

PVTEST_ON_SQLITE(TreeWalkTest);

}  // namespace
}  // namespace pvtest
