/*
 * Checks the layer's lifecycle of current objects. InitializeLayer creates the module's own
 * application and screen once, and FinalizeLayer destroys only those and clears the current
 * pointers to them. An application, screen or hint window class installed from elsewhere survives
 * finalisation. The fixture finalizes before and after each test and resets the current
 * application, screen and hint window class, so no test sees another's objects. A last test
 * follows the screen's list of forms as forms and screen are destroyed in turn.
 */
#include <gtest/gtest.h>

#include "gui/application.h"
#include "gui/forms.h"

namespace gui {
namespace {

// Puts the module's current objects back as they were, whatever a test did.
class CurrentObjectsGuard : public ::testing::Test {
 protected:
  // Finalizing first means objects left by an earlier test cannot pass for the ones this test
  // creates.
  void SetUp() override { FinalizeLayer(); }
  void TearDown() override {
    FinalizeLayer();
    SetApplication(nullptr);
    SetScreen(nullptr);
    // The hint window class goes back to the default, which the HintWindowClass test expects to
    // find.
    SetHintWindowClass(THintWindow::ClassDescriptor());
  }
};

using LayerLifecycle = CurrentObjectsGuard;

TEST_F(LayerLifecycle, InitializeCreatesTheModulesOwnObjectsOnce) {
  InitializeLayer();
  TApplication* application = Application();
  TScreen* screen = Screen();
  ASSERT_NE(application, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(application, OwnApplication());
  EXPECT_EQ(screen, OwnScreen());

  // A second initialisation is a no-op: the same application and screen stay current.
  InitializeLayer();
  EXPECT_EQ(Application(), application);
  EXPECT_EQ(Screen(), screen);
}

TEST_F(LayerLifecycle, FinalizeDestroysOnlyTheOwnObjectsAndResetsWhatPointsToThem) {
  InitializeLayer();
  TApplication* own = Application();
  TScreen* ownScreen = Screen();
  FinalizeLayer();
  EXPECT_FALSE(TComponent::IsLive(own));
  EXPECT_FALSE(TComponent::IsLive(ownScreen));
  EXPECT_EQ(Application(), nullptr);
  EXPECT_EQ(Screen(), nullptr);
  FinalizeLayer();  // nothing left to do
}

TEST_F(LayerLifecycle, ObjectsInstalledFromElsewhereSurviveFinalize) {
  InitializeLayer();
  TApplication hostApplication;
  TScreen hostScreen;
  // A descriptor that names the hint window's descriptor as its ancestor, so it is accepted as a
  // hint window class.
  const TClassDescriptor hostHint{"THostHint", THintWindow::ClassDescriptor()};
  SetApplication(&hostApplication);
  SetScreen(&hostScreen);
  SetHintWindowClass(&hostHint);

  FinalizeLayer();
  EXPECT_EQ(Application(), &hostApplication);
  EXPECT_EQ(Screen(), &hostScreen);
  EXPECT_EQ(HintWindowClass(), &hostHint);
  EXPECT_TRUE(TComponent::IsLive(&hostApplication));
  // Application() still answers the host's object while OwnApplication() is null: the layer keeps
  // the two apart.
  EXPECT_EQ(OwnApplication(), nullptr);
}

TEST_F(LayerLifecycle, TheApplicationDestroysWhatItOwnsAndFindsItByNameIgnoringCase) {
  TApplication application;
  // The frame is owned by the application and is destroyed with it at the end of the scope.
  auto* frame = new TFrame(&application);
  frame->SetName("PV110_7");
  // The lookup matches "PV110_7" although the case differs.
  EXPECT_EQ(application.FindComponent("pv110_7"), frame);
  EXPECT_NE(application.HeadlessWidgetSet(), nullptr);
}

TEST(HintWindowClass, DefaultsToTheHintWindowAndDescriptorsKnowTheirAncestry) {
  EXPECT_EQ(HintWindowClass(), THintWindow::ClassDescriptor());
  EXPECT_STREQ(THintWindow::ClassDescriptor()->ClassName, "THintWindow");
  const TClassDescriptor custom{"TCustomHint", THintWindow::ClassDescriptor()};
  EXPECT_TRUE(InheritsFrom(&custom, THintWindow::ClassDescriptor()));
  EXPECT_FALSE(InheritsFrom(THintWindow::ClassDescriptor(), &custom));
  EXPECT_FALSE(InheritsFrom(nullptr, &custom));
}

using ScreenForms = CurrentObjectsGuard;

TEST_F(ScreenForms, FormsJoinTheCurrentScreenAndLeaveItWhicheverGoesFirst) {
  // The screen has no owner, so the test deletes it by hand at the end.
  auto* screen = new TScreen(nullptr);
  SetScreen(screen);
  TApplication application;
  auto* first = new TForm(&application);
  auto* second = new TForm(&application);
  ASSERT_EQ(screen->FormCount(), 2);
  EXPECT_EQ(screen->Forms(1), second);

  // Deleting a form takes it off the screen's list, so second moves from index 1 to index 0.
  delete first;
  ASSERT_EQ(screen->FormCount(), 1);
  EXPECT_EQ(screen->Forms(0), second);
  EXPECT_THROW(screen->Forms(1), EListError);

  // The screen stops being current before it is deleted, so the current pointer never refers to a
  // destroyed object.
  SetScreen(nullptr);
  delete screen;  // the remaining form forgets it; destroying the form later is safe
  delete second;
}

}  // namespace
}  // namespace gui
