// What the three tree frames share beyond the base frame: the image list of
// their tree, attached to TvCommon.
#pragma once

#include "frames/untPVBaseFrame.h"

namespace pavline {

class TPVTreeFrame : public TPVBaseFrame {
 public:
  gui::TImageList& imglTree() const { return *imglTree_; }

 protected:
  TPVTreeFrame(gui::TComponent* owner, const TFrameDescription& description);

 private:
  gui::TImageList* imglTree_ = nullptr;
};

}  // namespace pavline
