// Conversions from the component layer's values to Win32's: colours, fonts
// and image lists.
#pragma once

#include "gui/image_list.h"
#include "gui/types.h"
#include "widgetset/win32/gdi_objects.h"

namespace pvwin32 {

// A fixed colour as it is; a system colour as the system shows it.
COLORREF ToColorRef(gui::TColor color);

// The face, height (negative: the character height in pixels, as a LOGFONT
// has it), style and character set of a component font.  "宋体" with
// GB2312_CHARSET resolves through the system's font substitution.
TFontHandle CreateFontFor(const gui::TFont& font);

// The pictures of `images` as a 32-bit image list with masks: pixels under a
// white mask pixel are transparent.
TImageListHandle CreateImageListFor(const gui::TImageList& images);

// A 32-bit top-down DIB section of the picture's size; `bits` receives its pixels.
TBitmapHandle CreateDib(int width, int height, void** bits);

}  // namespace pvwin32
