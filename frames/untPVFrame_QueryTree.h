/*
 * Declares the query-tree frame, a TPVTreeFrame that adds only its constructor.
 */
#pragma once

#include "frames/tree_frame.h"

namespace pavline {

class TPVFrame_QueryTree : public TPVTreeFrame {
 public:
  explicit TPVFrame_QueryTree(gui::TComponent* owner);
};

}  // namespace pavline
