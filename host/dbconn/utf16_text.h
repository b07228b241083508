// Text at the wide ODBC calls: UTF-8 inside the host, UTF-16 at the call.
#pragma once

#include <string>
#include <string_view>

namespace host {

// Malformed UTF-8 (a stray continuation byte, a truncated or overlong sequence,
// an encoded surrogate) becomes U+FFFD, one for each bad byte, so no text is
// ever refused or cut short.
std::u16string Utf8ToUtf16(std::string_view text);

// A lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace host
