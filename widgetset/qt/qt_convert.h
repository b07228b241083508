// Conversions from the component layer's values to Qt's: colours, fonts and
// image-list pictures, and the font set-up the form descriptions rely on.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

#include "gui/image_list.h"
#include "gui/types.h"

namespace pvqt {

// System colours resolve through the component layer's palette.
QColor ToQColor(gui::TColor color);

// The face, pixel height (a negative Height is the character height in
// pixels, as on the original platform) and style of a component font.
QFont ToQFont(const gui::TFont& font);

// Makes the Chinese faces that form descriptions name ("宋体", "SimSun", ...)
// resolve to an installed CJK face, registering the WenQuanYi font file with
// Qt when the font database does not list it yet.  Safe to call repeatedly.
// Answers the face the substitutes lead to, empty when no CJK face was found.
QString SetUpFontSubstitutes();

// The picture of an image list entry with its mask applied (white mask pixels
// are transparent).
QPixmap ToQPixmap(const gui::TBitmap& image, const gui::TBitmap& mask);

}  // namespace pvqt
