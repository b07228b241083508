// Read from the window's DC: under a compositing or surface-backed display
// that is what the window drew, children included, even where another window
// covers it.
#include "host/corvane/win32/window_capture.h"

#include <cstdint>
#include <memory>
#include <type_traits>

#include "host/corvane/win32/windows_api.h"
#include "support/scope_exit.h"

namespace corvane::win32 {
namespace {

// Sent before a window's pixels are read: the widget set's controls whose
// layout waits for the end of a batch of changes lay out and paint now.  A
// registered message is known by its name to every module of the process.
UINT LayOutNowMessage() {
  static const UINT message = RegisterWindowMessageW(L"Pavline.LayOutNow");
  return message;
}

BOOL CALLBACK LayOutNow(HWND child, LPARAM) {
  SendMessageW(child, LayOutNowMessage(), 0, 0);
  return TRUE;
}

struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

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

  const HDC source = clientArea ? GetDC(window) : GetWindowDC(window);
  const support::TScopeExit releaseSource([&] { ReleaseDC(window, source); });
  const HDC memory = CreateCompatibleDC(source);
  const support::TScopeExit deleteMemory([&] { DeleteDC(memory); });
  // 32-bit rows, top-down (a negative height), that the DIB section hands out directly.
  BITMAPINFO rows{};
  rows.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const BitmapHandle target(CreateDIBSection(nullptr, &rows, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (source == nullptr || memory == nullptr || !target || bits == nullptr) return {};
  const HGDIOBJ previous = SelectObject(memory, target.get());
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  SelectObject(memory, previous);

  gui::TBitmap picture(width, height);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = pixels[i] | 0xFF000000u;
  return picture;
}

}  // namespace corvane::win32
