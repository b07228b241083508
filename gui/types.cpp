#include "gui/types.h"

#include <array>

namespace gui {

TColor ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color;
  // The classic light desktop scheme, by system colour index.
  static constexpr std::array<TColor, 21> kPalette{
      RGB(200, 200, 200),  // scroll bar
      RGB(58, 110, 165),   // background
      RGB(10, 36, 106),    // active caption
      RGB(128, 128, 128),  // inactive caption
      RGB(212, 208, 200),  // menu
      RGB(255, 255, 255),  // window
      RGB(0, 0, 0),        // window frame
      RGB(0, 0, 0),        // menu text
      RGB(0, 0, 0),        // window text
      RGB(255, 255, 255),  // caption text
      RGB(212, 208, 200),  // active border
      RGB(212, 208, 200),  // inactive border
      RGB(128, 128, 128),  // application workspace
      RGB(10, 36, 106),    // highlight
      RGB(255, 255, 255),  // highlight text
      RGB(212, 208, 200),  // button face
      RGB(128, 128, 128),  // button shadow
      RGB(128, 128, 128),  // grey text
      RGB(0, 0, 0),        // button text
      RGB(212, 208, 200),  // inactive caption text
      RGB(255, 255, 255),  // button highlight
  };
  const unsigned index = static_cast<unsigned>(color) & 0xFFu;
  return index < kPalette.size() ? kPalette[index] : clBlack;
}

}  // namespace gui
