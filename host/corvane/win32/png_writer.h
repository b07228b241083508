// PNG files of pictures in memory, for corvane's screenshots on Windows and
// for the tests that keep a picture of what they saw: 8-bit RGB rows,
// deflated with a small LZ77 over fixed Huffman codes (screenshots are mostly
// flat runs and repeated rows, which this catches), CRC and Adler checksums.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gui/image_list.h"

namespace corvane::win32 {

std::vector<std::uint8_t> EncodePng(const gui::TBitmap& picture);

// False for an empty picture or a file that cannot be written.
bool WritePng(const std::filesystem::path& file, const gui::TBitmap& picture);

}  // namespace corvane::win32
