/*
 * Builds the subject-tree frame from kSubjectTreeDescription as a TPVTreeFrame.
 */
#include "frames/untPVFrame_SubjectTree.h"

namespace pavline {

TPVFrame_SubjectTree::TPVFrame_SubjectTree(gui::TComponent* owner) : TPVTreeFrame(owner, kSubjectTreeDescription) {}

}  // namespace pavline
