// The audit-function tree's own treatments: a branch listing the validated
// audit functions of a node type, and removal of the step nodes.
#pragma once

#include <string_view>

#include "frames/tree_frame.h"

namespace pavline {

// The frame of the audit-function tree; its menu skin becomes the default skin.
class TPVFrame_AuditFunc : public TPVTreeFrame {
 public:
  explicit TPVFrame_AuditFunc(gui::TComponent* owner);
};

inline constexpr std::string_view kAuditFuncTypeCode = "PV_VERO_GHSJFF";
inline constexpr std::string_view kStepNodeTypeCode = "PV_VERO_ASLSTEP";

// Appends a top-level branch captioned with the type's name, with one child per
// validated function whose type begins with `typeCode`.  Runs its queries on
// `frame`'s BaseQry.  True when the branch was added completely; a missing frame
// changes nothing and answers false.
bool AddAuditFuncBranch(TPVBaseFrame* frame, gui::TTreeView* tree, std::string_view typeCode);

// Deletes, with their subtrees, the nodes whose record has the step type code,
// and releases the records of every node it deletes.  True when the walk completed.
bool RemoveStepNodes(gui::TTreeView* tree);

}  // namespace pavline
