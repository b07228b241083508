// A window's own pixels, read from its DC: under a compositing or
// surface-backed display that is what the window drew, children included,
// even where another window covers it.
#include "widgetset/win32/win32_widget_set.h"
#include "widgetset/win32/gdi_objects.h"
#include "widgetset/win32/win32_convert.h"
#include "widgetset/win32/win32_messages.h"

namespace pvwin32 {
namespace {

BOOL CALLBACK LayOutNow(HWND child, LPARAM) {
  SendMessageW(child, LayOutNowMessage(), 0, 0);
  return TRUE;
}

}  // namespace

gui::TBitmap CaptureWindow(HWND__* window, bool clientArea) {
  RECT frame{};
  if (window == nullptr || !IsWindow(window)) return {};
  if (!(clientArea ? GetClientRect(window, &frame) : GetWindowRect(window, &frame))) return {};
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) return {};
  // Controls waiting for the end of a batch of changes lay out now.
  SendMessageW(window, LayOutNowMessage(), 0, 0);
  EnumChildWindows(window, &LayOutNow, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  TWindowDC source(window, !clientArea);
  TMemoryDC memory(CreateCompatibleDC(source.Get()));
  void* bits = nullptr;
  TBitmapHandle target = CreateDib(width, height, &bits);
  if (!memory || !target || bits == nullptr) return {};
  {
    TSelected selected(memory.Get(), target.Get());
    BitBlt(memory.Get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
    GdiFlush();
  }
  gui::TBitmap picture(width, height);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = pixels[i] | 0xFF000000u;
  return picture;
}

}  // namespace pvwin32
