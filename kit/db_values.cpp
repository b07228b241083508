/*
 * Converts one database value, switching on its kind, to the string, 32-bit integer or boolean
 * asked for; null gives the empty string, 0 or false, and a value with no such form raises
 * EDatabaseError naming it.
 */
#include "kit/db_values.h"

#include <charconv>
#include <limits>
#include <optional>

#include "abi/connection.h"
#include "gui/component.h"
#include "kit/decimal_text.h"

namespace pavline {
namespace {

bool FitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Single-quotes a text for error messages: 1x becomes '1x'.
std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted.append(1, '\'').append(text).append(1, '\'');
  return quoted;
}

}  // namespace

std::string ValueAsString(const TDBValue& value) {
  switch (value.kind) {
    case TDBValue::Kind::Null:
      return {};
    case TDBValue::Kind::Integer:
      return std::to_string(value.integer);
    case TDBValue::Kind::Real: {
      char buffer[32];
      // Without a format std::to_chars writes the shortest text that reads back as the same
      // double, e.g. 2.5 as "2.5"; a failed conversion gives the empty string.
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value.real);
      return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    case TDBValue::Kind::Text:
      return std::string(value.text);
  }
  return {};
}

std::int32_t ValueAsInteger(const TDBValue& value) {
  switch (value.kind) {
    case TDBValue::Kind::Null:
      return 0;
    case TDBValue::Kind::Integer:
      // Out-of-range integers such as 3000000000 raise rather than wrap.
      if (!FitsInt32(value.integer)) {
        throw EDatabaseError(std::to_string(value.integer) + " does not fit a 32-bit integer");
      }
      return static_cast<std::int32_t>(value.integer);
    case TDBValue::Kind::Real: {
      // NaN fails the range test, so the cast below only sees representable values.
      const bool inRange = value.real >= std::numeric_limits<std::int32_t>::min() &&
                           value.real <= std::numeric_limits<std::int32_t>::max();
      // Only whole numbers pass: 7.0 gives 7, while 7.5 truncates to 7, compares unequal and
      // raises.
      if (!inRange || static_cast<double>(static_cast<std::int32_t>(value.real)) != value.real) {
        throw EDatabaseError(ValueAsString(value) + " is not a 32-bit integer");
      }
      return static_cast<std::int32_t>(value.real);
    }
    case TDBValue::Kind::Text: {
      // Only an optional sign and digits; no blanks, no fractions, no exponent.
      const std::optional<std::int32_t> result = ParseDecimalInt32(value.text);
      if (!result) throw EDatabaseError(Quoted(value.text) + " is not a 32-bit integer");
      return *result;
    }
  }
  return 0;
}

bool ValueAsBoolean(const TDBValue& value) {
  switch (value.kind) {
    case TDBValue::Kind::Null:
      return false;
    case TDBValue::Kind::Integer:
      // Any nonzero integer, such as 2 or -1, is true.
      return value.integer != 0;
    case TDBValue::Kind::Real:
      throw EDatabaseError(ValueAsString(value) + " is not a boolean");
    case TDBValue::Kind::Text:
      // Only the words true and false are accepted, compared by gui::SameText; "1" or "yes" raise.
      if (gui::SameText(value.text, "true")) return true;
      if (gui::SameText(value.text, "false")) return false;
      throw EDatabaseError(Quoted(value.text) + " is not a boolean");
  }
  return false;
}

}  // namespace pavline
