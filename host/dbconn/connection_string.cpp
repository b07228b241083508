#include "host/dbconn/connection_string.h"

namespace host {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<TConnectionSettings> ParseConnectionString(std::string_view text) {
  if (text.empty()) return std::nullopt;

  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
    return TConnectionSettings{TDBEngine::PostgreSQL, std::string(text)};
  }

  std::string_view path = text;
  if (StartsWith(path, "sqlite://")) {
    path.remove_prefix(9);
  } else if (StartsWith(path, "sqlite:")) {
    path.remove_prefix(7);
  } else if (path.find("://") != std::string_view::npos) {
    return std::nullopt;  // an engine this library does not speak
  }
  if (path.empty()) return std::nullopt;
  return TConnectionSettings{TDBEngine::SQLite, std::string(path)};
}

}  // namespace host
