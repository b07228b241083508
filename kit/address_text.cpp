/*
 * Writes the address in base 16 with std::to_chars, which gives lower-case digits and no leading
 * zeros.
 */
#include "kit/address_text.h"

#include <charconv>
#include <cstdint>

namespace pavline {

std::string AddressText(const void* pointer) {
  char digits[2 * sizeof(std::uintptr_t)];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, reinterpret_cast<std::uintptr_t>(pointer), 16);
  return "0x" + std::string(digits, error == std::errc{} ? end : digits);
}

}  // namespace pavline
