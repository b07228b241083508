/*
 * Splits an ODBC connection string into its key and value pairs, keeping their order, and finds a
 * value by key without regard to letter case. The parser walks the text once with a single cursor.
 * Each step either skips a blank segment that ends at a semicolon, or reads a key up to "=" and
 * then a braced or plain value up to the next semicolon. Any malformed segment rejects the whole
 * string, so a caller gets every attribute or none.
 */
#include "host/dbconn/odbc_connection_string.h"

#include <cctype>

namespace host {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<TOdbcAttributes> ParseOdbcConnectionString(std::string_view text) {
  TOdbcAttributes attributes;
  std::size_t at = 0;
  while (at < text.size()) {
    // Whichever of ';' and '=' comes first decides the segment. A semicolon or the end of the text
    // coming first means the segment has no key: "A=1; ;B=2" gives two attributes, while "A=1;B"
    // fails at "B".
    const std::size_t end = text.find_first_of(";=", at);
    if (end == std::string_view::npos || text[end] == ';') {
      // Only blanks may stand between two semicolons.
      if (!Trimmed(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)).empty())
        return std::nullopt;
      if (end == std::string_view::npos) break;
      at = end + 1;
      continue;
    }
    const std::string_view key = Trimmed(text.substr(at, end - at));
    // A key may not hold a brace, so a brace is only ever read as the opening of a value.
    if (key.empty() || key.find_first_of("{}") != std::string_view::npos) return std::nullopt;
    at = end + 1;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::string value;
    // Inside braces "}}" stands for one brace and a single "}" closes the value, so "{a}}b;c}"
    // gives a}b;c with its semicolon kept.
    if (at < text.size() && text[at] == '{') {
      ++at;
      bool closed = false;
      while (at < text.size()) {
        if (text[at] == '}') {
          if (at + 1 < text.size() && text[at + 1] == '}') {
            value += '}';
            at += 2;
            continue;
          }
          ++at;
          closed = true;
          break;
        }
        value += text[at++];
      }
      if (!closed) return std::nullopt;
      const std::size_t next = text.find(';', at);
      // Only blanks may follow the closing brace before the next semicolon or the end.
      if (!Trimmed(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at)).empty())
        return std::nullopt;
      at = next == std::string_view::npos ? text.size() : next + 1;
    } else {
      const std::size_t next = text.find(';', at);
      const std::string_view plain = text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
      // A plain value is trimmed of blanks and may be empty, as in "Key=;".
      value = std::string(Trimmed(plain));
      at = next == std::string_view::npos ? text.size() : next + 1;
    }
    attributes.emplace_back(std::string(key), std::move(value));
  }
  // Text made only of semicolons and blanks holds no attribute, so it is refused as well.
  if (attributes.empty()) return std::nullopt;
  return attributes;
}

std::optional<std::string> FindOdbcAttribute(const TOdbcAttributes& attributes, std::string_view key) {
  for (const auto& [name, value] : attributes) {
    if (SameLetters(name, key)) return value;
  }
  return std::nullopt;
}

}  // namespace host
