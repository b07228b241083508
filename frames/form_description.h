// The design values of the tree frames, read in one place by the frame's
// constructor: what differs per frame class, and what every frame shares.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "gui/skin.h"
#include "gui/types.h"

namespace pavline {

struct TFrameDescription {
  int Width;              // design size of the frame and of TvCommon
  int Height;
  int TreeImageCount;     // images of imglTree; 0: the frame has no tree image list
  int TreeImageCapacity;
  bool DefaultSkin;       // TBSkin1.IsDefaultSkin
};

inline constexpr TFrameDescription kBaseFrameDescription{278, 460, 0, 0, false};
inline constexpr TFrameDescription kQueryTreeDescription{281, 462, 14, 19, false};
inline constexpr TFrameDescription kSubjectTreeDescription{278, 460, 13, 14, false};
inline constexpr TFrameDescription kAuditFuncDescription{260, 425, 31, 34, true};

}  // namespace pavline
