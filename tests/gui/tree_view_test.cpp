/*
 * Tests a tree view's row hit testing, its row height source, mouse press and double-click events,
 * the expanding handler behind every way of expanding, and its design settings. Each test's
 * fixture makes its own application current, builds the outline A(A1, A2), B, C(C1) in a 200 x 300
 * view, and restores the previous application afterwards. Nodes are found by caption and rows by
 * RowTop, so expected pixels assume rows of kRow unless a test swaps the widget set.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/image_list.h"
#include "gui/tree_view.h"
#include "tree_helpers.h"

namespace gui {
namespace {

using testing::BuildOutline;
using testing::Find;

// A tree view of 200 x 300 pixels under a current application with the
// headless widget set (rows of 18 pixels).
class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Application();
    // The previous application is saved first so TearDown can put it back after this test's own
    // application has been current.
    SetApplication(&application_);
    tree_ = new TRzTreeView(&application_);
    tree_->SetBounds(0, 0, 200, 300);
    // Two spaces of indent make a line a child of the line above, so only A and C have children,
    // and all three roots start collapsed.
    BuildOutline(tree_->Items(), {"A", "  A1", "  A2", "B", "C", "  C1"});
  }
  void TearDown() override {
    // Runs after every test, including those whose handlers delete or clear nodes mid-expansion,
    // so the item list must be left consistent.
    EXPECT_EQ(tree_->Items().ConsistencyError(), "");
    SetApplication(previous_);
  }
  TTreeNode* node(const std::string& text) { return Find(tree_->Items(), text); }

  TApplication* previous_ = nullptr;
  TApplication application_;
  TRzTreeView* tree_ = nullptr;
  static constexpr int kRow = THeadlessWidgetSet::kTreeRowHeight;
};

struct HitCase {
  int x;
  int y;
  const char* expected;  // caption, or "" for none
};

// Collapsed, the rows are A at 0, B at 18 and C at 36, so y = 54 is already past the last row; x =
// -1 and x = 200 fall outside the 200-pixel width even within row A, while x = 199 is its last
// pixel.
TEST_F(TreeViewTest, HitTestAnswersTheNodeOfTheRowAndNothingOutsideTheRows) {
  // Collapsed: rows A, B, C.
  const std::vector<HitCase> collapsed{{5, 0, "A"},        {199, kRow - 1, "A"}, {5, kRow, "B"},
                                       {5, 2 * kRow, "C"}, {5, 3 * kRow, ""},    {5, 299, ""},
                                       {5, -1, ""},        {-1, 5, ""},          {200, 5, ""}};
  for (const HitCase& c : collapsed) {
    const TTreeNode* hit = tree_->GetNodeAt(c.x, c.y);
    EXPECT_EQ(hit == nullptr ? std::string() : hit->Text(), c.expected) << "at " << c.x << "," << c.y;
  }
  // RowTop answers -1 for a node that is not currently a row.
  EXPECT_EQ(tree_->RowTop(node("A1")), -1);  // collapsed children are not rows

  node("A")->Expand();  // rows A, A1, A2, B, C
  const std::vector<HitCase> expanded{{5, kRow, "A1"}, {5, 2 * kRow, "A2"}, {5, 3 * kRow + 5, "B"},
                                      {5, 4 * kRow, "C"}, {5, 5 * kRow, ""}};
  for (const HitCase& c : expanded) {
    const TTreeNode* hit = tree_->GetNodeAt(c.x, c.y);
    EXPECT_EQ(hit == nullptr ? std::string() : hit->Text(), c.expected) << "at " << c.x << "," << c.y;
  }
  EXPECT_EQ(tree_->VisibleRowCount(), 5);
  for (const char* caption : {"A", "A1", "A2", "B", "C"}) {
    // Round trip: each visible row's top pixel hits back to the node it belongs to.
    EXPECT_EQ(tree_->GetNodeAt(10, tree_->RowTop(node(caption))), node(caption));
  }
  EXPECT_EQ(tree_->RowTop(node("C1")), -1);
}

// A widget set with 25-pixel rows; its menu hook answers null because only the row height is
// exercised.
class TallRows : public IWidgetSet {
 public:
  int TreeRowHeight(const TTreeView&) const override { return 25; }
  TTBCustomItem* PopupMenu(TTBPopupMenu&, TPoint) override { return nullptr; }
};

// With 25-pixel rows A covers 0 to 24, B starts at 25 and C at 50; resetting to null returns to
// the headless height.
TEST_F(TreeViewTest, RowHeightComesFromTheCurrentWidgetSet) {
  application_.SetWidgetSet(std::make_unique<TallRows>());
  EXPECT_EQ(tree_->RowHeight(), 25);
  EXPECT_EQ(tree_->GetNodeAt(5, 24), node("A"));
  EXPECT_EQ(tree_->GetNodeAt(5, 25), node("B"));
  EXPECT_EQ(tree_->RowTop(node("C")), 50);
  application_.SetWidgetSet(nullptr);  // back to headless
  EXPECT_EQ(tree_->RowHeight(), kRow);
}

struct MouseCall {
  TObject* sender;
  TMouseButton button;
  int x;
  int y;
  TTreeNode* selectedWhenCalled;
};

// Right and middle presses only report; the shifted left press selects B before the handler sees
// it, and a press at 250, below the last row at 36 to 53, keeps B selected while still reaching
// the handler.
TEST_F(TreeViewTest, ALeftPressSelectsBeforeTheHandlerRunsOtherButtonsOnlyReport) {
  std::vector<MouseCall> calls;
  tree_->SetOnMouseDown([&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
    calls.push_back({sender, button, x, y, tree_->Selected()});
  });
  const int rowOfB = tree_->RowTop(node("B"));

  tree_->MouseDown(mbRight, {}, 5, rowOfB);
  tree_->MouseDown(mbMiddle, {}, 5, rowOfB);
  EXPECT_EQ(tree_->Selected(), nullptr);
  tree_->MouseDown(mbLeft, {ssShift}, 5, rowOfB);
  EXPECT_EQ(tree_->Selected(), node("B"));
  tree_->MouseDown(mbLeft, {}, 5, 250);  // below the last row: the selection stays
  EXPECT_EQ(tree_->Selected(), node("B"));

  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].sender, tree_);
  EXPECT_EQ(calls[0].button, mbRight);
  EXPECT_EQ(calls[1].button, mbMiddle);
  EXPECT_EQ(calls[2].selectedWhenCalled, node("B"));
  EXPECT_EQ(calls[3].y, 250);
}

TEST_F(TreeViewTest, DoubleClickFiresWithTheTreeAsSender) {
  TObject* sender = nullptr;
  tree_->SetOnDblClick([&](TObject* s) { sender = s; });
  tree_->DblClick();
  EXPECT_EQ(sender, tree_);
}

// ---- Expansion ------------------------------------------------------------------------

struct ExpandingCall {
  std::string node;
  // Must be false each time, proving the handler runs before the node changes state.
  bool expandedWhenAsked;
};

class TreeViewExpansion : public TreeViewTest {
 protected:
  void Record() {
    // Every expansion must come from the tree itself as sender.
    tree_->SetOnExpanding([this](TObject* sender, TTreeNode* node, bool&) {
      EXPECT_EQ(sender, tree_);
      calls_.push_back({node->Text(), node->Expanded()});
    });
  }
  std::vector<ExpandingCall> calls_;
};

// Four expansions are asked about: SetExpanded on A, Expand on C, KeyExpand on A and the first
// toggle; the two collapses and the second toggle, which collapses, add no calls.
TEST_F(TreeViewExpansion, EveryWayOfExpandingAsksTheHandlerFirst) {
  Record();
  node("A")->SetExpanded(true);
  node("C")->Expand();
  node("A")->Collapse();
  tree_->KeyExpand(node("A"));
  node("A")->Collapse();
  tree_->ToggleExpanderAt(5, tree_->RowTop(node("A")));
  tree_->ToggleExpanderAt(5, tree_->RowTop(node("A")));  // collapses: no question asked

  ASSERT_EQ(calls_.size(), 4u);
  for (const ExpandingCall& call : calls_) EXPECT_FALSE(call.expandedWhenAsked) << call.node;
  EXPECT_EQ(calls_[1].node, "C");
  EXPECT_FALSE(node("A")->Expanded());
  EXPECT_TRUE(node("C")->Expanded());
}

// B is a leaf, so it stays collapsed and each Expand asks again; A asks once, since its second
// Expand finds it open.
TEST_F(TreeViewExpansion, ANodeWithoutChildrenIsAskedAboutButNeverShowsExpanded) {
  Record();
  node("B")->Expand();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].node, "B");
  EXPECT_FALSE(node("B")->Expanded());
  node("B")->Expand();  // still collapsed, so asked again
  EXPECT_EQ(calls_.size(), 2u);

  node("A")->Expand();
  node("A")->Expand();  // already open: not an expansion
  EXPECT_EQ(calls_.size(), 3u);
}

// Filling the leaf B lets it open with B1 on the very next row; emptying A leaves nothing to show,
// so it stays shut; refusing C keeps C1 off the rows.
TEST_F(TreeViewExpansion, TheHandlerMayFillEmptyOrRefuseTheExpandingNode) {
  tree_->SetOnExpanding([this](TObject*, TTreeNode* node, bool& allow) {
    if (node->Text() == "B") tree_->Items().AddChild(node, "B1");  // fill a leaf
    if (node->Text() == "A") node->DeleteChildren();              // empty it
    if (node->Text() == "C") allow = false;                         // refuse
  });
  node("B")->Expand();
  node("A")->Expand();
  node("C")->Expand();
  EXPECT_TRUE(node("B")->Expanded());
  EXPECT_EQ(tree_->GetNodeAt(5, tree_->RowTop(node("B")) + kRow), node("B1"));
  EXPECT_FALSE(node("A")->Expanded());
  EXPECT_FALSE(node("C")->Expanded());
  EXPECT_EQ(tree_->RowTop(node("C1")), -1);
}

// Deleting the node, or clearing the whole list, from inside the handler must leave the expansion
// with nothing to finish and no crash.
TEST_F(TreeViewExpansion, AHandlerThatDeletesTheExpandingNodeIsSurvived) {
  tree_->SetOnExpanding([](TObject*, TTreeNode* node, bool&) { node->Delete(); });
  node("A")->Expand(true);
  EXPECT_EQ(node("A"), nullptr);
  tree_->SetOnExpanding([this](TObject*, TTreeNode*, bool&) { tree_->Items().Clear(); });
  node("C")->Expand();
  EXPECT_EQ(tree_->Items().Count(), 0);
}

// A stays open while one child remains and closes when the last goes; FullCollapse leaves only the
// three root rows.
TEST_F(TreeViewExpansion, CollapsingHidesTheSubtreeAndTheLastChildGoingCollapsesTheNode) {
  node("A")->Expand();
  node("A1")->Delete();
  EXPECT_TRUE(node("A")->Expanded());
  node("A2")->Delete();
  EXPECT_FALSE(node("A")->Expanded());
  tree_->Items().AddChild(node("A"), "again");
  EXPECT_FALSE(node("A")->Expanded());  // new children do not reopen it

  tree_->FullExpand();
  EXPECT_TRUE(node("A")->Expanded());
  EXPECT_TRUE(node("C")->Expanded());
  tree_->FullCollapse();
  EXPECT_EQ(tree_->VisibleRowCount(), 3);
}

TEST_F(TreeViewTest, TheDesignSettingsKeepTheirValues) {
  tree_->SetReadOnly(true);
  tree_->SetHideSelection(false);
  tree_->SetIndent(19);
  tree_->SelectionPen().Color = clBtnShadow;
  tree_->SetFrameHotStyle(fsNone);
  EXPECT_TRUE(tree_->ReadOnly());
  EXPECT_FALSE(tree_->HideSelection());
  EXPECT_EQ(tree_->Indent(), 19);
  EXPECT_EQ(tree_->SelectionPen().Color, clBtnShadow);
  EXPECT_EQ(tree_->FrameHotStyle(), fsNone);

  // The image list is freed while still assigned, and the view must drop its reference rather than
  // keep a dangling one.
  auto* images = new TImageList(&application_);
  tree_->SetImages(images);
  delete images;
  EXPECT_EQ(tree_->Images(), nullptr);
}

}  // namespace
}  // namespace gui
