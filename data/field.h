// Reading one column of a query's current row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "abi/dbresult.h"

namespace pavline {

class TADOQuery;

// Conversion rules, shared by every read:
//   NULL     reads as empty text, 0 and false;
//   integer  reads as its decimal text, as itself when it fits 32 bits, and as
//            a boolean (0 false, any other value true);
//   real     reads as its shortest exact decimal text, and as an integer when it
//            is whole and fits 32 bits;
//   text     reads as itself, as an integer only when it is one (an optional
//            sign and decimal digits that fit 32 bits), and as a boolean only
//            when it is "true" or "false" (letter case ignored).
// Any other read raises EDatabaseError.
std::string ValueAsString(const TDBValue& value);
std::int32_t ValueAsInteger(const TDBValue& value);  // throws EDatabaseError
bool ValueAsBoolean(const TDBValue& value);          // throws EDatabaseError

// A column of an open query.  Reads always see the query's current row, so a
// field may be kept while the query moves; reading after the query was closed
// raises.
class TField {
 public:
  const std::string& FieldName() const;
  bool IsNull() const;
  std::string AsString() const;
  std::int32_t AsInteger() const;
  bool AsBoolean() const;

 private:
  friend class TADOQuery;
  TField(const TADOQuery& query, std::size_t column) : query_(&query), column_(column) {}

  TDBValue Value() const;
  [[noreturn]] void ConversionFailed(const char* target, const std::string& why) const;

  const TADOQuery* query_;
  std::size_t column_;
};

}  // namespace pavline
