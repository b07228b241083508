// Read from the window's DC: under a compositing or surface-backed display
// that is what the window drew, children included, even where another window
// covers it.
#include "host/corvane/win32/window_capture.h"

#include <cstdint>
#include <memory>
#include <type_traits>

#include "host/corvane/win32/windows_api.h"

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

// The window's DC (the whole window's or the client area's) for a scope.
class WindowDC {
 public:
  WindowDC(HWND window, bool wholeWindow) : window_(window), dc_(wholeWindow ? GetWindowDC(window) : GetDC(window)) {}
  ~WindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a DC for a scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~Selected() { SelectObject(dc_, previous_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

struct DeleteDc {
  void operator()(HDC dc) const { DeleteDC(dc); }
};
struct DeleteBitmap {
  void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using MemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, DeleteDc>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, DeleteBitmap>;

// A 32-bit top-down DIB section; `bits` receives its pixels.
BitmapHandle CreateDib(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return BitmapHandle(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0));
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
  WindowDC source(window, !clientArea);
  MemoryDC memory(CreateCompatibleDC(source.Get()));
  void* bits = nullptr;
  BitmapHandle target = CreateDib(width, height, &bits);
  if (!memory || !target || bits == nullptr) return {};
  {
    Selected selected(memory.get(), target.get());
    BitBlt(memory.get(), 0, 0, width, height, source.Get(), 0, 0, SRCCOPY);
    GdiFlush();
  }
  gui::TBitmap picture(width, height);
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  for (std::size_t i = 0; i < picture.Pixels.size(); ++i) picture.Pixels[i] = pixels[i] | 0xFF000000u;
  return picture;
}

}  // namespace corvane::win32
