#include "gui/types.h"

#include <array>

namespace gui {

TColor ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color;
  // The classic light desktop scheme, by system colour index.
  static constexpr std::array<TColor, 21> kPalette{
      RGBColor(200, 200, 200),  // scroll bar
      RGBColor(58, 110, 165),   // background
      RGBColor(10, 36, 106),    // active caption
      RGBColor(128, 128, 128),  // inactive caption
      RGBColor(212, 208, 200),  // menu
      RGBColor(255, 255, 255),  // window
      RGBColor(0, 0, 0),        // window frame
      RGBColor(0, 0, 0),        // menu text
      RGBColor(0, 0, 0),        // window text
      RGBColor(255, 255, 255),  // caption text
      RGBColor(212, 208, 200),  // active border
      RGBColor(212, 208, 200),  // inactive border
      RGBColor(128, 128, 128),  // application workspace
      RGBColor(10, 36, 106),    // highlight
      RGBColor(255, 255, 255),  // highlight text
      RGBColor(212, 208, 200),  // button face
      RGBColor(128, 128, 128),  // button shadow
      RGBColor(128, 128, 128),  // grey text
      RGBColor(0, 0, 0),        // button text
      RGBColor(212, 208, 200),  // inactive caption text
      RGBColor(255, 255, 255),  // button highlight
  };
  const unsigned index = static_cast<unsigned>(color) & 0xFFu;
  return index < kPalette.size() ? kPalette[index] : clBlack;
}

}  // namespace gui
