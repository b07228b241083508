// The frame tree manager: the library's one long-lived object.  It opens trees
// (places a frame into a host panel, has the owning application module fill
// it, adds the audit-function branch, restores the saved state) and saves a
// form's tree state, all over the host's shared database connection.
#pragma once

#include <cstdint>
#include <string>

#include "abi/records.h"
#include "data/adoquery.h"
#include "data/form_id.h"
#include "gui/component.h"
#include "gui/tree_view.h"
#include "support/expected.h"

namespace pavline {

class TCreatedFrame;
class TDM_PVFrame;

class TFrameTreeManage : public gui::TComponent {
 public:
  // Creates the data module (named "DM_PVFrame", reachable library-wide) and
  // the manager's own query on the shared connection.
  explicit TFrameTreeManage(gui::TComponent* owner);
  ~TFrameTreeManage() override;

  // The manager's operations answer a failure that carries its cause for a
  // refusal (no binding row, no frame in the panel) or a statement that fails,
  // and raise what else fails on the way (a conversion, a destroyed tree); the
  // export that called turns both into its -1.  The form ID in slot 6 comes
  // parsed, as `formID`.

  // Opens the tree of the block's kind and form in the block's panel.  A
  // success when the frame was placed, filled and its state restored; when it
  // fails or raises, a frame that this call created is gone again.
  support::TError LoadFrame(const TCVFrameParam& block, const TFormID& formID);
  // Replaces the form's saved rows by the tree's current state, as one unit.
  support::TError SaveTreeState(const TCVFrameParam& block, const TFormID& formID);

  // The steps of LoadFrame, on the working copy of the block.  A frame that
  // CreateTreeFrame creates is handed to `created`, which takes it away again
  // unless the open succeeds.
  support::TError CreateTreeFrame(TCVFrameInfo& info, const TFormID& formID, TCreatedFrame& created);
  support::TError BindTreeApp(TCVFrameInfo& info, const TFormID& formID);
  // Adds the audit-function branch to a tree of that kind; a branch that
  // cannot be added leaves the tree as the module filled it.
  void PrepareAuditFuncTree(TCVFrameInfo& info, const TFormID& formID);
  // Applies the saved expanded and selected state to every node, those that
  // lazy fills add on the way included.  Fails when the saved rows cannot be
  // read or a value of a reached node's row does not read; raises
  // ETreeDestroyed when a lazy fill destroyed the tree.
  support::TError RestoreTreeState(const TFormID& formID, gui::TTreeView& tree);

  // Runs one statement on `query`: opened when `open`, executed otherwise.
  // Fails with the database's text.
  static support::TError RunSQL(bool open, const std::string& sql, TADOQuery& query);

  TADOQuery& Query() const { return *query_; }

 private:
  TADOQuery* query_ = nullptr;
};

}  // namespace pavline
