// PNG encoding of a picture in memory: 8-bit RGB rows, deflated with a small
// LZ77 over fixed Huffman codes (screenshots are mostly flat runs and
// repeated rows, which this catches), CRC and Adler checksums.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/image_list.h"

namespace pvwin32 {

std::vector<std::uint8_t> EncodePng(const gui::TBitmap& picture);

}  // namespace pvwin32
