#include "frames/tree_frame.h"

namespace pavline {

TPVTreeFrame::TPVTreeFrame(gui::TComponent* owner, const TFrameDescription& description)
    : TPVBaseFrame(owner, description) {
  // Node image indexes, the audit-function branch's included, index this list.
  imglTree_ = CreateImageList(this, kTreeImagesName, TreeImages(description));
  TvCommon().SetImages(imglTree_);
}

}  // namespace pavline
