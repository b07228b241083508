/*
 * Declares the subject-tree frame, a TPVTreeFrame that adds only its constructor.
 */
#pragma once

#include "frames/tree_frame.h"

namespace pavline {

class TPVFrame_SubjectTree : public TPVTreeFrame {
 public:
  explicit TPVFrame_SubjectTree(gui::TComponent* owner);
};

}  // namespace pavline
