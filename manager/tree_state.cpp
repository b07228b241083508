// Saving and restoring the expanded and selected state of a form's tree.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "hostcall/diagnostics.h"
#include "support/expected.h"
#include "data/sqltext.h"
#include "frames/untPVBaseFrame.h"
#include "gui/application.h"
#include "kit/node_key.h"
#include "manager/saved_tree_state.h"
#include "manager/tree_operations.h"
#include "manager/untPV_FrameTree.h"

namespace pavline {
namespace {

constexpr const char* kSaveSavepoint = "pavline_tree_state";
// The lock space of tree state saves: saves of one form by several hosts hold
// the lock on (space, form ID) in turn.
constexpr std::int32_t kTreeStateLockSpace = 0x50565453;  // "PVTS"
// A save's inserts reach the connection this many at a time: a server then
// answers a batch at once instead of each row in turn, and the statements
// waiting to go out stay few.
constexpr std::size_t kInsertBatch = 1000;

// Work on the host's connection that either commits as a whole or is undone:
// rolled back unless Commit() was reached.
class TSavepointScope {
 public:
  explicit TSavepointScope(IDBConnection& connection) : connection_(connection) {
    connection_.Savepoint(kSaveSavepoint);
  }
  ~TSavepointScope() {
    if (committed_) return;
    try {
      connection_.RollbackToSavepoint(kSaveSavepoint);
    } catch (const std::exception&) {
      // A connection that failed this far (EDatabaseError) has lost the
      // savepoint with it.
    }
  }
  TSavepointScope(const TSavepointScope&) = delete;
  TSavepointScope& operator=(const TSavepointScope&) = delete;

  void Commit() {
    connection_.ReleaseSavepoint(kSaveSavepoint);
    committed_ = true;
  }

 private:
  IDBConnection& connection_;
  bool committed_ = false;
};

// RunSQL's execute for a batch of statements, run in order up to the first
// that fails.
support::TError RunEachSQL(std::span<const std::string> statements, TADOQuery& query) {
  try {
    query.ExecSQLEach(statements);
    return support::TError::Success();
  } catch (const std::exception& error) {
    return support::TError(error.what());
  }
}

}  // namespace

support::TError TFrameTreeManage::RunSQL(bool open, const std::string& sql, TADOQuery& query) {
  try {
    if (open)
      query.OpenSQL(sql);
    else
      query.ExecSQL(sql);
    return support::TError::Success();
  } catch (const std::exception& error) {
    return support::TError(error.what());
  }
}

support::TError TFrameTreeManage::RestoreTreeState(const TFormID& formID, gui::TTreeView& tree) {
  TSavedTreeState saved = TSavedTreeState::Read(*query_, RunSQL(true, TreeStateQuerySQL(formID), *query_));
  gui::TTreeNodes& nodes = tree.Items();
  std::string key;
  // Depth-first by position, the node taken anew at each one, while a node
  // stands there: children that lazy fills add follow their parent and are
  // restored in turn, and a fill that empties a node shortens the walk.
  for (int position = 0; position < nodes.Count(); ++position) {
    gui::TTreeNode* node = nodes.Item(position);
    WriteNodeKey(*node, key);
    support::TExpected<const TSavedTreeState::TNodeState*> found = saved.Find(key);
    if (!found) return found.TakeError();
    const TSavedTreeState::TNodeState* row = *found;
    if (row == nullptr) continue;
    if (row->StateError != nullptr) return std::move(*row->StateError);
    // Expanding may call the tree's module, which may delete this node, clear
    // the tree or destroy the panel that holds it.
    const gui::TTreeNodes::TWatch watch(nodes, node);
    node->SetExpanded(row->State == 1);
    if (!watch.TreeAlive()) throw ETreeDestroyed("the tree was destroyed while its state was restored");
    node = watch.Node();
    if (node == nullptr) continue;  // gone with the fill: nothing left to select
    if (row->ActiveError != nullptr) return std::move(*row->ActiveError);
    node->SetSelected(row->Active);
  }
  return support::TError::Success();
}

support::TError TFrameTreeManage::SaveTreeState(const TCVFrameParam& block, const TFormID& formID) {
  TPVBaseFrame* frame = LastFrameIn(block.Object);
  if (frame == nullptr)
    return support::TError("no tree frame of the application in the panel in slot 5 (" + PointerText(block.Object) +
                           ")");
  IDBConnection* connection = query_->Connection();
  if (connection == nullptr)
    return support::TError("the host's connection library has no database connection configured");

  // The form's rows are replaced as one unit: all new rows, or the old ones.
  // Other hosts saving the same form wait for this unit to end: without the
  // lock, a delete that waited for another save's delete would miss the rows
  // that save inserted, and both sets would stay.
  TSavepointScope scope(*connection);
  connection->LockUntilTransactionEnds(kTreeStateLockSpace, formID.Number());
  if (support::TError error = RunSQL(false, TreeStateDeleteSQL(formID), *query_)) return error;
  gui::TTreeNodes& nodes = frame->TvCommon().Items();
  const int count = nodes.Count();
  // The inserts go in batches, each sent without waiting for every statement's answer.
  std::vector<std::string> batch;
  batch.reserve(kInsertBatch);
  std::string key;
  for (int position = 0; position < count; ++position) {
    const gui::TTreeNode* node = nodes.Item(position);
    WriteNodeKey(*node, key);
    batch.push_back(TreeStateInsertSQL(formID, key, node->Expanded(), node->Selected()));
    if (batch.size() == kInsertBatch || position + 1 == count) {
      if (support::TError error = RunEachSQL(batch, *query_)) return error;
      batch.clear();
    }
  }
  scope.Commit();
  return support::TError::Success();
}

}  // namespace pavline
