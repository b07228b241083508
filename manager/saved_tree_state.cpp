#include "manager/saved_tree_state.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace pavline {

namespace {

// A column of the open result, looked up once; a column the result lacks is
// kept as its failure, raised where a value of it would have been read.
struct TSavedColumn {
  TSavedColumn(TADOQuery& query, const char* name) {
    try {
      field.emplace(query.FieldByName(name));
    } catch (...) {
      missing = std::current_exception();
    }
  }
  const TField& Field() const {
    if (!field) std::rethrow_exception(missing);
    return *field;
  }

  std::optional<TField> field;
  std::exception_ptr missing;
};

}  // namespace

TSavedTreeState TSavedTreeState::Read(TADOQuery& query, bool queryRan) {
  TSavedTreeState saved;
  try {
    if (!queryRan) throw EDatabaseError("the saved tree state could not be read");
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
      TFailure failure{saved.rows_.size(), nullptr, nullptr};
      try {
        row.state = nodeState.Field().AsInteger();
      } catch (...) {
        failure.stateError = std::current_exception();
      }
      try {
        row.active = nodeActive.Field().AsBoolean();
      } catch (...) {
        failure.activeError = std::current_exception();
      }
      if (failure.stateError || failure.activeError) {
        row.failed = true;
        saved.failures_.push_back(std::move(failure));
      }
      saved.rows_.push_back(row);
    }
    if (saved.rows_.size() >= kNoRow) throw EDatabaseError("the saved tree state has too many rows");
    saved.BuildIndex();
  } catch (...) {
    saved.readError_ = std::current_exception();
  }
  return saved;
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

const TSavedTreeState::TNodeState* TSavedTreeState::Find(std::string_view nodeKey) const {
  if (readError_) std::rethrow_exception(readError_);
  std::size_t row = nextGuess_;
  // With a key saved twice the first row counts, which only the lookup knows.
  if (!keysAreUnique_ || row >= rows_.size() || KeyOf(rows_[row]) != nodeKey) {
    const std::uint32_t found = Lookup(nodeKey);
    if (found == kNoRow) return nullptr;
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
    found_.StateError = failure->stateError;
    found_.ActiveError = failure->activeError;
  }
  return &found_;
}

}  // namespace pavline
