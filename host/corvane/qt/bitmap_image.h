// The component layer's pictures (0xAARRGGBB rows) as Qt images and back.
#pragma once

#include <QImage>

#include "gui/image_list.h"

namespace corvane::qt {

QImage ToImage(const gui::TBitmap& bitmap);
// Opaque: what a window shows has no holes.
gui::TBitmap ToBitmap(const QImage& image);

}  // namespace corvane::qt
