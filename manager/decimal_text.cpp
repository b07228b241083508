#include "manager/decimal_text.h"

#include <charconv>

namespace pavline {

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) noexcept {
  // from_chars takes a minus sign but no plus sign; the host may send either.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace pavline
