// Bringing a node's row into view without a presentation: the tree view
// scrolls by whole rows, and only its client area can be hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/tree_view.h"
#include "tree_helpers.h"

namespace gui {
namespace {

using testing::BuildOutline;
using testing::Find;

// 200 roots "R0".."R199" in a view of 200 x 300 pixels with headless rows of
// 18 pixels: 16 whole rows fit, the 17th shows its top 12 pixels.
class TreeScrollTest : public ::testing::Test {
 protected:
  static constexpr int kRow = THeadlessWidgetSet::kTreeRowHeight;
  static constexpr int kHeight = 300;
  static constexpr int kWholeRows = kHeight / kRow;

  void SetUp() override {
    previous_ = Application();
    SetApplication(&application_);
    tree_ = new TTreeView(&application_);
    tree_->SetBounds(0, 0, 200, kHeight);
    Fill(200);
  }
  void TearDown() override {
    EXPECT_EQ(tree_->Items().ConsistencyError(), "");
    SetApplication(previous_);
  }
  void Fill(int roots) {
    for (int i = 0; i < roots; ++i) tree_->Items().Add(nullptr, "R" + std::to_string(i));
  }
  TTreeNode* node(const std::string& text) { return Find(tree_->Items(), text); }
  std::string TextAt(int y) {
    const TTreeNode* hit = tree_->GetNodeAt(5, y);
    return hit == nullptr ? std::string() : hit->Text();
  }

  TApplication* previous_ = nullptr;
  TApplication application_;
  TTreeView* tree_ = nullptr;
};

TEST_F(TreeScrollTest, OnlyTheClientAreaCanBeHit) {
  EXPECT_EQ(TextAt(kWholeRows * kRow), "R16");  // the partly shown row
  EXPECT_EQ(TextAt(kHeight - 1), "R16");
  EXPECT_EQ(TextAt(kHeight), "");  // below the client area: nothing, though rows go on
  EXPECT_EQ(TextAt(199 * kRow), "");
  EXPECT_EQ(tree_->RowTop(node("R199")), 199 * kRow);  // out of view, below
}

struct ScrollCase {
  const char* target;
  const char* topAfter;  // the node on the first row afterwards
};

TEST_F(TreeScrollTest, MakeVisibleScrollsAsLittleAsNeededForTheWholeRow) {
  const std::vector<ScrollCase> cases{
      {"R199", "R184"},  // to the bottom: the row ends inside the client area
      {"R190", "R184"},  // already in view: nothing moves
      {"R184", "R184"},
      {"R183", "R183"},  // one above: it becomes the top row
      {"R10", "R10"},
      {"R26", "R11"},  // just below the whole rows: scrolls one row
      {"R0", "R0"},
  };
  for (const ScrollCase& c : cases) {
    node(c.target)->MakeVisible();
    const int top = tree_->RowTop(node(c.target));
    EXPECT_GE(top, 0) << c.target;
    EXPECT_LE(top + kRow, kHeight) << c.target;
    EXPECT_EQ(TextAt(top + kRow / 2), c.target);
    EXPECT_EQ(TextAt(0), c.topAfter) << "after " << c.target;
    EXPECT_EQ(tree_->RowTop(node(c.topAfter)), 0) << "after " << c.target;
  }
  node("R199")->MakeVisible();
  EXPECT_EQ(tree_->RowTop(node("R0")), -184 * kRow);  // scrolled out above
}

TEST_F(TreeScrollTest, ARightClickAndADoubleClickOnTheLastRowReachItOnceItIsInView) {
  std::vector<std::string> pressed;
  tree_->SetOnMouseDown([&](TObject*, TMouseButton, TShiftState, int x, int y) {
    const TTreeNode* hit = tree_->GetNodeAt(x, y);
    pressed.push_back(hit == nullptr ? "-" : hit->Text());
  });
  std::vector<std::string> doubleClicked;
  tree_->SetOnDblClick([&](TObject*) {
    doubleClicked.push_back(tree_->Selected() != nullptr ? tree_->Selected()->Text() : "no selection");
  });
  TTreeNode* last = node("R199");

  tree_->MouseDown(mbRight, {}, 5, tree_->RowTop(last) + kRow / 2);  // out of view: misses
  last->MakeVisible();
  tree_->MouseDown(mbRight, {}, 5, tree_->RowTop(last) + kRow / 2);
  tree_->MouseDown(mbLeft, {}, 5, tree_->RowTop(last) + kRow / 2);
  tree_->DblClick();
  EXPECT_EQ(pressed, (std::vector<std::string>{"-", "R199", "R199"}));
  EXPECT_EQ(doubleClicked, std::vector<std::string>{"R199"});
}

TEST_F(TreeScrollTest, TheScrolledPositionStaysWithinTheRowsThereAre) {
  node("R199")->MakeVisible();
  std::vector<TTreeNode*> lastHalf;
  for (int i = 100; i < 200; ++i) lastHalf.push_back(node("R" + std::to_string(i)));
  tree_->Items().Delete(lastHalf);
  EXPECT_EQ(tree_->RowTop(node("R99")), (kWholeRows - 1) * kRow);  // the last row at the bottom
  EXPECT_EQ(TextAt(0), "R84");

  tree_->Items().Clear();  // a new fill shows from its first row
  Fill(200);
  EXPECT_EQ(TextAt(0), "R0");

  tree_->SetHeight(kRow / 2);  // lower than a row: the row goes to the top
  node("R50")->MakeVisible();
  EXPECT_EQ(tree_->RowTop(node("R50")), 0);
  EXPECT_EQ(TextAt(kRow / 2), "");
}

// ---- Expanding the parents ---------------------------------------------------------------

class TreeMakeVisibleExpansion : public TreeScrollTest {
 protected:
  void SetUp() override {
    TreeScrollTest::SetUp();
    tree_->Items().Clear();
    BuildOutline(tree_->Items(), {"A", "  A1", "    A1a", "  A2", "B"});
  }
};

TEST_F(TreeMakeVisibleExpansion, ParentsExpandOutermostFirstThroughTheExpansionEvents) {
  std::vector<std::string> asked;
  tree_->SetOnExpanding([&](TObject*, TTreeNode* expanding, bool&) {
    asked.push_back(expanding->Text());
    // A lazy fill: the deep node arrives when A1 expands.
    if (expanding->Text() == "A1") tree_->Items().AddChild(expanding, "A1b");
  });
  node("A1a")->MakeVisible();
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "A1"}));
  EXPECT_TRUE(node("A1a")->IsVisible());
  EXPECT_EQ(tree_->RowTop(node("A1a")), 2 * kRow);
  EXPECT_EQ(pvtest::Outline(*tree_), "A+ A1+ A1a A1b A2 B");

  node("A1b")->MakeVisible();  // parents open already: no question asked
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(TreeMakeVisibleExpansion, ARefusalOrADeletionEndsItWithoutScrolling) {
  std::vector<std::string> asked;
  tree_->SetOnExpanding([&](TObject*, TTreeNode* expanding, bool& allow) {
    asked.push_back(expanding->Text());
    allow = expanding->Text() != "A1";
  });
  node("A1a")->MakeVisible();
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "A1"}));  // asked once, not again and again
  EXPECT_TRUE(node("A")->Expanded());
  EXPECT_FALSE(node("A1a")->IsVisible());
  EXPECT_EQ(tree_->RowTop(node("A1a")), -1);

  tree_->SetOnExpanding([](TObject*, TTreeNode* expanding, bool&) { expanding->Delete(); });
  node("A1a")->MakeVisible();
  EXPECT_EQ(node("A1"), nullptr);
  EXPECT_EQ(pvtest::Outline(*tree_), "A+ A2 B");

  TTreeView other(nullptr);
  TTreeNode* foreign = other.Items().Add(nullptr, "X");
  EXPECT_THROW(tree_->EnsureNodeIsVisible(foreign), EInvalidOperation);
  tree_->EnsureNodeIsVisible(nullptr);  // nothing to show
}

}  // namespace
}  // namespace gui
