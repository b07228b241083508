/*
 * Numbers window pictures and writes them through the PngWriter it is given. It can also draw an
 * open menu onto a copy of the window before writing. TakeWithMenu darkens the shadow area first
 * and then copies the menu's pixels over it, so the shadow shows only past the menu's right and
 * bottom edges.
 */
#include "host/corvane/screenshots.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <utility>

namespace corvane {
namespace {

// Where `picture` has a pixel at (x, y).
bool Inside(const gui::TBitmap& picture, int x, int y) {
  return x >= 0 && y >= 0 && x < picture.Width && y < picture.Height;
}

// The pixel as it shows under a shadow: each channel at 84 percent.
std::uint32_t Shaded(std::uint32_t pixel) {
  const auto darker = [](std::uint32_t channel) { return channel * 84 / 100; };
  // For example, channel 200 becomes 200*84/100 = 168; alpha is set opaque.
  return 0xFF000000u | (darker((pixel >> 16) & 0xFF) << 16) | (darker((pixel >> 8) & 0xFF) << 8) |
         darker(pixel & 0xFF);
}

}  // namespace

Screenshots::Screenshots(std::filesystem::path folder, PngWriter write)
    : folder_(std::move(folder)), write_(std::move(write)) {
  std::filesystem::create_directories(folder_);
}

void Screenshots::Take(const gui::TBitmap& window, const std::string& label) {
  char number[16];
  // count_ grows before the write, so the first file starts "001-", and a failed write still uses
  // up its number.
  std::snprintf(number, sizeof number, "%03d-", ++count_);
  const std::filesystem::path file = folder_ / (number + label + ".png");
  if (!write_(file, window)) throw std::runtime_error("cannot write " + file.string());
}

void Screenshots::TakeWithMenu(gui::TBitmap window, const gui::TBitmap& menu, gui::TPoint menuAt,
                               const std::string& label) {
  constexpr int kShadowOffset = 3;
  // Pixels that fall outside the window are skipped, so a menu hanging over an edge is clipped.
  for (int y = 0; y < menu.Height; ++y)
    for (int x = 0; x < menu.Width; ++x) {
      const int sx = menuAt.X + x + kShadowOffset;
      const int sy = menuAt.Y + y + kShadowOffset;
      if (Inside(window, sx, sy)) window.SetPixel(sx, sy, Shaded(window.Pixel(sx, sy)));
    }
  for (int y = 0; y < menu.Height; ++y)
    for (int x = 0; x < menu.Width; ++x)
      if (Inside(window, menuAt.X + x, menuAt.Y + y)) window.SetPixel(menuAt.X + x, menuAt.Y + y, menu.Pixel(x, y));
  Take(window, label);
}

}  // namespace corvane
