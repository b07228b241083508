#include "manager/saved_tree_state.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <optional>
#include <utility>

namespace pavline {

namespace {

// A column of the open result, looked up once; a column the result lacks is
// kept as its cause, the failure of every value of it the rows would give.
struct TSavedColumn {
  TSavedColumn(TADOQuery& query, const char* name) {
    try {
      field.emplace(query.FieldByName(name));
    } catch (const std::exception& error) {
      missing = error.what();
    }
  }

  std::optional<TField> field;
  std::string missing;
};

// Reads one value of the current row into `value`, or answers why it cannot.
template <class T, class ReadField>
support::TError ReadValue(const TSavedColumn& column, T& value, ReadField read) {
  if (!column.field) return support::TError(column.missing);
  try {
    value = read(*column.field);
    return support::TError::Success();
  } catch (const std::exception& error) {
    return support::TError(error.what());
  }
}

}  // namespace

TSavedTreeState TSavedTreeState::Read(TADOQuery& query, support::TError queryError) {
  TSavedTreeState saved;
  if (queryError) {
    saved.readError_ = std::move(queryError);
    return saved;
  }
  try {
    if (query.IsEmpty()) return saved;
    const TField nodeID = query.FieldByName("NodeID");
    const TSavedColumn nodeState(query, "NodeState");
    const TSavedColumn nodeActive(query, "NodeActive");
    saved.rows_.reserve(static_cast<std::size_t>(query.RecordCount()));
    for (query.First(); !query.Eof(); query.Next()) {
      const std::string key = nodeID.AsString();
      if (key.size() > std::numeric_limits<std::uint32_t>::max() - saved.keys_.size())
        throw EDatabaseError("the saved tree state's keys exceed 4 GiB");
      TRow row{static_cast<std::uint32_t>(saved.keys_.size()), static_cast<std::uint32_t>(key.size()), 0, false,
               false};
      saved.keys_.append(key);
      support::TError stateError =
          ReadValue(nodeState, row.state, [](const TField& field) { return field.AsInteger(); });
      support::TError activeError =
          ReadValue(nodeActive, row.active, [](const TField& field) { return field.AsBoolean(); });
      const bool stateFailed = static_cast<bool>(stateError);
      const bool activeFailed = static_cast<bool>(activeError);
      if (stateFailed || activeFailed) {
        row.failed = true;
        saved.failures_.push_back(TFailure{saved.rows_.size(), std::move(stateError), std::move(activeError)});
      }
      saved.rows_.push_back(row);
    }
    if (saved.rows_.size() >= kNoRow) throw EDatabaseError("the saved tree state has too many rows");
    saved.BuildIndex();
  } catch (const std::exception& error) {
    // The key column missing, a key that does not read, no memory for the rows.
    saved.readError_ = support::TError(error.what());
  }
  return saved;
}

TSavedTreeState::~TSavedTreeState() {
  for (TFailure& failure : failures_) {
    support::ConsumeError(std::move(failure.stateError));
    support::ConsumeError(std::move(failure.activeError));
  }
  support::ConsumeError(std::move(readError_));
}

std::size_t TSavedTreeState::Hash(std::string_view key) {
  // FNV-1a, then mixed so that keys differing in their last digits spread
  // over the table's low bits.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : key) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  hash ^= hash >> 29;
  hash *= 0xbf58476d1ce4e5b9ull;
  hash ^= hash >> 32;
  return static_cast<std::size_t>(hash);
}

void TSavedTreeState::BuildIndex() {
  // At most half full, so a probe run stays short.
  std::size_t capacity = 16;
  while (capacity < 2 * rows_.size()) capacity *= 2;
  slots_.assign(capacity, kNoRow);
  const std::size_t mask = capacity - 1;
  for (std::size_t index = 0; index < rows_.size(); ++index) {
    const std::string_view key = KeyOf(rows_[index]);
    std::size_t slot = Hash(key) & mask;
    bool repeat = false;
    for (; slots_[slot] != kNoRow; slot = (slot + 1) & mask) {
      if (KeyOf(rows_[slots_[slot]]) == key) {
        repeat = true;  // the first row of the key stays the one found
        break;
      }
    }
    if (repeat) {
      keysAreUnique_ = false;
      continue;
    }
    slots_[slot] = static_cast<std::uint32_t>(index);
  }
}

std::uint32_t TSavedTreeState::Lookup(std::string_view key) const {
  if (slots_.empty()) return kNoRow;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = Hash(key) & mask; slots_[slot] != kNoRow; slot = (slot + 1) & mask)
    if (KeyOf(rows_[slots_[slot]]) == key) return slots_[slot];
  return kNoRow;
}

support::TExpected<const TSavedTreeState::TNodeState*> TSavedTreeState::Find(std::string_view nodeKey) {
  if (readError_) return std::move(readError_);
  std::size_t row = nextGuess_;
  // With a key saved twice the first row counts, which only the lookup knows.
  if (!keysAreUnique_ || row >= rows_.size() || KeyOf(rows_[row]) != nodeKey) {
    const std::uint32_t found = Lookup(nodeKey);
    if (found == kNoRow) return static_cast<const TNodeState*>(nullptr);
    row = found;
  }
  nextGuess_ = row + 1;
  const TRow& saved = rows_[row];
  found_.State = saved.state;
  found_.Active = saved.active;
  found_.StateError = nullptr;
  found_.ActiveError = nullptr;
  if (saved.failed) {
    const auto failure = std::lower_bound(failures_.begin(), failures_.end(), row,
                                          [](const TFailure& f, std::size_t r) { return f.row < r; });
    if (failure->stateError) found_.StateError = &failure->stateError;
    if (failure->activeError) found_.ActiveError = &failure->activeError;
  }
  return &found_;
}

}  // namespace pavline
