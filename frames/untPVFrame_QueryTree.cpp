/*
 * Builds the query-tree frame from kQueryTreeDescription as a TPVTreeFrame.
 */
#include "frames/untPVFrame_QueryTree.h"

namespace pavline {

TPVFrame_QueryTree::TPVFrame_QueryTree(gui::TComponent* owner) : TPVTreeFrame(owner, kQueryTreeDescription) {}

}  // namespace pavline
