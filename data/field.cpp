#include "data/field.h"

#include <charconv>
#include <limits>

#include "data/adoquery.h"
#include "abi/connection.h"

namespace pavline {
namespace {

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerWord[i]) return false;
  }
  return true;
}

bool FitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// Only an optional sign and digits; no blanks, no fractions, no exponent.
bool ParseInt32(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  }
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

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
      if (!FitsInt32(value.integer)) {
        throw EDatabaseError(std::to_string(value.integer) + " does not fit a 32-bit integer");
      }
      return static_cast<std::int32_t>(value.integer);
    case TDBValue::Kind::Real: {
      // NaN fails the range test, so the cast below only sees representable values.
      const bool inRange = value.real >= std::numeric_limits<std::int32_t>::min() &&
                           value.real <= std::numeric_limits<std::int32_t>::max();
      if (!inRange || static_cast<double>(static_cast<std::int32_t>(value.real)) != value.real) {
        throw EDatabaseError(ValueAsString(value) + " is not a 32-bit integer");
      }
      return static_cast<std::int32_t>(value.real);
    }
    case TDBValue::Kind::Text: {
      std::int32_t result = 0;
      if (!ParseInt32(value.text, result)) throw EDatabaseError(Quoted(value.text) + " is not a 32-bit integer");
      return result;
    }
  }
  return 0;
}

bool ValueAsBoolean(const TDBValue& value) {
  switch (value.kind) {
    case TDBValue::Kind::Null:
      return false;
    case TDBValue::Kind::Integer:
      return value.integer != 0;
    case TDBValue::Kind::Real:
      throw EDatabaseError(ValueAsString(value) + " is not a boolean");
    case TDBValue::Kind::Text:
      if (EqualsIgnoringCase(value.text, "true")) return true;
      if (EqualsIgnoringCase(value.text, "false")) return false;
      throw EDatabaseError(Quoted(value.text) + " is not a boolean");
  }
  return false;
}

const std::string& TField::FieldName() const { return query_->FieldNameAt(column_); }

TDBValue TField::Value() const { return query_->CurrentValue(column_); }

bool TField::IsNull() const { return Value().kind == TDBValue::Kind::Null; }

std::string TField::AsString() const { return ValueAsString(Value()); }

std::int32_t TField::AsInteger() const {
  const TDBValue value = Value();
  try {
    return ValueAsInteger(value);
  } catch (const EDatabaseError& error) {
    ConversionFailed("an integer", error.what());
  }
}

bool TField::AsBoolean() const {
  const TDBValue value = Value();
  try {
    return ValueAsBoolean(value);
  } catch (const EDatabaseError& error) {
    ConversionFailed("a boolean", error.what());
  }
}

void TField::ConversionFailed(const char* target, const std::string& why) const {
  throw EDatabaseError("field '" + FieldName() + "' cannot be read as " + target + ": " + why);
}

}  // namespace pavline
