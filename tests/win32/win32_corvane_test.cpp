// `corvane.exe --screenshot DIR demo` run as a user runs it, under Wine on
// the test command's display: the tour goes as on the console, and the
// pictures show the three trees and the skinned menus (checked by structure
// and sampled colours, the PNG files read back with GDI+).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "os/child_process.h"
#include "os/temporary_folder.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <gdiplus.h>

namespace {

namespace fs = std::filesystem;

// GDI+ for the life of the test: it reads the PNG files back.
class GdiPlus {
 public:
  GdiPlus() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiPlus() { Gdiplus::GdiplusShutdown(token_); }
  GdiPlus(const GdiPlus&) = delete;
  GdiPlus& operator=(const GdiPlus&) = delete;

 private:
  ULONG_PTR token_ = 0;
};

// A PNG file's pixels (0xAARRGGBB), empty when it cannot be read.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Picture&) const = default;
};

Picture Read(const fs::path& file) {
  Picture picture;
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(file.wstring().c_str(), &bitmap) != Gdiplus::Ok) return picture;
  std::unique_ptr<Gdiplus::GpBitmap, void (*)(Gdiplus::GpBitmap*)> owned(
      bitmap, [](Gdiplus::GpBitmap* image) { Gdiplus::DllExports::GdipDisposeImage(image); });
  UINT width = 0;
  UINT height = 0;
  Gdiplus::DllExports::GdipGetImageWidth(bitmap, &width);
  Gdiplus::DllExports::GdipGetImageHeight(bitmap, &height);
  Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
  Gdiplus::BitmapData data{};
  if (Gdiplus::DllExports::GdipBitmapLockBits(bitmap, &all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) !=
      Gdiplus::Ok)
    return picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  picture.pixels.resize(static_cast<std::size_t>(width) * height);
  for (UINT y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride);
    std::copy(row, row + width, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap, &data);
  return picture;
}

int CountColour(const Picture& picture, std::uint32_t rgb) {
  return static_cast<int>(std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                        [&](std::uint32_t pixel) { return (pixel | 0xFF000000u) == (rgb | 0xFF000000u); }));
}

std::vector<fs::path> Pictures(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool NameHas(const fs::path& file, const std::string& text) { return file.filename().string().find(text) != std::string::npos; }

TEST(Win32CorvaneGui, TheDemoTourRunsInNativeWindowsAndLeavesAPictureOfEveryStep) {
  GdiPlus gdiPlus;
  os::TemporaryFolder folder("corvane_win32_gui");
  os::ChildProcess::Options options;
  options.workingFolder = folder.path();
  options.mergeErrorIntoOutput = true;
  const os::ProcessResult run = os::RunProcess({CORVANE_PATH, "--screenshot", "shots", "demo"}, options);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("demo finished: every step went as expected"), std::string::npos) << run.output;

  const std::vector<fs::path> files = Pictures(folder.path() / "shots");
  ASSERT_GE(files.size(), 30u);
  EXPECT_TRUE(NameHas(files.front(), "001-pnlQuery-open"));
  for (const char* step : {"pnlQuery-open", "pnlQuery-toggle", "pnlQuery-menu", "pnlSubject-open", "pnlSubject-menu",
                           "pnlAudit-open", "pnlAudit-expand", "pnlAudit-menu", "pnlAudit-clear"}) {
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const fs::path& file) { return NameHas(file, step); }))
        << step;
  }

  const Picture first = Read(files.front());
  ASSERT_GT(first.width, 0);
  int menusWithSelection = 0;
  for (const fs::path& file : files) {
    const Picture picture = Read(file);
    ASSERT_GT(picture.width, 0) << file;
    EXPECT_EQ(picture.width, first.width) << file;
    EXPECT_EQ(picture.height, first.height) << file;
    if (!NameHas(file, "-menu")) continue;
    // The menu in its skin: the popup colour and the picture column.
    EXPECT_GT(CountColour(picture, 0xF9F8F7), 400) << file;
    EXPECT_GT(CountColour(picture, 0xDBD8D1), 200) << file;
    menusWithSelection += CountColour(picture, 0xB6BDD2) > 200 ? 1 : 0;
  }
  // The menus a step picks from show the entry about to be picked.
  EXPECT_GE(menusWithSelection, 3);

  auto named = [&](const std::string& step) {
    auto found = std::find_if(files.begin(), files.end(), [&](const fs::path& file) { return NameHas(file, step); });
    return found == files.end() ? Picture() : Read(*found);
  };
  // A lazy expansion changes the picture of its form.
  EXPECT_NE(named("pnlQuery-open"), named("pnlQuery-toggle"));
  // Trees draw their pictures: the folders' yellow is there once a query tree is open.
  EXPECT_GT(CountColour(named("pnlQuery-open"), 0xB27B16), 20);

  // The tour clears every tree; then the three open again for a person to explore.
  const std::size_t explore = run.output.find("==== the three trees, open again to explore ====");
  ASSERT_NE(explore, std::string::npos) << run.output;
  for (const char* opened : {"LoadPavline(kind 110, panel pnlQuery, form \"11\") = 0",
                             "LoadPavline(kind 120, panel pnlSubject, form \"12\") = 0",
                             "LoadPavline(kind 130, panel pnlAudit, form \"13\") = 0"})
    EXPECT_NE(run.output.find(opened, explore), std::string::npos) << opened;
  EXPECT_TRUE(NameHas(files[files.size() - 3], "pnlQuery-open"));
  EXPECT_TRUE(NameHas(files[files.size() - 2], "pnlSubject-open"));
  EXPECT_TRUE(NameHas(files.back(), "pnlAudit-open"));
  EXPECT_GT(CountColour(Read(files.back()), 0xB27B16), 60);
}

}  // namespace
