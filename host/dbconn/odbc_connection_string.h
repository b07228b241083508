// ODBC connection strings: "key=value" attributes separated by semicolons, a
// value in braces when it holds a semicolon ("Driver={PostgreSQL Unicode}",
// "}}" inside braces for a brace).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

using TOdbcAttributes = std::vector<std::pair<std::string, std::string>>;

// The attributes in order, or nothing when the text is not such a string: no
// attribute at all, one without "=" or without a key, an unclosed brace, or
// text after a closing brace.
std::optional<TOdbcAttributes> ParseOdbcConnectionString(std::string_view text);

// The value of the first attribute named `key` (letter case ignored).
std::optional<std::string> FindOdbcAttribute(const TOdbcAttributes& attributes, std::string_view key);

}  // namespace host
