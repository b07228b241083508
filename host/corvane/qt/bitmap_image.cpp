/*
 * Copies pixels between the component layer's bitmaps and QImage. Both hold 32-bit 0xAARRGGBB
 * words, so the copy runs row by row without converting colours.
 */
#include "host/corvane/qt/bitmap_image.h"

#include <cstring>

namespace corvane::qt {

QImage ToImage(const gui::TBitmap& bitmap) {
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
  for (int y = 0; y < bitmap.Height; ++y)
    std::memcpy(image.scanLine(y), bitmap.Pixels.data() + static_cast<std::size_t>(y) * bitmap.Width,
                static_cast<std::size_t>(bitmap.Width) * sizeof(std::uint32_t));
  return image;
}

gui::TBitmap ToBitmap(const QImage& image) {
  // RGB32 gives every pixel as a 32-bit word whatever the source format.
  const QImage rows = image.convertToFormat(QImage::Format_RGB32);
  gui::TBitmap bitmap(rows.width(), rows.height());
  for (int y = 0; y < rows.height(); ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(rows.constScanLine(y));
    // Setting the top byte makes each pixel opaque.
    for (int x = 0; x < rows.width(); ++x) bitmap.SetPixel(x, y, line[x] | 0xFF000000u);
  }
  return bitmap;
}

}  // namespace corvane::qt
