#include "manager/saved_tree_state.h"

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
      TRow& row = saved.rows_.emplace_back();
      row.Key = nodeID.AsString();
      try {
        row.State.State = nodeState.Field().AsInteger();
      } catch (...) {
        row.State.StateError = std::current_exception();
      }
      try {
        row.State.Active = nodeActive.Field().AsBoolean();
      } catch (...) {
        row.State.ActiveError = std::current_exception();
      }
    }
    // The keys view the rows' own strings, which stay put from here on.
    saved.firstRowOfKey_.reserve(saved.rows_.size());
    for (std::size_t index = 0; index < saved.rows_.size(); ++index)
      saved.keysAreUnique_ &= saved.firstRowOfKey_.emplace(saved.rows_[index].Key, index).second;
  } catch (...) {
    saved.readError_ = std::current_exception();
  }
  return saved;
}

const TSavedTreeState::TNodeState* TSavedTreeState::Find(std::string_view nodeKey) const {
  if (readError_) std::rethrow_exception(readError_);
  std::size_t row = nextGuess_;
  // With a key saved twice the first row counts, which only the lookup knows.
  if (!keysAreUnique_ || row >= rows_.size() || rows_[row].Key != nodeKey) {
    const auto found = firstRowOfKey_.find(nodeKey);
    if (found == firstRowOfKey_.end()) return nullptr;
    row = found->second;
  }
  nextGuess_ = row + 1;
  return &rows_[row].State;
}

}  // namespace pavline
