// Reading one column of a query's current row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "abi/dbresult.h"
#include "kit/db_values.h"

namespace pavline {

class TADOQuery;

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
