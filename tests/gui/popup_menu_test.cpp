/*
 * Tests the popup menu through the application's headless widget set, whose picker stands in for
 * the user's choice. The fixture installs its own application as the current one for each test and
 * restores the previous one afterwards. Every entry added through AddItem records its sender in
 * clicks_, so a test sees which handlers ran, in what order and with which sender. The cases cover
 * picking, separators, entries or menus destroyed mid-popup, ownership on Clear, stored
 * properties, forgotten images and skins, the default skin mark and skin colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/image_list.h"
#include "gui/popup_menu.h"
#include "gui/skin.h"

namespace gui {
namespace {

// A menu under a current application whose headless widget set picks
// whatever the test says.
class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the switch so TearDown can put back whatever application was current before
    // this test.
    previous_ = Application();
    SetApplication(&application_);
    // The menu is created with application_ as owner; the destruction test later relies on it
    // being counted among the application's components.
    menu_ = new TTBPopupMenu(&application_);
  }
  void TearDown() override { SetApplication(previous_); }

  THeadlessWidgetSet& widgets() { return *application_.HeadlessWidgetSet(); }

  TTBItem* AddItem(const std::string& caption) {
    auto* item = new TTBItem(menu_);
    item->SetCaption(caption);
    // Every handler appends its sender, so clicks_ lists both which entries ran and in what order.
    item->SetOnClick([this](TObject* sender) { clicks_.push_back(sender); });
    menu_->Add(item);
    return item;
  }
  void PickEntry(int index) {
    // The index counts separators too: in the first test, index 2 is "Audit" because the separator
    // sits at index 1.
    widgets().SetPicker([index](TTBPopupMenu& menu, TPoint) { return menu.Items(index); });
  }

  TApplication* previous_ = nullptr;
  TApplication application_;
  TTBPopupMenu* menu_ = nullptr;
  std::vector<TObject*> clicks_;
};

// One popup shows the captions, with separators as "-", at the point given, and runs only the
// picked entry's handler.
TEST_F(PopupMenuTest, ThePickedEntrysHandlerRunsWithTheEntryAsSender) {
  AddItem("Open");
  menu_->Add(new TTBSeparatorItem(menu_));
  TTBItem* second = AddItem("Audit");
  PickEntry(2);

  menu_->Popup(120, 45);
  EXPECT_EQ(clicks_, (std::vector<TObject*>{second}));
  ASSERT_TRUE(widgets().LastPopup().has_value());
  EXPECT_EQ(widgets().LastPopup()->Point, (TPoint{120, 45}));
  EXPECT_EQ(widgets().LastPopup()->Captions, (std::vector<std::string>{"Open", "-", "Audit"}));
}

// With no picker installed the menu is still shown and dismissed once, but no entry counts as
// chosen.
TEST_F(PopupMenuTest, WithoutAPickerNothingRuns) {
  AddItem("Open");
  menu_->Popup(1, 2);
  EXPECT_TRUE(clicks_.empty());
  EXPECT_EQ(widgets().PopupCount(), 1);  // shown, then dismissed
}

// A separator can be picked but has no handler, so the popup is counted and clicks_ stays empty.
TEST_F(PopupMenuTest, AMenuOfSeparatorsOnlyStillShowsAndPickingOneDoesNothing) {
  menu_->Add(new TTBSeparatorItem(menu_));
  menu_->Add(new TTBSeparatorItem(menu_));
  PickEntry(1);
  menu_->Popup(0, 0);
  EXPECT_EQ(widgets().PopupCount(), 1);
  EXPECT_EQ(widgets().LastPopup()->Captions, (std::vector<std::string>{"-", "-"}));
  EXPECT_TRUE(clicks_.empty());
}

// The picker deletes the entry before returning it, so the menu must notice the entry is gone
// instead of calling it; Count() of 0 shows the destroyed entry also left the menu.
TEST_F(PopupMenuTest, AnEntryDestroyedWhileTheMenuIsUpIsNotClicked) {
  TTBItem* doomed = AddItem("Gone");
  widgets().SetPicker([doomed](TTBPopupMenu&, TPoint) {
    delete doomed;
    return doomed;
  });
  menu_->Popup(0, 0);
  EXPECT_TRUE(clicks_.empty());
  EXPECT_EQ(menu_->Count(), 0);
}

// The first popup clears the menu from inside the clicked entry's handler and adds a new entry;
// the second deletes the menu itself, and a ComponentCount of 0 shows it left its owner. menu_ is
// not read after that.
TEST_F(PopupMenuTest, AHandlerMayRebuildOrDestroyTheMenuItRunsFrom) {
  TTBItem* rebuild = AddItem("Rebuild");
  rebuild->SetOnClick([this](TObject* sender) {
    clicks_.push_back(sender);
    menu_->Clear();  // destroys the sender while its handler runs
    AddItem("Fresh");
  });
  PickEntry(0);
  menu_->Popup(0, 0);
  ASSERT_EQ(menu_->Count(), 1);
  EXPECT_EQ(menu_->Items(0)->Caption(), "Fresh");

  menu_->Items(0)->SetOnClick([this](TObject*) { delete menu_; });
  menu_->Popup(0, 0);
  EXPECT_EQ(application_.ComponentCount(), 0);
}

// Deleting an entry directly removes it from the menu and closes the gap, so "3" moves to index 1
// and index 2 throws EListError.
TEST_F(PopupMenuTest, ClearDestroysEveryEntryAndDestroyedEntriesLeaveTheMenu) {
  TTBItem* first = AddItem("1");
  TTBItem* second = AddItem("2");
  AddItem("3");
  delete second;
  ASSERT_EQ(menu_->Count(), 2);
  EXPECT_EQ(menu_->Items(1)->Caption(), "3");
  EXPECT_THROW(menu_->Items(2), EListError);

  menu_->Clear();
  EXPECT_EQ(menu_->Count(), 0);
  // IsLive answers for a pointer to an already destroyed entry, which is how Clear's destruction
  // is checked.
  EXPECT_FALSE(TComponent::IsLive(first));
  EXPECT_EQ(menu_->ComponentCount(), 0);
}

// Tags keep negative values and also round-trip a pointer cast to std::intptr_t; entries added
// through AddItem are owned by the menu.
TEST_F(PopupMenuTest, EntryPropertiesAndTheMenuTagKeepWhatTheyAreGiven) {
  TTBItem* item = AddItem("\xE6\x9F\xA5\xE8\xAF\xA2");
  item->SetTag(-7);
  item->SetHint("VERO");
  item->SetImageIndex(3);
  int node = 0;
  menu_->SetTag(reinterpret_cast<std::intptr_t>(&node));
  EXPECT_EQ(item->Tag(), -7);
  EXPECT_EQ(item->Hint(), "VERO");
  EXPECT_EQ(item->ImageIndex(), 3);
  EXPECT_EQ(reinterpret_cast<int*>(menu_->Tag()), &node);
  EXPECT_EQ(item->Owner(), menu_);
}

// Both objects are owned by the application rather than the menu, yet deleting them clears the
// menu's references instead of leaving them dangling.
TEST_F(PopupMenuTest, ImagesAndSkinAreForgottenWhenDestroyedFirst) {
  auto* images = new TImageList(&application_);
  auto* skin = new TTBSkin(&application_);
  menu_->SetImages(images);
  menu_->SetSkin(skin);
  EXPECT_EQ(menu_->EffectiveSkin(), skin);
  delete images;
  delete skin;
  EXPECT_EQ(menu_->Images(), nullptr);
  EXPECT_EQ(menu_->Skin(), nullptr);
}

// widgets() reads application_ directly, so the counts stay readable even though no application is
// current.
TEST_F(PopupMenuTest, WithoutACurrentApplicationPopupDoesNothing) {
  AddItem("Open");
  PickEntry(0);
  SetApplication(nullptr);
  menu_->Popup(0, 0);
  EXPECT_TRUE(clicks_.empty());
  EXPECT_EQ(widgets().PopupCount(), 0);
}

// No fixture here; it assumes no default skin exists at the start, and the skins have no owner, so
// the test deletes them itself.
TEST(SkinDefault, TheMarkMovesToTheNewestDefaultAndGoesWithItsSkin) {
  ASSERT_EQ(DefaultSkin(), nullptr);
  auto* first = new TTBSkin(nullptr);
  auto* second = new TTBSkin(nullptr);
  EXPECT_FALSE(first->IsDefaultSkin());

  first->SetIsDefaultSkin(true);
  EXPECT_EQ(DefaultSkin(), first);
  // Marking a second skin takes the mark from the first, so at most one skin is the default.
  second->SetIsDefaultSkin(true);
  EXPECT_EQ(DefaultSkin(), second);
  EXPECT_FALSE(first->IsDefaultSkin());

  first->SetIsDefaultSkin(false);  // not the default: changes nothing
  EXPECT_EQ(DefaultSkin(), second);
  delete second;
  EXPECT_EQ(DefaultSkin(), nullptr);

  first->SetIsDefaultSkin(true);
  // Clearing the mark on the current default resets DefaultSkin() to null.
  first->SetIsDefaultSkin(false);
  EXPECT_EQ(DefaultSkin(), nullptr);
  delete first;
}

// A fresh skin starts with no options and follows its parent's font.
TEST(SkinColours, EveryColourKeepsItsOwnValue) {
  TTBSkin skin(nullptr);
  EXPECT_TRUE(skin.Options().Empty());
  EXPECT_TRUE(skin.ParentFont());
  // Colour i is set to RGBColor(i, 255 - i, 7), so the later expectations hold only if tcPopup is
  // colour 1, giving (1, 254, 7), and tcCaptionText is colour 27, giving (27, 228, 7).
  for (int i = 0; i < kSkinColorCount; ++i) skin.SetColor(static_cast<TTBSkinColor>(i), RGBColor(i, 255 - i, 7));
  // Overwriting one colour after the loop must leave the other colours untouched.
  skin.SetColor(tcFace, clBtnFace);
  EXPECT_EQ(skin.Color(tcFace), clBtnFace);
  EXPECT_EQ(skin.Color(tcPopup), RGBColor(1, 254, 7));
  EXPECT_EQ(skin.Color(tcCaptionText), RGBColor(27, 228, 7));
  // 0xF7 * 65536 + 0xF8 * 256 + 0xF9 = 16187392 + 63488 + 249 = 16251129.
  EXPECT_EQ(RGBColor(0xF9, 0xF8, 0xF7), 16251129);  // #F9F8F7 as 0x00BBGGRR
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
}

}  // namespace
}  // namespace gui
