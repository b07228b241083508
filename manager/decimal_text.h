// Decimal text as the host sends form IDs and levels: an optional sign and
// digits that fit a signed 32-bit integer, nothing else (no blanks).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pavline {

std::optional<std::int32_t> ParseDecimalInt32(std::string_view text) noexcept;

}  // namespace pavline
