// The windowed host's pictures: numbered in the order they are taken and
// named after what they show, an open menu drawn where it is with a shadow
// down and to the right of it, cut at the window's edges, and a file that
// cannot be written is an error that names it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "host/corvane/screenshots.h"
#include "os/temporary_folder.h"

namespace corvane {
namespace {

// The constants are whole ARGB pixel values, compared as is against what the pictures hold.
constexpr std::uint32_t kWindow = 0xFF6496C8u;  // (100, 150, 200)
constexpr std::uint32_t kShadowed = 0xFF547EA8u;  // each channel at 84 percent
constexpr std::uint32_t kMenu = 0xFFFFFFFFu;

// Collects the screenshots in memory: Shots roots a Screenshots at folder_/"shots" and gives it a
// writer that records each picture under its bare file name instead of encoding it, or, when
// writable is false, refuses every write.
class CorvaneScreenshotsTest : public ::testing::Test {
 protected:
  Screenshots Shots(bool writable = true) {
    return Screenshots(folder_.path() / "shots", [this, writable](const std::filesystem::path& file,
                                                                  const gui::TBitmap& picture) {
      // Refusing before recording leaves written_ untouched, so a failed Take shows up only
      // through the exception it must raise.
      if (!writable) return false;
      // Keyed by file name alone; two pictures with the same numbered name would overwrite each
      // other here.
      written_[file.filename().string()] = picture;
      return true;
    });
  }

  os::TemporaryFolder folder_{"corvane_screenshots"};
  std::map<std::string, gui::TBitmap> written_;
};

TEST_F(CorvaneScreenshotsTest, PicturesAreNumberedInTheirOrderAndNamedAfterWhatTheyShow) {
  Screenshots shots = Shots();
  // The folder must exist as soon as Screenshots is constructed, before any picture is taken.
  EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "shots"));
  shots.Take(gui::TBitmap(4, 3, kWindow), "pnlQuery-open");
  shots.Take(gui::TBitmap(4, 3, kWindow), "pnlQuery-toggle");
  EXPECT_EQ(shots.Count(), 2);
  ASSERT_EQ(written_.size(), 2u);
  // Numbers are three digits, start at 1 and grow with each Take: the first call gives 001, the
  // second 002.
  EXPECT_EQ(written_.count("001-pnlQuery-open.png"), 1u);
  EXPECT_EQ(written_.count("002-pnlQuery-toggle.png"), 1u);
  EXPECT_EQ(written_["001-pnlQuery-open.png"].Width, 4);
}

struct MenuCase {
  const char* name;
  gui::TPoint at;
  gui::TPoint probe;
  std::uint32_t expected;
};

// The 5x6 menu at (10,10) covers x 10 to 14 and y 10 to 15, so (17,13) lies right of it and
// (13,18) below it, while (12,16) is below it but not far enough right to be shadowed. At (36,2)
// the menu would reach x 40 in a 40-wide window, so only up to column 39 is drawn; at (2,-4) only
// rows 0 and 1 remain.
TEST_F(CorvaneScreenshotsTest, AnOpenMenuShowsWhereItIsWithAShadowCutAtTheWindowsEdges) {
  const MenuCase cases[] = {
      {"under the menu", {10, 10}, {10, 10}, kMenu},
      {"the menu's far corner", {10, 10}, {14, 15}, kMenu},
      {"the shadow right of it", {10, 10}, {17, 13}, kShadowed},
      {"the shadow below it", {10, 10}, {13, 18}, kShadowed},
      {"left of the shadow's offset", {10, 10}, {12, 16}, kWindow},
      {"above the menu", {10, 10}, {10, 9}, kWindow},
      {"a menu past the right edge, cut", {36, 2}, {39, 2}, kMenu},
      {"a menu above the top edge, cut", {2, -4}, {2, 1}, kMenu},
  };
  Screenshots shots = Shots();
  for (const MenuCase& each : cases) {
    SCOPED_TRACE(each.name);
    const int before = shots.Count();
    shots.TakeWithMenu(gui::TBitmap(40, 30, kWindow), gui::TBitmap(5, 6, kMenu), each.at, "pnlSubject-menu");
    // Every call adds exactly one picture, so numbering runs on across cases, from 001 up to 008.
    ASSERT_EQ(shots.Count(), before + 1);
    char name[32];
    // The expected name is rebuilt from Count because the shared Screenshots keeps counting from
    // case to case.
    std::snprintf(name, sizeof name, "%03d-pnlSubject-menu.png", shots.Count());
    const gui::TBitmap& picture = written_.at(name);
    // The picture keeps the window's size even when the menu reaches past its edges.
    ASSERT_EQ(picture.Width, 40);
    ASSERT_EQ(picture.Height, 30);
    EXPECT_EQ(picture.Pixel(each.probe.X, each.probe.Y), each.expected);
  }
}

TEST_F(CorvaneScreenshotsTest, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
  Screenshots shots = Shots(/*writable=*/false);
  try {
    shots.Take(gui::TBitmap(2, 2, kWindow), "pnlAudit-expand");
    FAIL() << "a refused write went unnoticed";
  } catch (const std::runtime_error& error) {
    // The message must carry the numbered file name, not just the label passed to Take.
    EXPECT_NE(std::string(error.what()).find("001-pnlAudit-expand.png"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace corvane
