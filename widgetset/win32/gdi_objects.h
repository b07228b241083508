// Owners of GDI and common-control objects: each releases its object once.
#pragma once

#include <utility>

#include "widgetset/win32/win32_api.h"

namespace pvwin32 {

// A move-only owner of one handle: Release runs once for each non-null handle held, on Reset or
// destruction, and a moved-from owner holds null and releases nothing.
template <class Handle, auto Release>
class TOwned {
 public:
  TOwned() = default;
  explicit TOwned(Handle handle) : handle_(handle) {}
  ~TOwned() { Reset(); }
  TOwned(TOwned&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  TOwned& operator=(TOwned&& other) noexcept {
    // Without the self check, Reset would release the handle and then take the same released
    // handle back.
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  TOwned(const TOwned&) = delete;
  TOwned& operator=(const TOwned&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Called with no argument it releases what it holds and leaves the owner empty, which operator
  // bool then reports as false.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) Release(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = nullptr;
};

// Each wrapper is a function of the exact handle type, so it can be the template's Release
// argument; HFONT, HBRUSH and HBITMAP convert to HGDIOBJ for DeleteObject.
inline void ReleaseGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void ReleaseImageList(HIMAGELIST list) { ImageList_Destroy(list); }
inline void ReleaseMenu(HMENU menu) { DestroyMenu(menu); }
inline void ReleaseMemoryDC(HDC dc) { DeleteDC(dc); }

using TFontHandle = TOwned<HFONT, &ReleaseGdiObject>;
using TBrushHandle = TOwned<HBRUSH, &ReleaseGdiObject>;
using TBitmapHandle = TOwned<HBITMAP, &ReleaseGdiObject>;
using TImageListHandle = TOwned<HIMAGELIST, &ReleaseImageList>;
using TMenuHandle = TOwned<HMENU, &ReleaseMenu>;
using TMemoryDC = TOwned<HDC, &ReleaseMemoryDC>;

// Selects an object into a DC for a scope.
class TSelected {
 public:
  // SelectObject answers the object selected before, and the destructor puts it back, so the DC is
  // left as found; the selected object is not owned and must outlive the scope.
  TSelected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~TSelected() { SelectObject(dc_, previous_); }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// A window's DC for a scope.
class TWindowDC {
 public:
  // wholeWindow picks GetWindowDC, frame included, over GetDC, client area only; a null window
  // gives the screen's DC, which is how Measure uses it.
  explicit TWindowDC(HWND window, bool wholeWindow = false)
      : window_(window), dc_(wholeWindow ? GetWindowDC(window) : GetDC(window)) {}
  ~TWindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace pvwin32
