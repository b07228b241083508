// The library-wide GUI objects: installing the host's and putting the library's
// own back at unload.
#include <gtest/gtest.h>

#include "boundary/host_environment.h"
#include "tests/support/test_host.h"

namespace {

// SetUp records the library's own three objects before process attach, so later checks can see
// that detach restores exactly these. TearDown sends process detach, then finalises the GUI layer.
class HostEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::InitializeLayer();
    own_ = {gui::HintWindowClass(), gui::Application(), gui::Screen()};
    pavline::LibraryEnvProc(pavline::kProcessAttach);
  }
  void TearDown() override {
    pavline::LibraryEnvProc(pavline::kProcessDetach);
    gui::FinalizeLayer();
  }

  struct Objects {
    gui::THintWindowClass hint;
    gui::TApplication* application;
    gui::TScreen* screen;
  } own_{};
  pvtest::TestHost host_;
};

TEST_F(HostEnvironmentTest, InstallMakesTheHostsObjectsCurrent) {
  const pavline::TCVFrameParam block = host_.Block(110, nullptr, "12");
  // Besides the three objects, the whole block is kept: LastHostBlock returns its value and text.
  pavline::InstallHostObjects(block);
  EXPECT_EQ(gui::Application(), &host_.Application());
  EXPECT_EQ(gui::Screen(), &host_.Screen());
  EXPECT_EQ(gui::HintWindowClass(), host_.HintWindowClass());
  EXPECT_EQ(pavline::LastHostBlock().Value, 110);
  EXPECT_STREQ(pavline::LastHostBlock().Text, "12");
}

// A second install changes only the application slot, which was altered in the block; the screen
// stays the host's.
TEST_F(HostEnvironmentTest, LaterInstallReplacesTheObjects) {
  pavline::InstallHostObjects(host_.Block());
  gui::TApplication otherApplication(nullptr);
  pavline::TCVFrameParam block = host_.Block();
  block.Application = &otherApplication;
  pavline::InstallHostObjects(block);
  EXPECT_EQ(gui::Application(), &otherApplication);
  EXPECT_EQ(gui::Screen(), &host_.Screen());
  // The host's objects are put back so the local otherApplication is not left current after it is
  // destroyed.
  pavline::InstallHostObjects(host_.Block());
}

TEST_F(HostEnvironmentTest, DetachPutsTheLibrarysOwnObjectsBack) {
  pavline::InstallHostObjects(host_.Block());
  pavline::LibraryEnvProc(pavline::kProcessDetach);
  EXPECT_EQ(gui::Application(), own_.application);
  EXPECT_EQ(gui::Screen(), own_.screen);
  EXPECT_EQ(gui::HintWindowClass(), own_.hint);
}

// Neither thread notification touches the objects, whether it comes before or after process
// detach.
TEST_F(HostEnvironmentTest, ThreadNotificationsChangeNothing) {
  pavline::InstallHostObjects(host_.Block());
  pavline::LibraryEnvProc(pavline::kThreadAttach);
  pavline::LibraryEnvProc(pavline::kThreadDetach);
  EXPECT_EQ(gui::Application(), &host_.Application());
  pavline::LibraryEnvProc(pavline::kProcessDetach);
  pavline::LibraryEnvProc(pavline::kThreadAttach);
  EXPECT_EQ(gui::Application(), own_.application);
}

}  // namespace
