// The tree operations behind the host's expand, level and clear calls.  They
// find the frame in the control the host passes, or by that control's name,
// and work on its tree without the manager or the database.
#pragma once

#include <cstdint>

#include "abi/records.h"
#include "frames/untPVBaseFrame.h"
#include "support/expected.h"

namespace pavline {

// The last tree frame, among the application object's components, whose
// parent control is `control`: where several sit in one panel, the save and
// the tree operations all act on this one.  Null when there is none.
TPVBaseFrame* LastFrameIn(const void* control) noexcept;

// The last tree frame in the control in slot 5; without one, the first frame
// whose parent has that control's component name, letter case significant.
// A control without a name finds no frame by name.  A failure when none
// matches (or slot 5 holds no live component).
support::TExpected<TPVBaseFrame*> FindTreeFrame(const TCVFrameParam& block);

// The answers of the host's calls; each fails without a frame.
// 1 when expanded to the level in slot 6; fails for a level that is not an
// integer.  Raises what fails on the way (a lazy fill that destroyed the
// tree), which the export answers with -1.
support::TExpected<std::int32_t> ExpandFrameTree(const TCVFrameParam& block);
// The tree's depth.
support::TExpected<std::int32_t> GetFrameTreeLevel(const TCVFrameParam& block);
// 1 once a frame is found (its records released and nodes removed).
support::TExpected<std::int32_t> ClearFrameTree(const TCVFrameParam& block);

}  // namespace pavline
