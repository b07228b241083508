// The value conversions behind every column read of a query (TField in
// data/field.*, with the rules in kit/db_values.*): any value an engine can
// hand over, read as text, 32-bit integer and boolean, answers what the
// conversion rules say or raises EDatabaseError, and nothing else happens.
//
// Input: one byte choosing the kind (null, integer, real, text), then the
// payload: 8 bytes of an integer or of a double's bits (little-endian, missing
// bytes zero), or the text's bytes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "abi/connection.h"
#include "fuzz/property.h"
#include "kit/db_values.h"

namespace {

using pavline::TDBValue;

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

template <typename Read>
auto Answer(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const pavline::EDatabaseError&) {
    return std::nullopt;  // the documented refusal
  }
}

// An integer written as text: an optional sign and decimal digits, nothing else.
std::optional<std::int64_t> DecimalValue(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
    magnitude = std::min<std::int64_t>(magnitude * 10 + (text[at] - '0'), kInt32Max + 2);  // saturates
  }
  return negative ? -magnitude : magnitude;
}

bool EqualsLetterCaseIgnored(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

void CheckNull() {
  TDBValue value;
  PVFUZZ_CHECK(pavline::ValueAsString(value).empty(), "");
  PVFUZZ_CHECK(pavline::ValueAsInteger(value) == 0, "");
  PVFUZZ_CHECK(!pavline::ValueAsBoolean(value), "");
}

void CheckInteger(std::int64_t number) {
  TDBValue value;
  value.kind = TDBValue::Kind::Integer;
  value.integer = number;
  const std::string text = pavline::ValueAsString(value);
  // Plain decimal: no plus sign, no leading zero, and it reads back as the number.
  const bool canonical = !text.empty() && text[0] != '+' && !(text.size() > 1 && text[text[0] == '-'] == '0');
  PVFUZZ_CHECK(canonical && std::strtoll(text.c_str(), nullptr, 10) == number, text);

  const auto asInteger = Answer([&] { return pavline::ValueAsInteger(value); });
  if (number >= kInt32Min && number <= kInt32Max)
    PVFUZZ_CHECK(asInteger && *asInteger == number, text);
  else
    PVFUZZ_CHECK(!asInteger, text);
  PVFUZZ_CHECK(pavline::ValueAsBoolean(value) == (number != 0), text);
}

void CheckReal(double number) {
  TDBValue value;
  value.kind = TDBValue::Kind::Real;
  value.real = number;
  const std::string text = pavline::ValueAsString(value);
  const double readBack = std::strtod(text.c_str(), nullptr);
  if (std::isnan(number))
    PVFUZZ_CHECK(std::isnan(readBack), text);
  else
    PVFUZZ_CHECK(readBack == number && std::signbit(readBack) == std::signbit(number), text);

  const auto asInteger = Answer([&] { return pavline::ValueAsInteger(value); });
  const bool whole = std::isfinite(number) && std::trunc(number) == number;
  if (whole && number >= static_cast<double>(kInt32Min) && number <= static_cast<double>(kInt32Max))
    PVFUZZ_CHECK(asInteger && static_cast<double>(*asInteger) == number, text);
  else
    PVFUZZ_CHECK(!asInteger, text);
  PVFUZZ_CHECK(!Answer([&] { return pavline::ValueAsBoolean(value); }), text);
}

void CheckText(std::string_view bytes) {
  TDBValue value;
  value.kind = TDBValue::Kind::Text;
  value.text = bytes;
  const std::string shown = pvfuzz::Printable(bytes);
  PVFUZZ_CHECK(pavline::ValueAsString(value) == bytes, shown);

  const auto asInteger = Answer([&] { return pavline::ValueAsInteger(value); });
  const auto decimal = DecimalValue(bytes);
  if (decimal && *decimal >= kInt32Min && *decimal <= kInt32Max)
    PVFUZZ_CHECK(asInteger && *asInteger == *decimal, shown);
  else
    PVFUZZ_CHECK(!asInteger, shown);

  const auto asBoolean = Answer([&] { return pavline::ValueAsBoolean(value); });
  if (EqualsLetterCaseIgnored(bytes, "true"))
    PVFUZZ_CHECK(asBoolean && *asBoolean, shown);
  else if (EqualsLetterCaseIgnored(bytes, "false"))
    PVFUZZ_CHECK(asBoolean && !*asBoolean, shown);
  else
    PVFUZZ_CHECK(!asBoolean, shown);
}

template <typename T>
T LittleEndian(const std::uint8_t* data, std::size_t size) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8 && i < size; ++i) bits |= static_cast<std::uint64_t>(data[i]) << (8 * i);
  T result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t kind = data[0] % 4;
  ++data;
  --size;
  switch (kind) {
    case 0:
      CheckNull();
      break;
    case 1:
      CheckInteger(LittleEndian<std::int64_t>(data, size));
      break;
    case 2:
      CheckReal(LittleEndian<double>(data, size));
      break;
    case 3:
      CheckText(std::string_view(reinterpret_cast<const char*>(data), size));
      break;
  }
  return 0;
}
