// One line of a host script: a command word, its arguments and an optional
// expected export result.
//
// Words are separated by blanks; a word in double quotes may hold blanks or be
// empty ("").  A line whose first non-blank character is '#' is a comment.  A
// line may end in "=> N": the export the command calls must answer N.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Command {
  int line = 0;
  std::string name;
  std::vector<std::string> arguments;
  std::string rest;  // everything after the command word, as written
  std::optional<std::int32_t> expected;
};

// None for a blank or comment line.  Throws CommandError for an unterminated
// quote or a malformed "=> N".
std::optional<Command> ParseCommandLine(std::string_view text, int line);

// Parses a decimal 32-bit integer, the whole text; none otherwise.
std::optional<std::int32_t> ParseInt32(std::string_view text);

}  // namespace corvane
