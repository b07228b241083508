// The tree mirror, once for every widget set, driven headless through a
// shadow control: which items the control holds and when, what the user's
// requests do to the component, and the removal a busy control puts off.
// Every step ends with the mirror's own invariant check.
#include <gtest/gtest.h>

#include <random>

#include "gui/application.h"
#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/tree_mirror.h"
#include "support/counting_guard.h"
#include "tests/gui/shadow_tree_control.h"
#include "tests/gui/tree_helpers.h"

namespace gui {
namespace {

using testing::MirrorWidgetSet;
using testing::ShadowTreeControl;

class TreeMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetApplication(&application_);
    InstallWidgetSet(&widgets_);
    form_ = std::make_unique<TForm>(&application_);
    form_->SetName("frmMirror");
    tree_ = new TTreeView(form_.get());
    tree_->SetName("tvMirror");
  }
  void TearDown() override {
    form_.reset();
    InstallWidgetSet(nullptr);
    SetApplication(nullptr);
  }

  // Builds the outline, then shows the tree in the form.
  void Present(const std::vector<std::string>& outline) {
    testing::BuildOutline(tree_->Items(), outline);
    tree_->SetParent(form_.get());
    ASSERT_TRUE(tree_->HandleAllocated());
    Check();
  }
  ShadowTreeControl& Control() { return widgets_.Control(*tree_); }
  TTreeMirror& Mirror() { return widgets_.Mirror(*tree_); }
  TTreeNode* N(const std::string& text) { return testing::Find(tree_->Items(), text); }
  TTreeItemHandle ItemOf(const std::string& text) { return Mirror().ItemOf(*N(text)); }
  // The invariants hold and the control saw no call it could not follow.
  void Check() {
    EXPECT_EQ(Mirror().ConsistencyError(), "");
    EXPECT_EQ(Control().Failures(), "");
  }

  TApplication application_{nullptr};
  MirrorWidgetSet widgets_;
  std::unique_ptr<TForm> form_;
  TTreeView* tree_ = nullptr;
};

TEST_F(TreeMirrorTest, ChildrenEnterTheControlTheFirstTimeTheNodeOpens) {
  Present({"A", "  A1", "    A11", "  A2", "B"});
  // Only the top level, each item with the button its node needs.
  EXPECT_EQ(Control().Outline(), "A? B");

  EXPECT_TRUE(Control().UserExpands(ItemOf("A"), true));
  EXPECT_TRUE(N("A")->Expanded());
  EXPECT_EQ(Control().Outline(), "A+(A1? A2) B");
  Check();

  // Closed, the children leave again: from the event loop, since the control
  // is inside its own code for the item meanwhile.
  EXPECT_TRUE(Control().UserExpands(ItemOf("A"), false));
  EXPECT_FALSE(N("A")->Expanded());
  EXPECT_EQ(Control().Outline(), "A(A1~? A2~) B");
  Check();
  Control().RunEventLoop();
  EXPECT_EQ(Control().Outline(), "A? B");
  Check();
  // Opened by the component, they come back.
  N("A")->Expand();
  EXPECT_EQ(Control().Outline(), "A+(A1? A2) B");
  Check();
  // Echoes of the mirror's own changes are no requests.
  EXPECT_EQ(Control().echoesRefused, 0);
}

TEST_F(TreeMirrorTest, NodesOpenedOutOfSightShowOpenWhenTheirParentIsRevealed) {
  Present({"A", "  A1", "    A11", "B"});
  N("A1")->Expand();
  EXPECT_EQ(Control().Outline(), "A? B");
  Check();
  N("A")->Expand();
  EXPECT_EQ(Control().Outline(), "A+(A1+(A11)) B");
  Check();
}

TEST_F(TreeMirrorTest, TheLazyFillRunsInsideTheCallOutBeforeAnyRowShows) {
  Present({"A", "  placeholder", "B"});
  int fills = 0;
  tree_->SetOnExpanding([&](TObject*, TTreeNode* node, bool&) {
    ++fills;
    node->DeleteChildren();
    tree_->Items().AddChild(node, "X");
    tree_->Items().AddChild(node, "Y");
  });
  const int before = Control().inserts;
  EXPECT_TRUE(Control().UserExpands(ItemOf("A"), true));
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(Control().Outline(), "A+(X Y) B");
  // The placeholder never had an item.
  EXPECT_EQ(Control().inserts - before, 2);
  Check();

  // Closed and opened again: the component is asked again.
  EXPECT_TRUE(Control().UserExpands(ItemOf("A"), false));
  Control().RunEventLoop();
  EXPECT_TRUE(Control().UserExpands(ItemOf("A"), true));
  EXPECT_EQ(fills, 2);
  EXPECT_EQ(Control().Outline(), "A+(X Y) B");
  Check();
}

TEST_F(TreeMirrorTest, AFillThatLeavesNoChildrenTakesTheButton) {
  Present({"A", "  placeholder", "B"});
  tree_->SetOnExpanding([](TObject*, TTreeNode* node, bool&) { node->DeleteChildren(); });
  EXPECT_FALSE(Control().UserExpands(ItemOf("A"), true));
  EXPECT_EQ(Control().Outline(), "A B");
  Check();
}

TEST_F(TreeMirrorTest, ARefusalLeavesTheItemAsItWas) {
  Present({"A", "  A1", "B"});
  tree_->SetOnExpanding([](TObject*, TTreeNode*, bool& allow) { allow = false; });
  EXPECT_FALSE(Control().UserExpands(ItemOf("A"), true));
  EXPECT_EQ(Control().Outline(), "A? B");
  Check();

  tree_->SetOnExpanding({});
  N("A")->Expand();
  tree_->SetOnCollapsing([](TObject*, TTreeNode*, bool& allow) { allow = false; });
  EXPECT_FALSE(Control().UserExpands(ItemOf("A"), false));
  EXPECT_EQ(Control().Outline(), "A+(A1) B");
  // A control that closed the item anyway shows the node's state again once
  // its event loop is back.
  Control().ControlFlips(ItemOf("A"));
  EXPECT_EQ(Control().Outline(), "A(A1) B");
  EXPECT_TRUE(Control().DeferredScheduled());
  Control().RunEventLoop();
  EXPECT_EQ(Control().Outline(), "A+(A1) B");
  Check();
}

// The component's handlers take away, inside the call out, the node the
// control asked about or more: the items go later, from the event loop, and
// the control keeps the item as it was meanwhile.
struct CallOutDeletion {
  const char* name;
  std::function<void(TTreeView& tree, TTreeNode& node)> handler;
  const char* meanwhile;
  const char* after;
};

class TreeMirrorCallOutTest : public TreeMirrorTest, public ::testing::WithParamInterface<CallOutDeletion> {};

TEST_P(TreeMirrorCallOutTest, ItemsOfNodesThatWentLeaveFromTheEventLoop) {
  Present({"A", "  A1", "    A11", "B"});
  N("A")->Expand();
  tree_->SetOnExpanding([this](TObject*, TTreeNode* node, bool&) { GetParam().handler(*tree_, *node); });
  EXPECT_FALSE(Control().UserExpands(ItemOf("A1"), true));
  EXPECT_EQ(Control().Outline(), GetParam().meanwhile);
  EXPECT_TRUE(Control().DeferredScheduled());
  Check();
  Control().RunEventLoop();
  EXPECT_EQ(Control().Outline(), GetParam().after);
  EXPECT_FALSE(Control().DeferredScheduled());
  Check();
}

INSTANTIATE_TEST_SUITE_P(
    Deletions, TreeMirrorCallOutTest,
    ::testing::Values(
        CallOutDeletion{"TheNodeItself", [](TTreeView&, TTreeNode& node) { node.Delete(); }, "A+(A1~?) B", "A B"},
        CallOutDeletion{"ItsParent", [](TTreeView&, TTreeNode& node) { node.Parent()->Delete(); }, "A~+(A1~?) B", "B"},
        CallOutDeletion{"TheWholeTree", [](TTreeView& tree, TTreeNode&) { tree.Items().Clear(); }, "A~+(A1~?) B~", ""},
        CallOutDeletion{"TheTreeRefilled",
                        [](TTreeView& tree, TTreeNode&) {
                          tree.Items().Clear();
                          tree.Items().Add(nullptr, "C");
                        },
                        "C A~+(A1~?) B~", "C"}),
    [](const ::testing::TestParamInfo<CallOutDeletion>& info) { return std::string(info.param.name); });

TEST_F(TreeMirrorTest, TheTreeGoingInsideTheCallOutIsNoExpansion) {
  Present({"A", "  A1", "B"});
  tree_->SetOnExpanding([this](TObject*, TTreeNode*, bool&) { form_.reset(); });
  EXPECT_FALSE(Control().UserExpands(ItemOf("A"), true));
  EXPECT_EQ(form_, nullptr);
}

TEST_F(TreeMirrorTest, RemovalWaitsWhileTheControlIsBusyThenGoes) {
  Present({"A", "  A1", "  A2", "B", "C"});
  N("A")->Expand();
  {
    support::TCountingGuard busy(widgets_.busy);
    N("A1")->Delete();
    N("B")->Delete();
    EXPECT_EQ(Control().Outline(), "A+(A1~ A2) B~ C");
    Check();
    // New nodes come in at once, after the ones waiting to go.
    tree_->Items().Add(nullptr, "D");
    EXPECT_EQ(Control().Outline(), "A+(A1~ A2) B~ C D");
    Check();
  }
  Control().RunEventLoop();
  EXPECT_EQ(Control().Outline(), "A+(A2) C D");
  Check();

  // Idle, removal is immediate; the last child takes the parent's button.
  N("A2")->Delete();
  EXPECT_EQ(Control().Outline(), "A C D");
  EXPECT_FALSE(Control().DeferredScheduled());
  Check();
}

TEST_F(TreeMirrorTest, ClearingWhileBusyOrphansEveryItem) {
  Present({"A", "  A1", "B"});
  N("A")->Expand();
  {
    support::TCountingGuard busy(widgets_.busy);
    tree_->Items().Clear();
    EXPECT_EQ(Control().Outline(), "A~+(A1~) B~");
    Check();
  }
  Control().RunEventLoop();
  EXPECT_EQ(Control().Outline(), "");
  EXPECT_EQ(Control().ItemCount(), 0u);
  Check();
}

// A move takes the item (and what it shows) from its old place to the new
// one, when the new place shows its children; buttons follow.
struct Move {
  const char* name;
  const char* node;
  const char* destination;  // null: the top level
  TNodeAttachMode mode;
  const char* outline;
};

class TreeMirrorMoveTest : public TreeMirrorTest, public ::testing::WithParamInterface<Move> {};

TEST_P(TreeMirrorMoveTest, TheItemFollowsItsNode) {
  Present({"A", "  A1", "    A11", "  A2", "B", "  B1", "C"});
  N("A")->Expand();
  N("A1")->Expand();
  const Move& move = GetParam();
  N(move.node)->MoveTo(move.destination != nullptr ? N(move.destination) : nullptr, move.mode);
  EXPECT_EQ(Control().Outline(), move.outline);
  Check();
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TreeMirrorMoveTest,
    ::testing::Values(Move{"WithinTheParent", "A2", "A1", naInsert, "A+(A2 A1+(A11)) B? C"},
                      Move{"ToTheTopLevel", "A1", "C", naAdd, "A+(A2) B? C A1+(A11)"},
                      Move{"UnderAnUnrevealedNode", "A1", "B", naAddChild, "A+(A2) B? C"},
                      Move{"UnderALeaf", "A2", "C", naAddChild, "A+(A1+(A11)) B? C?"},
                      Move{"TheLastChildAway", "A11", "C", naAdd, "A+(A1 A2) B? C A11"}),
    [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

TEST_F(TreeMirrorTest, TextPicturesAndSelectionFollowTheNodes) {
  Present({"A", "  A1", "B"});
  N("B")->SetText("Bee");
  N("Bee")->SetImageIndex(3);
  const ShadowTreeControl::Item* item = Control().Find("Bee");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->pictures.image, 3);
  EXPECT_EQ(item->pictures.selected, 3);
  N("Bee")->SetSelectedIndex(5);
  EXPECT_EQ(item->pictures.selected, 5);

  // A selection out of sight is none in the control; it shows once revealed.
  tree_->SetSelected(N("A1"));
  EXPECT_EQ(Control().Outline(), "A? Bee");
  N("A")->Expand();
  EXPECT_EQ(Control().Outline(), "A+(A1*) Bee");
  Check();
  // The user's selection reaches the component.
  Control().UserSelects(ItemOf("Bee"));
  EXPECT_EQ(tree_->Selected(), N("Bee"));
  EXPECT_EQ(Control().Outline(), "A+(A1) Bee*");
  Check();
}

TEST(TreeMirrorPictures, TheSelectedPictureIsTheNodesOwnUnlessItNamesAnother) {
  struct Case {
    int image, selectedIndex;
    TItemPictures expected;
  };
  for (const Case& c : {Case{3, -1, {3, 3}}, Case{3, 5, {3, 5}}, Case{-1, -1, {-1, -1}}, Case{-1, 2, {-1, 2}}}) {
    TTreeView tree(nullptr);
    TTreeNode* node = tree.Items().Add(nullptr, "N");
    node->SetImageIndex(c.image);
    node->SetSelectedIndex(c.selectedIndex);
    const TItemPictures pictures = ItemPictures(*node);
    EXPECT_EQ(pictures.image, c.expected.image);
    EXPECT_EQ(pictures.selected, c.expected.selected);
    EXPECT_EQ(ShownPicture(*node, false), c.expected.image);
    EXPECT_EQ(ShownPicture(*node, true), c.expected.selected);
  }
}

TEST_F(TreeMirrorTest, TheControlTakesTheImageListAnewOnlyWhenItChanged) {
  TImageList images(nullptr);
  images.AddGenerated(2);
  Present({"A", "B"});
  EXPECT_EQ(Control().imageListChanges, 0);  // none, as before

  tree_->SetImages(&images);
  EXPECT_EQ(Control().Images(), &images);
  EXPECT_EQ(Control().imageListChanges, 1);
  // Nodes coming in with the list as it was: nothing to take.
  tree_->Items().Add(nullptr, "C");
  EXPECT_EQ(Control().imageListChanges, 1);
  // The list grew: the next change brings it anew.
  images.AddGenerated(1);
  tree_->Items().Add(nullptr, "D");
  EXPECT_EQ(Control().imageListChanges, 2);
  // A change of look takes it anew, changed or not; without a list, once.
  tree_->SetIndent(tree_->Indent() + 1);
  EXPECT_EQ(Control().imageListChanges, 3);
  tree_->SetImages(nullptr);
  EXPECT_EQ(Control().Images(), nullptr);
  EXPECT_EQ(Control().imageListChanges, 4);
  tree_->SetIndent(tree_->Indent() + 1);
  EXPECT_EQ(Control().imageListChanges, 4);
  Check();
}

TEST_F(TreeMirrorTest, GeometryComesFromTheControlsItems) {
  tree_->SetBounds(0, 0, 100, 100);
  Present({"A", "  A1", "B"});
  N("A")->Expand();
  EXPECT_EQ(tree_->GetNodeAt(2, ShadowTreeControl::kRowHeight + 1), N("A1"));
  EXPECT_EQ(tree_->RowTop(N("B")), 2 * ShadowTreeControl::kRowHeight);
  tree_->EnsureNodeIsVisible(N("B"));
  EXPECT_EQ(Control().madeVisible, Control().Find("B"));
}

// Many changes of every kind, from the component and from the user, idle and
// busy, in a fixed pseudo-random order: the invariants hold after each.
class TreeMirrorMixTest : public TreeMirrorTest, public ::testing::WithParamInterface<unsigned> {};

TEST_P(TreeMirrorMixTest, TheInvariantsHoldThroughAnyMixOfChanges) {
  Present({"A", "  A1", "    A11", "  A2", "B", "  B1", "C"});
  std::mt19937 random(GetParam());
  const auto pick = [&]() -> TTreeNode* {
    const int count = tree_->Items().Count();
    return count > 0 ? tree_->Items().Item(static_cast<int>(random() % static_cast<unsigned>(count))) : nullptr;
  };
  int added = 0;
  for (int step = 0; step < 3000; ++step) {
    TTreeNode* node = pick();
    const unsigned action = random() % 9;
    std::unique_ptr<support::TCountingGuard> busy;
    if (random() % 4 == 0) busy = std::make_unique<support::TCountingGuard>(widgets_.busy);
    if (node == nullptr || action == 0) {
      tree_->Items().Add(nullptr, "N" + std::to_string(++added));
    } else if (action == 1) {
      tree_->Items().AddChild(node, "N" + std::to_string(++added));
    } else if (action == 2 && tree_->Items().Count() > 12) {
      node->Delete();
    } else if (action == 3) {
      node->Expand();
    } else if (action == 4) {
      node->Collapse();
    } else if (action == 5) {
      TTreeNode* destination = pick();
      if (destination != node && (destination == nullptr || !destination->HasAsParent(node)))
        node->MoveTo(destination, random() % 2 == 0 ? naAdd : naAddChild);
    } else if (action == 6) {
      if (TTreeItemHandle item = Mirror().ItemOf(*node)) Control().UserExpands(item, !node->Expanded());
    } else if (action == 7) {
      tree_->SetSelected(node);
    } else if (random() % 20 == 0) {
      tree_->Items().Clear();
    }
    busy.reset();
    if (random() % 3 == 0) Control().RunEventLoop();
    ASSERT_EQ(Mirror().ConsistencyError(), "") << "after step " << step << ", action " << action;
    ASSERT_EQ(Control().Failures(), "") << "after step " << step << ", action " << action;
  }
  Control().RunEventLoop();
  Check();
}

INSTANTIATE_TEST_SUITE_P(Seeds, TreeMirrorMixTest, ::testing::Values(20261214u, 7u, 4242u, 99991u));

TEST_F(TreeMirrorTest, TheCheckFindsAControlThatLostAnItem) {
  Present({"A", "  A1", "B"});
  N("A")->Expand();
  Control().RemoveItem(ItemOf("A1"));
  EXPECT_NE(Mirror().ConsistencyError(), "");
}

}  // namespace
}  // namespace gui
