// The saved rows of one form, read out of the query before the restore walks
// the tree: a lazy fill during the walk may re-enter the library and reuse the
// manager's query, and each node then finds its row in constant time.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <unordered_map>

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
  const TNodeState* Find(const std::string& nodeKey) const;

 private:
  std::unordered_map<std::string, TNodeState> rows_;
  std::exception_ptr readError_;
};

}  // namespace pavline
