// corvane's script lines (host/corvane/command_line.*).
//
// Properties: a line parses, is skipped (blank or comment) or raises
// CommandError, nothing else; the expected result and ParseInt32 agree with
// the decimal grammar; the command word holds no blank; and a parsed command
// written back in canonical form (every argument quoted) parses to the same
// command.
//
// Input: one script line's bytes.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/property.h"
#include "host/corvane/command_line.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A decimal 32-bit integer: an optional minus sign and digits, the whole text.
std::optional<std::int32_t> DecimalInt32(std::string_view text) {
  // A leading minus is skipped, so text that is empty or is only "-" leaves at equal to the size
  // and is refused.
  std::size_t at = text.substr(0, 1) == "-" ? 1 : 0;
  if (at == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    magnitude = magnitude * 10 + (text[at] - '0');
    // The magnitude may reach 2147483648 so that "-2147483648" still reads; one digit more ends
    // the loop before the 64-bit value can grow further.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
  }
  const std::int64_t value = text[0] == '-' ? -magnitude : magnitude;
  // Only the negative side takes 2147483648, so "2147483648" ends here as nullopt.
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Tells a refused line (CommandError, with refused set) from a skipped one (nullopt, with refused
// false); 7 is the line number the command must carry back.
std::optional<corvane::Command> Parse(std::string_view text, bool& refused) {
  refused = false;
  try {
    return corvane::ParseCommandLine(text, 7);
  } catch (const corvane::CommandError&) {
    refused = true;
    return std::nullopt;
  }
}

std::string Canonical(const corvane::Command& command) {
  std::string line = command.name;
  for (const std::string& argument : command.arguments) line += " \"" + argument + "\"";
  if (command.expected) line += " => " + std::to_string(*command.expected);
  return line;
}

// Canonical does not escape quotes, so a name or argument holding one is not written back; an
// empty name passes only without arguments, since the line would otherwise begin with a quoted
// argument.
bool WritableBack(const corvane::Command& command) {
  if (command.name.find('"') != std::string::npos) return false;
  for (const std::string& argument : command.arguments)
    if (argument.find('"') != std::string::npos) return false;
  return !command.name.empty() || command.arguments.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shown = pvfuzz::Printable(text);

  const auto parsed = corvane::ParseInt32(text);
  const auto decimal = DecimalInt32(text);
  // Both readings of the raw bytes must match, refusals included.
  PVFUZZ_CHECK(parsed == decimal, shown);

  bool refused = false;
  const auto command = Parse(text, refused);
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  // A line of all blanks, or one whose first nonblank character is '#', must give no command and
  // raise nothing.
  const bool skipped = first == text.size() || text[first] == '#';
  if (skipped) {
    PVFUZZ_CHECK(!command && !refused, shown);
    return 0;
  }
  if (refused) return 0;
  PVFUZZ_CHECK(command.has_value(), shown);
  // The line number passed to ParseCommandLine must come back unchanged.
  PVFUZZ_CHECK(command->line == 7, shown);
  for (char c : command->name) PVFUZZ_CHECK(!IsBlank(c), shown);
  if (command->expected) {
    // The expected value is read from after the last arrow, trimmed of blanks: in go "a" => 5 the
    // tail is "5".
    const std::size_t arrow = text.rfind("=>");
    PVFUZZ_CHECK(arrow != std::string_view::npos, shown);
    std::string_view tail = text.substr(arrow + 2);
    while (!tail.empty() && IsBlank(tail.front())) tail.remove_prefix(1);
    while (!tail.empty() && IsBlank(tail.back())) tail.remove_suffix(1);
    PVFUZZ_CHECK(DecimalInt32(tail) == command->expected, shown);
  } else {
    PVFUZZ_CHECK(text.find("=>") == std::string_view::npos, shown);
  }

  if (!WritableBack(*command)) return 0;
  // Round trip: the canonical line must parse without refusal to the same name, arguments and
  // expected value.
  const std::string line = Canonical(*command);
  bool again = false;
  const auto reparsed = Parse(line, again);
  PVFUZZ_CHECK(!again && reparsed.has_value(), shown + " -> " + pvfuzz::Printable(line));
  PVFUZZ_CHECK(reparsed->name == command->name && reparsed->arguments == command->arguments &&
                   reparsed->expected == command->expected,
               shown + " -> " + pvfuzz::Printable(line));
  return 0;
}
