// A broken property ends the run the way a sanitizer report does: a message on
// standard error and abort(), which libFuzzer records as a crash together with
// the input that caused it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace pvfuzz {

[[noreturn]] inline void PropertyBroken(const char* file, int line, const char* condition,
                                        const std::string& detail) {
  std::fprintf(stderr, "\n==pavline-fuzz== property broken at %s:%d: %s\n", file, line, condition);
  if (!detail.empty()) std::fprintf(stderr, "==pavline-fuzz== %s\n", detail.c_str());
  std::abort();
}

// The bytes of a text, printable, for messages about it.
inline std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace pvfuzz

#define PVFUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                   \
    if (!(condition)) ::pvfuzz::PropertyBroken(__FILE__, __LINE__, #condition, (detail)); \
  } while (false)
