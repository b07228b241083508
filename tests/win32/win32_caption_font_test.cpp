// Window titles draw their Chinese text: the test prefix (scripts/with-wine.sh)
// gives captions a font with CJK glyphs.  Two different characters drawn with
// the caption font come out as two different pictures; a font without them
// draws the same empty box for both.
#include <gtest/gtest.h>

#include <vector>

#include "tests/win32/win32_probe.h"

namespace pvtest {
namespace {

// The dark pixels of one character drawn black on white with `font`.
std::vector<bool> Picture(const LOGFONTW& description, wchar_t character) {
  constexpr int kSize = 40;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kSize, kSize);
  HFONT font = CreateFontIndirectW(&description);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font);
  RECT all{0, 0, kSize, kSize};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 2, 2, &character, 1);
  std::vector<bool> dark;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) dark.push_back(GetPixel(dc, x, y) != RGB(255, 255, 255));
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return dark;
}

TEST(Win32CaptionFont, WindowTitlesDrawChineseCharactersAsTheirOwnGlyphs) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  for (const LOGFONTW& font : {metrics.lfCaptionFont, metrics.lfMenuFont}) {
    const std::vector<bool> form = Picture(font, L'表');
    const std::vector<bool> single = Picture(font, L'单');
    const std::vector<bool> tree = Picture(font, L'树');
    EXPECT_NE(form, single) << "the caption font draws 表 and 单 alike: boxes";
    EXPECT_NE(single, tree) << "the caption font draws 单 and 树 alike: boxes";
  }
}

}  // namespace
}  // namespace pvtest
