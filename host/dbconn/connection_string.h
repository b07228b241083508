// Reading the host's connection string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

enum class TDBEngine { SQLite, PostgreSQL };

struct TConnectionSettings {
  TDBEngine engine = TDBEngine::SQLite;
  // SQLite: the database file; PostgreSQL: the libpq connection URI as given.
  std::string target;
};

// Answers nothing for an empty string or an unknown "scheme://" prefix.  The
// syntax of a PostgreSQL URI is checked by its backend.
std::optional<TConnectionSettings> ParseConnectionString(std::string_view text);

}  // namespace host
