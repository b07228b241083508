#include "host/corvane/win32/wide_text.h"

#include "host/dbconn/utf16_text.h"

namespace corvane::win32 {

// wchar_t holds UTF-16 code units on Windows.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::wstring Wide(std::string_view utf8) {
  const std::u16string wide = host::Utf8ToUtf16(utf8);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8(std::wstring_view wide) {
  return host::Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace corvane::win32
