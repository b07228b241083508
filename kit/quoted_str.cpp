/*
 * Wraps text in single quotes, doubling each inner quote: it's becomes 'it''s'.
 */
#include "kit/quoted_str.h"

namespace pavline {

std::string QuotedStr(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  for (const char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  quoted += '\'';
  return quoted;
}

}  // namespace pavline
