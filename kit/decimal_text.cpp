#include "kit/decimal_text.h"

namespace pavline {

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) noexcept {
  // from_chars takes a minus sign but no plus sign; the host may send either.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return ParseWhole<std::int32_t>(text);
}

std::optional<std::int32_t> ParseFormID(std::string_view text) noexcept {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  return ParseWhole<std::int32_t>(text);  // the rest must be digits too, and the value fit
}

}  // namespace pavline
