#include "host/dbconn/connection_string.h"

#include <cctype>

namespace host {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The scheme at the start of `text` (letters, digits, '+', '-', '.', after a
// letter, then a colon), or nothing.
std::optional<std::string_view> SchemeOf(std::string_view text) {
  if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return std::nullopt;
  std::size_t at = 1;
  while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '+' ||
                              text[at] == '-' || text[at] == '.'))
    ++at;
  // The colon must follow the run at once: "C:\db" yields "C", while "data.db" runs to the end and
  // yields nothing.
  if (at >= text.size() || text[at] != ':') return std::nullopt;
  return text.substr(0, at);
}

}  // namespace

std::optional<TConnectionSettings> ParseConnectionString(std::string_view text) {
  if (text.empty()) return std::nullopt;

  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
    return TConnectionSettings{TDBEngine::PostgreSQL, std::string(text)};
  }
  if (StartsWith(text, "odbc:") && !StartsWith(text, "odbc://")) {
    return TConnectionSettings{TDBEngine::Odbc, std::string(text.substr(5))};
  }

  std::string_view path = text;
  if (StartsWith(path, "sqlite://")) {
    path.remove_prefix(9);
  } else if (StartsWith(path, "sqlite:")) {
    path.remove_prefix(7);
  } else if (const auto scheme = SchemeOf(path); scheme && scheme->size() > 1) {
    return std::nullopt;  // an engine this library does not speak
  }
  if (path.empty()) return std::nullopt;
  return TConnectionSettings{TDBEngine::SQLite, std::string(path)};
}

}  // namespace host
