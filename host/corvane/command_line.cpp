/*
 * Parses one script line. It trims the line, drops blank and '#' lines, moves a trailing "=> N"
 * into the expected result, then splits off the command word and breaks the rest into
 * blank-separated or double-quoted words.
 */
#include "host/corvane/command_line.h"

#include "kit/decimal_text.h"

namespace corvane {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    // Reaching the end right after blanks ends the split, so trailing blanks add no empty word.
    if (at == text.size()) return words;
    if (text[at] == '"') {
      const std::size_t close = text.find('"', at + 1);
      if (close == std::string_view::npos) throw CommandError("unterminated quote");
      // The quotes are dropped and "" yields an empty word; a quote inside a word is not special,
      // so a"b stays the word a"b.
      words.emplace_back(text.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      const std::size_t start = at;
      while (at < text.size() && !IsBlank(text[at])) ++at;
      words.emplace_back(text.substr(start, at - start));
    }
  }
}

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) { return pavline::ParseWhole<std::int32_t>(text); }

std::optional<Command> ParseCommandLine(std::string_view text, int line) {
  text = Trimmed(text);
  if (text.empty() || text.front() == '#') return std::nullopt;

  Command command;
  command.line = line;
  // rfind takes the last "=>". For "echo a=>b => 3" the expected value is 3 and "echo a=>b" stays
  // the command text; any "=>" on a line must be followed, after its last occurrence, by an
  // integer.
  const std::size_t arrow = text.rfind("=>");
  if (arrow != std::string_view::npos) {
    const auto expected = ParseInt32(Trimmed(text.substr(arrow + 2)));
    if (!expected) throw CommandError("\"=>\" must be followed by an integer");
    command.expected = expected;
    text = Trimmed(text.substr(0, arrow));
  }
  std::size_t nameEnd = 0;
  while (nameEnd < text.size() && !IsBlank(text[nameEnd])) ++nameEnd;
  command.name = std::string(text.substr(0, nameEnd));
  command.rest = std::string(Trimmed(text.substr(nameEnd)));
  command.arguments = SplitWords(command.rest);
  return command;
}

}  // namespace corvane
