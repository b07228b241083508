#include "manager/saved_tree_state.h"

namespace pavline {

TSavedTreeState TSavedTreeState::Read(TADOQuery& query, bool queryRan) {
  TSavedTreeState saved;
  try {
    if (!queryRan) throw EDatabaseError("the saved tree state could not be read");
    for (query.First(); !query.Eof(); query.Next()) {
      const std::string key = query.FieldByName("NodeID").AsString();
      if (saved.rows_.count(key) != 0) continue;
      TNodeState& row = saved.rows_[key];
      try {
        row.State = query.FieldByName("NodeState").AsInteger();
      } catch (...) {
        row.StateError = std::current_exception();
      }
      try {
        row.Active = query.FieldByName("NodeActive").AsBoolean();
      } catch (...) {
        row.ActiveError = std::current_exception();
      }
    }
  } catch (...) {
    saved.readError_ = std::current_exception();
  }
  return saved;
}

const TSavedTreeState::TNodeState* TSavedTreeState::Find(const std::string& nodeKey) const {
  if (readError_) std::rethrow_exception(readError_);
  const auto found = rows_.find(nodeKey);
  return found != rows_.end() ? &found->second : nullptr;
}

}  // namespace pavline
