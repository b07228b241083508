// The lookup behind TADOQuery::Locate: the first row of each distinct value of
// one column, built once per open result and column, so that every search
// after the first costs a hash probe.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "abi/dbresult.h"

namespace pavline {

class TLocateIndex {
 public:
  // Indexes `column` of every row.  Each value is compared as the text it reads
  // as; NULL cells match nothing.  The index views the result's text, so it
  // must be dropped before the result changes.
  TLocateIndex(const TDBResult& result, std::size_t column);

  // The first row whose value equals `value` as a whole (letter case counts).
  std::optional<std::size_t> Find(std::string_view value) const;

 private:
  // Texts of integer and real cells, which the result does not hold as text.
  std::deque<std::string> convertedTexts_;
  std::unordered_map<std::string_view, std::size_t> firstRow_;
};

}  // namespace pavline
