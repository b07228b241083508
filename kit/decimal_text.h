// Numbers written as text, read whole: the host's form IDs and levels, the
// execute number of a double-click, the cells an engine reports as text.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pavline {

// The number when the whole text is one in std::from_chars' syntax (digits
// with an optional minus sign for integers; no blanks, no plus sign, no base
// prefix), else nothing.
template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) noexcept {
  Number value{};
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

// An optional sign ('+' or '-') and decimal digits that fit a signed 32-bit
// integer, nothing else: a level.
std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) noexcept;

// A form ID: decimal digits only (no sign, no blanks) that fit a signed 32-bit
// integer.  The ID goes into statements unquoted and into frame names, which
// must be identifiers, so nothing else may pass.
std::optional<std::int32_t> ParseFormID(std::string_view text) noexcept;

}  // namespace pavline
