// The frames as their forms lay them out: components, font, tree settings,
// image lists, the context menu's skin, and the variants' differences.
#include <gmock/gmock.h>

#include <array>
#include <utility>

#include "frames/untPVFrame_AuditFunc.h"
#include "frames/untPVFrame_QueryTree.h"
#include "frames/untPVFrame_SubjectTree.h"
#include "gui/image_list.h"
#include "tests/frames/frame_fixture.h"

namespace pvtest {
namespace {

using ::testing::ElementsAre;

using FrameFormTest = FrameTest;

// Compares the owned components by index, so their construction order is part of what is tested;
// FindComponent must also resolve the tree and the query by their form names.
TEST_P(FrameFormTest, OwnsItsFiveComponentsInFormOrderAndFillsThePanel) {
  auto* frame = PlaceFrame<pavline::TPVBaseFrame>();
  ASSERT_EQ(frame->ComponentCount(), 5);
  EXPECT_EQ(frame->Components(0), &frame->BaseQry());
  EXPECT_EQ(frame->Components(1), &frame->TBPopMenu());
  EXPECT_EQ(frame->Components(2), &frame->TBSkin1());
  EXPECT_EQ(frame->Components(3), &frame->TvCommon());
  EXPECT_EQ(frame->Components(4), &frame->ImgLstSQLShow());
  EXPECT_EQ(frame->FindComponent("TvCommon"), &frame->TvCommon());
  EXPECT_EQ(frame->FindComponent("BaseQry"), &frame->BaseQry());

  // The design size gives way to the panel the frame is placed into.
  EXPECT_EQ(frame->Align(), gui::alClient);
  // Client alignment makes the frame take the panel's 300 by 500 client area from its origin, and
  // the tree, aligned inside the frame, the same.
  EXPECT_EQ(frame->BoundsRect(), (gui::TRect{0, 0, 300, 500}));
  EXPECT_EQ(frame->TvCommon().Parent(), frame);
  EXPECT_EQ(frame->TvCommon().BoundsRect(), (gui::TRect{0, 0, 300, 500}));
  // Resizing the panel to 120 by 90 must carry through the frame to the tree, so the alignment
  // follows later changes and not only the first layout.
  panel_->SetBounds(0, 0, 120, 90);
  EXPECT_EQ(frame->TvCommon().BoundsRect(), (gui::TRect{0, 0, 120, 90}));

  // The query gets the data module's connection when the frame is built, which is why SetUp
  // creates the data module before any frame.
  EXPECT_EQ(frame->BaseQry().Connection(), dataModule_->BaseConnection());
  EXPECT_NE(frame->BaseQry().Connection(), nullptr);
}

// The tree holds no font of its own: through ParentFont it shows the frame's font, so both must
// compare equal.
TEST_P(FrameFormTest, UsesTheChineseFontAndTheTreeSettingsOfTheForm) {
  auto* frame = PlaceFrame<pavline::TPVBaseFrame>();
  EXPECT_FALSE(frame->ParentFont());
  EXPECT_FALSE(frame->Ctl3D());
  EXPECT_FALSE(frame->ParentCtl3D());
  EXPECT_EQ(frame->TabOrder(), 0);
  const gui::TFont& font = frame->Font();
  EXPECT_EQ(font.Name, "宋体");
  EXPECT_EQ(font.Charset, gui::GB2312Charset);
  EXPECT_EQ(font.Height, -12);
  EXPECT_EQ(font.Color, gui::clWindowText);
  EXPECT_TRUE(font.Style.Empty());

  const gui::TRzTreeView& tree = frame->TvCommon();
  EXPECT_TRUE(tree.ParentFont());
  EXPECT_EQ(tree.Font(), font);
  EXPECT_EQ(tree.Align(), gui::alClient);
  EXPECT_TRUE(tree.ReadOnly());
  EXPECT_FALSE(tree.HideSelection());
  EXPECT_EQ(tree.Indent(), 19);
  EXPECT_FALSE(tree.Ctl3D());
  EXPECT_FALSE(tree.ParentCtl3D());
  EXPECT_EQ(tree.SelectionPen().Color, gui::clBtnShadow);
  EXPECT_EQ(tree.FrameHotStyle(), gui::fsNone);
  EXPECT_EQ(tree.TabOrder(), 0);
  EXPECT_EQ(tree.Images(), nullptr);  // the base frame attaches none
  // Only checks that the three handlers are assigned; what they do is covered by the node action
  // and menu tests.
  EXPECT_TRUE(tree.OnDblClick() && tree.OnExpanding() && tree.OnMouseDown());
}

TEST_P(FrameFormTest, MenuHasItsImagesAndItsSkinWithTheTwentyEightColours) {
  auto* frame = PlaceFrame<pavline::TPVBaseFrame>();
  const gui::TImageList& images = frame->ImgLstSQLShow();
  EXPECT_EQ(images.Count(), 7);
  // Capacity and growth step are compared exactly, not only the image count.
  EXPECT_EQ(images.Capacity(), 9);
  EXPECT_EQ(images.AllocBy(), 4);
  EXPECT_EQ(images.Width(), 16);
  EXPECT_EQ(images.Height(), 16);
  EXPECT_TRUE(images.Masked());
  EXPECT_EQ(images.BkColor(), gui::clNone);

  const gui::TTBPopupMenu& menu = frame->TBPopMenu();
  EXPECT_EQ(menu.Images(), &images);
  EXPECT_EQ(menu.Skin(), &frame->TBSkin1());
  // The menu starts empty; entries appear only when a node's menu is built.
  EXPECT_EQ(menu.Count(), 0);

  const gui::TTBSkin& skin = frame->TBSkin1();
  // The base frame's skin is not the application default, unlike the audit-function variant
  // checked below.
  EXPECT_FALSE(skin.IsDefaultSkin());
  EXPECT_TRUE(skin.Options().Empty());
  EXPECT_TRUE(skin.ParentFont());
  // Windows colour values (0x00BBGGRR) as the form gives them.
  constexpr std::array<std::pair<gui::TTBSkinColor, gui::TColor>, gui::kSkinColorCount> kExpected{{
      {gui::tcFace, gui::clBtnFace},           {gui::tcPopup, 16251129},
      {gui::tcBorder, 6710886},                {gui::tcToolbar, 13752539},
      {gui::tcImageList, 13752539},            {gui::tcDockBorderIn, 7171437},
      {gui::tcDockBorderOut, 7171437},         {gui::tcDockBorderTitle, gui::clBtnShadow},
      {gui::tcDragHandle, 10329501},           {gui::tcChecked, 14342360},
      {gui::tcCheckedOver, 12888221},          {gui::tcSelBar, 13811126},
      {gui::tcSelBarBorder, gui::clHighlight}, {gui::tcSelItem, 13811126},
      {gui::tcSelItemBorder, gui::clHighlight}, {gui::tcSelPushed, 12888221},
      {gui::tcSelPushedBorder, gui::clHighlight}, {gui::tcSeparator, 9671571},
      {gui::tcImgListShadow, 7955549},         {gui::tcGradStart, 15854569},
      {gui::tcGradEnd, 13811126},              {gui::tcPopupGradStart, 13752539},
      {gui::tcPopupGradEnd, 15856628},         {gui::tcImgGradStart, 13752539},
      {gui::tcImgGradEnd, 10462889},           {gui::tcText, gui::clWindowText},
      {gui::tcHighlightText, gui::clWindowText}, {gui::tcCaptionText, gui::clHighlightText},
  }};
  // Each colour slot is compared on its own, and the message names the slot that differs.
  for (const auto& [which, color] : kExpected) EXPECT_EQ(skin.Color(which), color) << "colour " << which;
  // Spot checks against the RGB form: tcPopup #F9F8F7, tcImgListShadow #5D6479.
  EXPECT_EQ(skin.Color(gui::tcPopup), gui::RGBColor(0xF9, 0xF8, 0xF7));
  EXPECT_EQ(skin.Color(gui::tcImgListShadow), gui::RGBColor(0x5D, 0x64, 0x79));
}

// One row per frame variant: a factory plus the design size, tree image list counts and
// default-skin flag the test expects of it.
struct VariantCase {
  const char* name;
  pavline::TPVBaseFrame* (*create)(gui::TComponent* owner);
  int designWidth;
  int designHeight;
  int images;
  int capacity;
  bool defaultSkin;
};

// Wraps each variant's constructor in a plain function with one signature so the table can hold
// all three.
template <class F>
pavline::TPVBaseFrame* Create(gui::TComponent* owner) {
  return new F(owner);
}

const VariantCase kVariants[] = {
    {"QueryTree", &Create<pavline::TPVFrame_QueryTree>, 281, 462, 14, 19, false},
    {"SubjectTree", &Create<pavline::TPVFrame_SubjectTree>, 278, 460, 13, 14, false},
    {"AuditFunc", &Create<pavline::TPVFrame_AuditFunc>, 260, 425, 31, 34, true},
};

// Each variant is created unplaced under the application and deleted at the end of its iteration,
// before the next one is made.
TEST_P(FrameFormTest, VariantsBringTheirDesignSizeAndTreeImageList) {
  for (const VariantCase& variant : kVariants) {
    SCOPED_TRACE(variant.name);
    // Unplaced, the frame keeps its design size; its tree fills it.
    auto* frame = dynamic_cast<pavline::TPVTreeFrame*>(variant.create(&host_.Application()));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->BoundsRect(), (gui::TRect{0, 0, variant.designWidth, variant.designHeight}));
    EXPECT_EQ(frame->TvCommon().BoundsRect(), (gui::TRect{0, 0, variant.designWidth, variant.designHeight}));

    const gui::TImageList& images = frame->imglTree();
    EXPECT_EQ(frame->TvCommon().Images(), &images);
    EXPECT_EQ(images.Owner(), frame);
    EXPECT_EQ(images.Name(), "imglTree");
    EXPECT_EQ(images.Count(), variant.images);
    EXPECT_EQ(images.Capacity(), variant.capacity);
    EXPECT_EQ(images.AllocBy(), 4);
    EXPECT_EQ(images.Width(), 16);
    EXPECT_EQ(images.Height(), 16);
    EXPECT_TRUE(images.Masked());
    EXPECT_EQ(images.BkColor(), gui::clNone);
    // Only the audit-function row expects its skin to be the default.
    EXPECT_EQ(frame->TBSkin1().IsDefaultSkin(), variant.defaultSkin);
    EXPECT_EQ(frame->ImgLstSQLShow().Count(), 7);  // inherited unchanged
    delete frame;
  }
}

// The default skin follows the most recently created audit-function frame, and deleting that frame
// clears the default instead of handing it back to the older frame's skin.
TEST_P(FrameFormTest, TheNewestAuditFunctionFrameHoldsTheDefaultSkin) {
  auto* first = new pavline::TPVFrame_AuditFunc(&host_.Application());
  EXPECT_EQ(gui::DefaultSkin(), &first->TBSkin1());
  auto* second = new pavline::TPVFrame_AuditFunc(&host_.Application());
  EXPECT_EQ(gui::DefaultSkin(), &second->TBSkin1());
  EXPECT_FALSE(first->TBSkin1().IsDefaultSkin());
  delete second;
  EXPECT_EQ(gui::DefaultSkin(), nullptr);  // never a dangling default
  delete first;
}

// The second frame is created but not placed; the application still owns it, so TearDown deletes
// it with the placed one.
TEST_P(FrameFormTest, TwoFramesInOneApplicationKeepTheirComponentsApart) {
  auto* query = PlaceFrame<pavline::TPVFrame_QueryTree>();
  query->SetName("PVFrame_QueryTree7");
  auto* subject = new pavline::TPVFrame_SubjectTree(&host_.Application());
  subject->SetName("PVFrame_SubjectTree7");
  EXPECT_NE(&query->TvCommon(), &subject->TvCommon());
  EXPECT_EQ(subject->TvCommon().Owner(), subject);
  // SetFormID must give the same string back unchanged.
  subject->SetFormID("7");
  EXPECT_EQ(subject->FormID(), "7");
}

// Runs on SQLite only, since none of these tests runs a query.
PVTEST_ON_SQLITE(FrameFormTest);

// A frame made while no data module exists keeps an unconnected query: every
// database action then fails quietly instead of reaching a module.
class FrameWithoutDataModuleTest : public FrameTest {
 protected:
  // The data module is deleted after the base SetUp, so frames placed later find none and their
  // query has no connection; dataModule_ is nulled so TearDown's delete does nothing.
  void SetUp() override {
    FrameTest::SetUp();
    delete dataModule_;
    dataModule_ = nullptr;
  }
};

// Without a connection the press still selects the node, but BuildNodeMenu reports a failure, the
// double-click opens no popup and no module is called.
TEST_P(FrameWithoutDataModuleTest, MenusAndDoubleClicksDoNothing) {
  auto* frame = PlaceFrame<pavline::TPVFrame_QueryTree>();
  EXPECT_EQ(frame->BaseQry().Connection(), nullptr);
  AddOutline(Tree(), {"A"});
  PressOn(Node(Tree(), "A"));
  EXPECT_EQ(Tree().Selected(), Node(Tree(), "A"));
  EXPECT_TRUE(support::ErrorToBool(frame->BuildNodeMenu(Node(Tree(), "A"))));
  Tree().DblClick();
  EXPECT_EQ(WidgetSet().PopupCount(), 0);
  EXPECT_TRUE(module_.calls.empty());
}

PVTEST_ON_SQLITE(FrameWithoutDataModuleTest);

}  // namespace
}  // namespace pvtest
