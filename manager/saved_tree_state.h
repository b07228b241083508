// The saved rows of one form, read out of the query before the restore walks
// the tree: a lazy fill during the walk may re-enter the library and reuse the
// manager's query, and each node then finds its row in constant time.
//
// A million-node tree has a million rows, so a row is kept in a few bytes:
// its key's text in one shared buffer, its two values, and its place in an
// open-addressing table of row numbers keyed by the text's hash.  A node's key
// is looked up as text written into a reused buffer, never as a string of its
// own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/adoquery.h"
#include "support/expected.h"

namespace pavline {

class TSavedTreeState {
 public:
  struct TNodeState {
    // A value that cannot be read is kept as its failure and handed on when
    // the node it belongs to is reached, as reading it there would fail.
    // Null when the value was read; a failure taken from here is gone.
    std::int32_t State = 0;
    bool Active = false;
    support::TError* StateError = nullptr;
    support::TError* ActiveError = nullptr;
  };

  // Reads every row of the open query; the first row of a key counts.  A query
  // that could not be run (`queryError`, or one that lacks the key column) is
  // kept as its failure and handed out by the first lookup.
  static TSavedTreeState Read(TADOQuery& query, support::TError queryError);

  TSavedTreeState(TSavedTreeState&&) noexcept = default;
  TSavedTreeState& operator=(TSavedTreeState&&) = delete;
  // Failures of rows that no node reached go unheard, as values never read would.
  ~TSavedTreeState();

  // The node's saved state, or null when the key has no row.  The answer is
  // valid until the next call.
  support::TExpected<const TNodeState*> Find(std::string_view nodeKey);

 private:
  struct TRow {
    std::uint32_t keyOffset;
    std::uint32_t keyLength;
    std::int32_t state;
    bool active;
    bool failed;  // a value of the row could not be read: see failures_
  };
  struct TFailure {
    std::size_t row;
    support::TError stateError;   // a success when the value was read
    support::TError activeError;
  };
  static constexpr std::uint32_t kNoRow = static_cast<std::uint32_t>(-1);

  TSavedTreeState() = default;

  std::string_view KeyOf(const TRow& row) const { return std::string_view(keys_).substr(row.keyOffset, row.keyLength); }
  static std::size_t Hash(std::string_view key);
  // The first row of the key, or kNoRow.
  std::uint32_t Lookup(std::string_view key) const;
  void BuildIndex();

  // The rows in query order.  A save writes the rows in the order the restore
  // walks the tree, so the row after the last one found is tried first: the
  // walk then reads the rows in sequence instead of hashing every key.
  std::vector<TRow> rows_;
  std::string keys_;
  std::vector<std::uint32_t> slots_;  // row numbers, kNoRow for an empty slot
  std::vector<TFailure> failures_;    // in row order
  bool keysAreUnique_ = true;
  std::size_t nextGuess_ = 0;
  TNodeState found_;
  support::TError readError_ = support::TError::Success();
};

}  // namespace pavline
