/*
 * Turns component colours, fonts and image lists into GDI objects. Each picture of an image list
 * becomes a 32-bit DIB from CreateDib plus a monochrome mask bitmap, and both are added to one
 * image list.
 */
#include "widgetset/win32/win32_convert.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "widgetset/win32/wide_text.h"

namespace pvwin32 {

COLORREF ToColorRef(gui::TColor color) {
  // A system colour keeps its display element's index in the low byte, and GetSysColor gives the
  // colour the system shows for it.
  if (gui::IsSystemColor(color)) return GetSysColor(static_cast<int>(static_cast<unsigned>(color) & 0xFFu));
  // clNone and clDefault have no colour of their own and fall back to the window background.
  if (color == gui::clNone || color == gui::clDefault) return GetSysColor(COLOR_WINDOW);
  // TColor's fixed colours are 0x00BBGGRR, which is what a COLORREF is.
  return static_cast<COLORREF>(color) & 0x00FFFFFFu;
}

TFontHandle CreateFontFor(const gui::TFont& font) {
  LOGFONTW description{};
  description.lfHeight = font.Height;
  description.lfWeight = font.Style.Contains(gui::fsBold) ? FW_BOLD : FW_NORMAL;
  description.lfItalic = font.Style.Contains(gui::fsItalic) ? TRUE : FALSE;
  description.lfUnderline = font.Style.Contains(gui::fsUnderline) ? TRUE : FALSE;
  description.lfStrikeOut = font.Style.Contains(gui::fsStrikeOut) ? TRUE : FALSE;
  description.lfCharSet = font.Charset;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::wstring face = ToWide(font.Name);
  // At most LF_FACESIZE - 1 characters are copied, so a longer name is cut short; the
  // zero-initialised LOGFONT supplies the terminator.
  wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return TFontHandle(CreateFontIndirectW(&description));
}

TBitmapHandle CreateDib(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return TBitmapHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
}

namespace {

bool IsTransparent(const gui::TBitmap& mask, int x, int y) {
  // An empty mask leaves every pixel opaque. Otherwise only a pure white mask pixel is
  // transparent, with the top byte ignored.
  return !mask.Empty() && (mask.Pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu;
}

}  // namespace

TImageListHandle CreateImageListFor(const gui::TImageList& images) {
  const int width = images.Width();
  const int height = images.Height();
  TImageListHandle list(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, images.Count(), images.AllocBy()));
  if (!list) return list;
  // Monochrome rows are padded to 16 bits; a set bit is a transparent pixel.
  const int maskStride = ((width + 15) / 16) * 2;
  // Each mask row is a whole number of 16-bit words: width 20 gives (20 + 15) / 16 = 2 words, or 4
  // bytes a row. The buffer is reused and zeroed for each picture.
  std::vector<std::uint8_t> maskBits(static_cast<std::size_t>(maskStride) * height);
  for (int index = 0; index < images.Count(); ++index) {
    const gui::TBitmap& image = images.Image(index);
    const gui::TBitmap& mask = images.Mask(index);
    void* bits = nullptr;
    TBitmapHandle colour = CreateDib(width, height, &bits);
    // A picture whose DIB can't be made is left out of the list.
    if (!colour || bits == nullptr) continue;
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill(maskBits.begin(), maskBits.end(), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Pixels beyond a smaller picture's own size count as transparent, so every picture fills
        // the list's cell.
        const bool transparent = x >= image.Width || y >= image.Height || IsTransparent(mask, x, y);
        // Premultiplied alpha, as a 32-bit image list blends it.
        pixels[static_cast<std::size_t>(y) * width + x] = transparent ? 0u : (image.Pixel(x, y) | 0xFF000000u);
        // Bit 7 of a byte is its leftmost pixel: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of the
        // row.
        if (transparent) maskBits[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
      }
    }
    TBitmapHandle monochrome(CreateBitmap(width, height, 1, 1, maskBits.data()));
    ImageList_Add(list.Get(), colour.Get(), monochrome.Get());
  }
  return list;
}

}  // namespace pvwin32
