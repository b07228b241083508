// The rows a statement returns, as a database backend hands them to the library.
//
// Cells are stored row after row in one flat buffer and every text lives in one
// shared arena, so filling a result of many rows costs a few amortised appends
// per cell and no allocation of its own.  The type is defined entirely in this
// header: a backend in the host's connection library and the query objects of
// the library fill and read the same layout (they are built by one compiler).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pavline {

// One cell read from a result.  `text` views the result's own storage and stays
// valid until the result is cleared or refilled.
struct TDBValue {
  enum class Kind : std::uint8_t { Null, Integer, Real, Text };

  Kind kind = Kind::Null;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;
};

class TDBResult {
 public:
  // Forgets columns and rows; the buffers keep their capacity for the next fill.
  void Clear() noexcept {
    columns_.clear();
    cells_.clear();
    text_.clear();
  }

  // Columns are declared before the first row, in the order the engine reports them.
  void AddColumn(std::string_view name) {
    if (!cells_.empty()) throw std::logic_error("TDBResult: column added after the first cell");
    columns_.emplace_back(name);
  }

  // Hints the number of rows to come, so large results grow their buffer once.
  void ReserveRows(std::size_t rows) { cells_.reserve(rows * columns_.size()); }

  // A row is appended cell by cell, left to right; a row is complete when it has
  // one cell per column.
  void AppendNull() { cells_.push_back(TCell{}); }
  void AppendInteger(std::int64_t value) {
    TCell cell;
    cell.kind = TDBValue::Kind::Integer;
    cell.integer = value;
    cells_.push_back(cell);
  }
  void AppendReal(double value) {
    TCell cell;
    cell.kind = TDBValue::Kind::Real;
    cell.real = value;
    cells_.push_back(cell);
  }
  void AppendText(std::string_view value) {
    if (value.size() > kMaxTextBytes - text_.size()) {
      throw std::length_error("TDBResult: result text exceeds 4 GiB");
    }
    TCell cell;
    cell.kind = TDBValue::Kind::Text;
    cell.text = {static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(value.size())};
    text_.append(value);
    cells_.push_back(cell);
  }

  std::size_t ColumnCount() const noexcept { return columns_.size(); }
  const std::string& ColumnName(std::size_t column) const { return columns_.at(column); }
  const std::vector<std::string>& ColumnNames() const noexcept { return columns_; }

  // Only complete rows count.
  std::size_t RowCount() const noexcept {
    return columns_.empty() ? 0 : cells_.size() / columns_.size();
  }

  TDBValue Cell(std::size_t row, std::size_t column) const {
    if (column >= columns_.size() || row >= RowCount()) {
      throw std::out_of_range("TDBResult: cell out of range");
    }
    const TCell& cell = cells_[row * columns_.size() + column];
    TDBValue value;
    value.kind = cell.kind;
    switch (cell.kind) {
      case TDBValue::Kind::Null:
        break;
      case TDBValue::Kind::Integer:
        value.integer = cell.integer;
        break;
      case TDBValue::Kind::Real:
        value.real = cell.real;
        break;
      case TDBValue::Kind::Text:
        value.text = std::string_view(text_).substr(cell.text.offset, cell.text.length);
        break;
    }
    return value;
  }

 private:
  static constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

  struct TTextSpan {
    std::uint32_t offset;
    std::uint32_t length;
  };
  // 16 bytes a cell: the kind and one payload.
  struct TCell {
    TDBValue::Kind kind = TDBValue::Kind::Null;
    union {
      std::int64_t integer = 0;
      double real;
      TTextSpan text;
    };
  };

  std::vector<std::string> columns_;
  std::vector<TCell> cells_;
  std::string text_;
};

}  // namespace pavline
