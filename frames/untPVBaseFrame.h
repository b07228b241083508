// The base tree frame: one tree view, one query and one skinned context menu.
// It never fills its tree itself: right-clicks, menu picks, double-clicks and
// lazy expansions become database lookups and calls of the owning application
// modules through the host.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "data/adoquery.h"
#include "frames/form_description.h"
#include "gui/forms.h"
#include "gui/image_list.h"
#include "gui/popup_menu.h"
#include "gui/skin.h"
#include "gui/tree_view.h"
#include "support/expected.h"

namespace pavline {

class TPVBaseFrame : public gui::TFrame {
 public:
  // Builds the frame from its form description, fills the parent and attaches
  // BaseQry to the shared connection of the data module.
  explicit TPVBaseFrame(gui::TComponent* owner);
  ~TPVBaseFrame() override;

  TADOQuery& BaseQry() const { return *BaseQry_; }
  gui::TTBPopupMenu& TBPopMenu() const { return *TBPopMenu_; }
  gui::TTBSkin& TBSkin1() const { return *TBSkin1_; }
  gui::TRzTreeView& TvCommon() const { return *TvCommon_; }
  gui::TImageList& ImgLstSQLShow() const { return *ImgLstSQLShow_; }

  // The host form the frame belongs to; stored by the manager, never read here.
  const std::string& FormID() const { return FormID_; }
  void SetFormID(std::string formID) { FormID_ = std::move(formID); }

  // Fills TBPopMenu for `node` from the node type's menu configuration.  A
  // failure (a node of no record or of another tree, a statement or a row that
  // fails) carries its cause.
  support::TError BuildNodeMenu(gui::TTreeNode* node);

  // Event handlers of TvCommon and of the menu entries.
  void TvCommonMouseDown(gui::TObject* sender, gui::TMouseButton button, gui::TShiftState shift, int x, int y);
  void TvCommonDblClick(gui::TObject* sender);
  void TvCommonExpanding(gui::TObject* sender, gui::TTreeNode* node, bool& allowExpansion);
  void NodeMenuItemClick(gui::TObject* sender);

 protected:
  // For the variants: the same frame laid out from their own description.
  TPVBaseFrame(gui::TComponent* owner, const TFrameDescription& description);

 private:
  void CreateComponents(const TFrameDescription& description);
  // The node the context menu was last built for, while it still exists.
  gui::TTreeNode* MenuNode() const;

  TADOQuery* BaseQry_ = nullptr;
  gui::TTBPopupMenu* TBPopMenu_ = nullptr;
  gui::TTBSkin* TBSkin1_ = nullptr;
  gui::TRzTreeView* TvCommon_ = nullptr;
  gui::TImageList* ImgLstSQLShow_ = nullptr;
  std::string FormID_;
  // Follows the node of the last menu build, so a pick never hands a module a
  // node that was deleted since.
  std::optional<gui::TTreeNodes::TWatch> menuNode_;
};

// A tree destroyed under a walk by the module it called (it closed the host's
// form, say): the walk ends and its operation answers as for a missing tree.
class ETreeDestroyed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Tree operations on a frame's tree, for the host's expand, level and clear
// calls.  Walks go by depth-first position and take the node at each position
// anew while one stands there.

// Expands every node at `level` or above and collapses deeper ones; a negative
// level collapses all.  Nodes that lazy fills add on the way are visited in
// their turn.  Raises ETreeDestroyed when a lazy fill destroyed the tree.
void ExpandToLevel(TPVBaseFrame& frame, int level);
// 0 for an empty tree, otherwise the deepest level but at least 1.
int GetMaxLevel(TPVBaseFrame& frame) noexcept;
// Releases every node record, then removes all nodes.  Always 1.
int ClearNodes(TPVBaseFrame& frame);
// The last sibling of the first node (depth-first) at `level`; null when none.
gui::TTreeNode* GetLastSiblingAtLevel(gui::TTreeView& tree, int level) noexcept;

}  // namespace pavline
