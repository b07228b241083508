// Reading the host's connection string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

enum class TDBEngine { SQLite, PostgreSQL, Odbc };

struct TConnectionSettings {
  TDBEngine engine = TDBEngine::SQLite;
  // SQLite: the database file; PostgreSQL: the libpq connection URI as given;
  // ODBC: the connection string after "odbc:".
  std::string target;
};

// The forms a connection string takes, for messages that refuse one.
inline constexpr std::string_view kConnectionStringForms =
    "a file path or sqlite:PATH (SQLite), postgresql://... or postgres://... (PostgreSQL), "
    "odbc:<ODBC connection string> (ODBC)";

// Answers nothing for an empty string, an empty path, or a string that begins
// with a scheme this library does not speak ("mysql:...", "odbc://...").  A
// single letter before the colon is a Windows drive ("C:\data\host.db"), not a
// scheme.  The syntax of a PostgreSQL URI and of an ODBC string are checked by
// their backends.
std::optional<TConnectionSettings> ParseConnectionString(std::string_view text);

}  // namespace host
