// The saved rows of one form, read out of the query before the restore walks
// the tree: a lazy fill during the walk may re-enter the library and reuse the
// manager's query, and each node then finds its row in constant time.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/adoquery.h"

namespace pavline {

class TSavedTreeState {
 public:
  struct TNodeState {
    // A value that cannot be read is kept as its failure and raised when the
    // node it belongs to is reached, as reading it there would.
    std::optional<std::int32_t> State;
    std::optional<bool> Active;
    std::exception_ptr StateError;
    std::exception_ptr ActiveError;
  };

  // Reads every row of the open query; the first row of a key counts.  A query
  // that could not be run (or lacks the key column) is kept as its failure and
  // raised at the first lookup.
  static TSavedTreeState Read(TADOQuery& query, bool queryRan);

  // The node's saved state, or null when the key has no row.
  const TNodeState* Find(std::string_view nodeKey) const;

 private:
  struct TRow {
    std::string Key;
    TNodeState State;
  };

  // The rows in query order, and where each key first stands.  A save writes
  // the rows in the order the restore walks the tree, so the row after the last
  // one found is tried first: the walk then reads the rows in sequence instead
  // of hopping through the whole lookup for every node.
  std::vector<TRow> rows_;
  std::unordered_map<std::string_view, std::size_t> firstRowOfKey_;
  bool keysAreUnique_ = true;
  mutable std::size_t nextGuess_ = 0;
  std::exception_ptr readError_;
};

}  // namespace pavline
