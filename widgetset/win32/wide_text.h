// UTF-8 <-> UTF-16 as the Win32 calls need it: the components hold UTF-8,
// every Win32 call takes UTF-16.  Invalid sequences become U+FFFD.
#pragma once

#include <string>

#include "widgetset/win32/export.h"

namespace pvwin32 {

PVWIN32_API std::wstring ToWide(const std::string& utf8);
PVWIN32_API std::string ToUtf8(const std::wstring& wide);

}  // namespace pvwin32
