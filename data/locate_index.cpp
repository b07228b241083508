/*
 * Maps each distinct cell text of one column to its first row, for TADOQuery::Locate.
 */
#include "data/locate_index.h"

#include "data/field.h"

namespace pavline {

TLocateIndex::TLocateIndex(const TDBResult& result, std::size_t column) {
  const std::size_t rows = result.RowCount();
  firstRow_.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    const TDBValue value = result.Cell(row, column);
    switch (value.kind) {
      case TDBValue::Kind::Null:
        break;
      case TDBValue::Kind::Text:
        // try_emplace keeps the earliest row when a value repeats: 'a' in rows 2 and 5 maps to 2.
        firstRow_.try_emplace(value.text, row);
        break;
      case TDBValue::Kind::Integer:
      case TDBValue::Kind::Real:
        // The deque keeps converted strings at fixed addresses as it grows, so the map's views of
        // them stay valid.
        firstRow_.try_emplace(convertedTexts_.emplace_back(ValueAsString(value)), row);
        break;
    }
  }
}

std::optional<std::size_t> TLocateIndex::Find(std::string_view value) const {
  auto found = firstRow_.find(value);
  if (found == firstRow_.end()) return std::nullopt;
  return found->second;
}

}  // namespace pavline
