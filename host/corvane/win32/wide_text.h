// UTF-8 inside the host, UTF-16 at the Win32 calls; malformed input becomes
// U+FFFD, so no text is refused or cut short.
#pragma once

#include <string>
#include <string_view>

namespace corvane::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);

}  // namespace corvane::win32
