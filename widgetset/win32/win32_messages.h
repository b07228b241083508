// Messages the widget set's windows understand beyond the system's.
#pragma once

#include "widgetset/win32/win32_api.h"

namespace pvwin32 {

// Sent before a window's pixels are read: a control whose layout waits for
// the end of a batch of changes lays itself out and paints now.
inline UINT LayOutNowMessage() {
  static const UINT message = RegisterWindowMessageW(L"Pavline.LayOutNow");
  return message;
}

}  // namespace pvwin32
