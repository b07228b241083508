/*
 * Reads one column of a query's current row by asking the query on every call, so a kept field
 * follows the query's navigation and its checks. Conversion errors are rethrown naming the field
 * and the target type.
 */
#include "data/field.h"

#include "data/adoquery.h"
#include "abi/connection.h"

namespace pavline {

const std::string& TField::FieldName() const { return query_->FieldNameAt(column_); }

TDBValue TField::Value() const { return query_->CurrentValue(column_); }

bool TField::IsNull() const { return Value().kind == TDBValue::Kind::Null; }

std::string TField::AsString() const { return ValueAsString(Value()); }

std::int32_t TField::AsInteger() const {
  const TDBValue value = Value();
  try {
    return ValueAsInteger(value);
  } catch (const EDatabaseError& error) {
    // ConversionFailed never returns, so no value is needed after the catch.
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
