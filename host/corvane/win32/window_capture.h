// A window's own pixels, for corvane's screenshots on Windows and for the
// tests and benchmarks that look at what a window drew.  <windows.h> stays in
// the .cpp: handles are HWND__*.
#pragma once

#include "gui/image_list.h"

struct HWND__;

namespace corvane::win32 {

// The window's pixels (0xAARRGGBB, opaque), children included: the whole
// window, or only its client area; empty for a window that is not there.
gui::TBitmap CaptureWindow(HWND__* window, bool clientArea = false);

}  // namespace corvane::win32
