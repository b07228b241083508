/*
 * Checks controls, which have both an owner and a parent. It covers destruction in each order,
 * moving between parents, refusal of cycles, and layout by alignment. It also covers fonts and
 * Ctl3D taken from the parent until set directly, and conversion between client and screen
 * coordinates through every ancestor's offset.
 */
#include <gtest/gtest.h>

#include "gui/application.h"
#include "gui/forms.h"
#include "gui/tree_view.h"

namespace gui {
namespace {

// A control owned by one component and parented by another, destroyed in each
// possible order: both lists stay clean and nothing dangles (the sanitizers
// watch the rest).
enum class Order { OwnerFirst, ParentFirst, ControlAlone };

class ControlDestruction : public ::testing::TestWithParam<Order> {};

TEST_P(ControlDestruction, OwnerAndParentListsStayClean) {
  auto* owner = new TComponent(nullptr);
  auto* parent = new TPanel(nullptr);
  // The tree sits on two lists: the owner's components and the panel's controls.
  auto* control = new TTreeView(owner);
  control->SetParent(parent);
  const void* controlAddress = control;

  switch (GetParam()) {
    case Order::OwnerFirst:
      delete owner;
      // Deleting the owner destroyed the control, which also left the panel's list.
      EXPECT_EQ(parent->ControlCount(), 0);
      delete parent;
      break;
    case Order::ParentFirst:
      delete parent;
      EXPECT_EQ(owner->ComponentCount(), 0);
      delete owner;
      break;
    case Order::ControlAlone:
      delete control;
      EXPECT_EQ(parent->ControlCount(), 0);
      EXPECT_EQ(owner->ComponentCount(), 0);
      delete parent;
      delete owner;
      break;
  }
  EXPECT_FALSE(TComponent::IsLive(controlAddress));
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, ControlDestruction,
                         ::testing::Values(Order::OwnerFirst, Order::ParentFirst, Order::ControlAlone));

TEST(ControlParent, AFrameOwnedByTheApplicationGoesWithTheHostPanel) {
  TApplication application;
  auto* form = new TForm(&application);
  auto* panel = new TPanel(form);
  auto* frame = new TFrame(&application);
  auto* tree = new TTreeView(frame);
  tree->SetParent(frame);
  frame->SetParent(panel);

  delete form;  // takes the panel, which takes the frame and its tree
  // The frame, destroyed through the panel, also left the application's list of components.
  EXPECT_EQ(application.ComponentCount(), 0);
  EXPECT_FALSE(TComponent::IsLive(frame));
  EXPECT_FALSE(TComponent::IsLive(tree));
}

TEST(ControlParent, SetParentMovesTheControlBetweenChildLists) {
  TPanel first(nullptr);
  TPanel second(nullptr);
  auto* control = new TPanel(nullptr);
  control->SetParent(&first);
  // Parenting to second takes the control off first's list.
  control->SetParent(&second);
  EXPECT_EQ(first.ControlCount(), 0);
  ASSERT_EQ(second.ControlCount(), 1);
  EXPECT_EQ(second.Controls(0), control);
  EXPECT_EQ(control->Parent(), &second);
  EXPECT_TRUE(second.ContainsControl(control));
  EXPECT_THROW(second.Controls(1), EListError);
  // Unparented and unowned, the control is deleted by hand.
  control->SetParent(nullptr);
  EXPECT_EQ(second.ControlCount(), 0);
  delete control;
}

TEST(ControlParent, AControlCannotBecomeItsOwnAncestor) {
  TPanel outer(nullptr);
  auto* inner = new TPanel(nullptr);
  inner->SetParent(&outer);
  // outer already contains inner, so either call would make a cycle; both are refused and both
  // parents stay as they were.
  EXPECT_THROW(outer.SetParent(inner), EInvalidOperation);
  EXPECT_THROW(outer.SetParent(&outer), EInvalidOperation);
  EXPECT_EQ(outer.Parent(), nullptr);
  EXPECT_EQ(inner->Parent(), &outer);
}

TEST(ControlAlign, ClientAlignmentFillsTheParentAndFollowsItsSize) {
  TPanel host(nullptr);
  host.SetBounds(10, 20, 300, 200);
  auto* frame = new TFrame(nullptr);
  // The frame's own 278 by 460 size is overridden once it is client-aligned and parented: it takes
  // the host's 300 by 200 client area at 0,0; the host's 10,20 position is not part of it.
  frame->SetBounds(0, 0, 278, 460);
  frame->SetAlign(alClient);
  frame->SetParent(&host);
  EXPECT_EQ(frame->BoundsRect(), (TRect{0, 0, 300, 200}));

  host.SetBounds(10, 20, 640, 480);
  EXPECT_EQ(frame->BoundsRect(), (TRect{0, 0, 640, 480}));

  frame->SetWidth(5);  // an aligned control keeps its place
  EXPECT_EQ(frame->Width(), 640);

  // The alignment passes on down: a client-aligned child of the frame follows too.
  auto* tree = new TTreeView(frame);
  tree->SetAlign(alClient);
  tree->SetParent(frame);
  host.SetBounds(0, 0, 100, 50);
  EXPECT_EQ(tree->BoundsRect(), (TRect{0, 0, 100, 50}));
}

TEST(ControlAlign, EdgeAlignedControlsTakeTheirStripsBeforeTheClientControl) {
  TPanel host(nullptr);
  host.SetBounds(0, 0, 200, 100);
  auto* top = new TPanel(nullptr);
  top->SetHeight(10);
  top->SetAlign(alTop);
  auto* client = new TPanel(nullptr);
  client->SetAlign(alClient);
  auto* left = new TPanel(nullptr);
  left->SetWidth(30);
  left->SetAlign(alLeft);
  // Parented client first, yet the edges are laid out first. Top takes 200 by 10; left takes 30
  // wide over the remaining y 10 to 100; client gets x 30 to 200 and y 10 to 100.
  client->SetParent(&host);
  top->SetParent(&host);
  left->SetParent(&host);

  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 200, 10}));
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 10, 30, 100}));
  EXPECT_EQ(client->BoundsRect(), (TRect{30, 10, 200, 100}));

  left->SetVisible(false);  // a hidden control gives its strip back
  // With left hidden, the client widens to start at x 0.
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 10, 200, 100}));
}

// Builds one fixed font value that the tests compare by equality with what controls end up
// holding.
TFont SongTi() {
  TFont font;
  font.Name = "\xE5\xAE\x8B\xE4\xBD\x93";
  font.Charset = GB2312Charset;
  font.Height = -12;
  font.Color = clWindowText;
  return font;
}

TEST(ControlFont, AParentFontControlTakesTheParentsFontWhenParentedAndWhenItChanges) {
  TFrame frame(nullptr);
  frame.SetFont(SongTi());
  // Setting a font directly ends ParentFont on the frame itself.
  EXPECT_FALSE(frame.ParentFont());
  auto* tree = new TTreeView(&frame);
  ASSERT_TRUE(tree->ParentFont());
  tree->SetParent(&frame);
  EXPECT_EQ(tree->Font(), SongTi());

  frame.Font().Height = -16;  // changed in place on the parent
  EXPECT_EQ(tree->Font().Height, -16);
  TFont bold = SongTi();
  bold.Style.Include(fsBold);
  frame.SetFont(bold);
  EXPECT_TRUE(tree->Font().Style.Contains(fsBold));
}

TEST(ControlFont, ChangingTheControlsOwnFontEndsParentFont) {
  TPanel panel(nullptr);
  panel.SetFont(SongTi());
  auto* viaReference = new TPanel(nullptr);
  auto* viaSetter = new TPanel(nullptr);
  viaReference->SetParent(&panel);
  viaSetter->SetParent(&panel);

  // Editing the child's font through its reference ends ParentFont but keeps the fields copied
  // from the parent, such as its name.
  viaReference->Font().Height = -20;
  viaSetter->SetFont(TFont{});
  // This later change to the parent reaches neither child, as both stopped following it.
  panel.Font().Name = "Other";

  EXPECT_FALSE(viaReference->ParentFont());
  EXPECT_EQ(viaReference->Font().Height, -20);
  EXPECT_EQ(viaReference->Font().Name, SongTi().Name);
  EXPECT_FALSE(viaSetter->ParentFont());
  EXPECT_EQ(viaSetter->Font(), TFont{});

  // Turning ParentFont back on takes the parent's current font, whose name is now "Other".
  viaSetter->SetParentFont(true);
  EXPECT_EQ(viaSetter->Font().Name, "Other");
}

TEST(ControlCtl3D, ParentCtl3DFollowsTheParentUntilSetDirectly) {
  TPanel parent(nullptr);
  auto* child = new TPanel(nullptr);
  child->SetParent(&parent);
  // The child follows the parent's false until it gets a value of its own.
  parent.SetCtl3D(false);
  EXPECT_FALSE(child->Ctl3D());
  child->SetCtl3D(true);
  EXPECT_FALSE(child->ParentCtl3D());
  EXPECT_TRUE(child->Ctl3D());
}

TEST(ControlGeometry, ClientToScreenAddsEveryAncestorsOffset) {
  TForm form(nullptr);
  form.SetBounds(100, 50, 800, 600);
  auto* panel = new TPanel(&form);
  panel->SetBounds(10, 20, 300, 300);
  panel->SetParent(&form);
  auto* frame = new TFrame(&form);
  frame->SetBounds(3, 4, 200, 200);
  frame->SetParent(panel);

  // x = 100 + 10 + 3 + 7 = 120 and y = 50 + 20 + 4 + 9 = 83; ScreenToClient undoes it exactly.
  EXPECT_EQ(frame->ClientToScreen({7, 9}), (TPoint{100 + 10 + 3 + 7, 50 + 20 + 4 + 9}));
  EXPECT_EQ(frame->ScreenToClient(frame->ClientToScreen({7, 9})), (TPoint{7, 9}));
  EXPECT_EQ(form.ClientToScreen({0, 0}), (TPoint{100, 50}));
}

}  // namespace
}  // namespace gui
