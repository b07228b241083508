/*
 * Encodes a bitmap as an 8-bit RGB PNG without outside libraries. EncodePng lays out the pixels as
 * rows, each led by a zero filter byte. Deflate compresses them into a zlib stream with one
 * fixed-Huffman block, using TBitWriter, Literal and Match. Chunk frames the header, the data and
 * the end marker, each with its length and CRC. WritePng encodes first and then writes the bytes
 * to a file.
 */
#include "host/corvane/win32/png_writer.h"

#include <array>
#include <cstdio>
#include <memory>

namespace corvane::win32 {
namespace {

// Standard table-driven CRC-32. The table is built once, on the first call. Passing an earlier
// result as crc continues a running checksum.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  // The inversion before and after the loop makes the default 0 start the standard way and lets a
  // result be passed back in.
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

// Adler-32 as zlib uses it. Both sums wrap at 65521 on every byte, and empty data gives 1.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  return (b << 16) | a;
}

// Writes bits least significant first, as deflate packs them.
class TBitWriter {
 public:
  explicit TBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // Writes the low bit first. Bits(1,1) followed by Bits(1,2) puts 1, 1, 0 into the first byte's
  // low three bits, a value of 3.
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  // Huffman codes go most significant bit first.
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  // A partial byte is kept with zero high bits. An empty current byte is not written.
  void Flush() {
    if (used_ > 0) out_.push_back(current_);
    current_ = 0;
    used_ = 0;
  }

 private:
  void Bit(std::uint32_t bit) {
    current_ = static_cast<std::uint8_t>(current_ | (bit << used_));
    if (++used_ == 8) Flush();
  }
  std::vector<std::uint8_t>& out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// Maps a literal/length symbol to its fixed code by range: 8 bits from 0x30, 9 bits from 0x190, 7
// bits from 0, and 8 bits from 0xC0. 'A' (65) becomes 0x71 in 8 bits, and 256 becomes seven zero
// bits.
void Literal(TBitWriter& bits, int value) {
  if (value <= 143) {
    bits.Code(0x30u + value, 8);
  } else if (value <= 255) {
    bits.Code(0x190u + (value - 144), 9);
  } else if (value <= 279) {
    bits.Code(static_cast<std::uint32_t>(value - 256), 7);
  } else {
    bits.Code(0xC0u + (value - 280), 8);
  }
}

constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                            193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Chooses the highest length code whose base does not exceed the length. Length 12 gets code 8
// (base 11), written as symbol 265 plus one extra bit of value 1. Distance 6 gets code 4 (base 5)
// plus one extra bit of value 1.
void Match(TBitWriter& bits, int length, int distance) {
  int code = 28;
  while (kLengthBase[code] > length) --code;
  Literal(bits, 257 + code);
  bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
  int distanceCode = 29;
  while (kDistanceBase[distanceCode] > distance) --distanceCode;
  // Distance codes are written as plain 5-bit values, high bit first, like every fixed distance
  // code.
  bits.Code(static_cast<std::uint32_t>(distanceCode), 5);
  bits.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[distanceCode]), kDistanceExtra[distanceCode]);
}

// A zlib stream of one fixed-Huffman block; greedy matches found through a
// hash of the next three bytes (the latest position only).
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out{0x78, 0x01};
  TBitWriter bits(out);
  bits.Bits(1, 1);  // the final block
  bits.Bits(1, 2);  // fixed codes
  constexpr int kWindow = 32768;
  constexpr int kMaxLength = 258;
  // Holds the latest position seen for each 15-bit hash, or -1 when none.
  std::vector<int> latest(1 << 15, -1);
  auto hash = [&](std::size_t at) {
    return ((data[at] << 10) ^ (data[at + 1] << 5) ^ data[at + 2]) & ((1 << 15) - 1);
  };
  std::size_t at = 0;
  while (at < data.size()) {
    int length = 0;
    int distance = 0;
    // A hash needs three bytes, so the last two bytes of the data are always sent as literals.
    if (at + 3 <= data.size()) {
      const int slot = hash(at);
      const int candidate = latest[slot];
      // The current position replaces the older one whether or not a match follows, so only the
      // newest position per hash is ever tried.
      latest[slot] = static_cast<int>(at);
      // The hash may collide, so the bytes are compared. The source may overlap the current
      // position, which deflate allows.
      if (candidate >= 0 && static_cast<int>(at) - candidate <= kWindow) {
        const std::size_t limit = std::min<std::size_t>(kMaxLength, data.size() - at);
        std::size_t run = 0;
        while (run < limit && data[candidate + run] == data[at + run]) ++run;
        if (run >= 3) {
          length = static_cast<int>(run);
          distance = static_cast<int>(at) - candidate;
        }
      }
    }
    if (length == 0) {
      Literal(bits, data[at]);
      ++at;
      continue;
    }
    Match(bits, length, distance);
    // The positions inside the match join the hash too, so the next rows find them.
    for (std::size_t inside = at + 1; inside < at + static_cast<std::size_t>(length) && inside + 3 <= data.size(); ++inside)
      latest[hash(inside)] = static_cast<int>(inside);
    at += static_cast<std::size_t>(length);
  }
  // Symbol 256 ends the block. The flush then pads the last byte before the Adler-32 is appended
  // high byte first.
  Literal(bits, 256);
  bits.Flush();
  const std::uint32_t adler = Adler32(data);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(adler >> shift));
  return out;
}

void BigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
  BigEndian(out, static_cast<std::uint32_t>(body.size()));
  // The CRC covers the type and body but not the length written just before them.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  BigEndian(out, Crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const gui::TBitmap& picture) {
  std::vector<std::uint8_t> rows;
  // Each row takes one filter byte plus three per pixel. A 2×1 picture gives 7 bytes.
  rows.reserve(static_cast<std::size_t>(picture.Height) * (1 + 3 * static_cast<std::size_t>(picture.Width)));
  for (int y = 0; y < picture.Height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < picture.Width; ++x) {
      // Bits 16–23, 8–15 and 0–7 of each pixel value are written in that order as the row's RGB
      // bytes.
      const std::uint32_t pixel = picture.Pixel(x, y);
      rows.push_back(static_cast<std::uint8_t>(pixel >> 16));
      rows.push_back(static_cast<std::uint8_t>(pixel >> 8));
      rows.push_back(static_cast<std::uint8_t>(pixel));
    }
  }
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  BigEndian(header, static_cast<std::uint32_t>(picture.Width));
  BigEndian(header, static_cast<std::uint32_t>(picture.Height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive filters, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", Deflate(rows));
  Chunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::filesystem::path& file, const gui::TBitmap& picture) {
  // An empty picture returns false and creates no file.
  if (picture.Empty()) return false;
  const std::vector<std::uint8_t> png = EncodePng(picture);
  // _wfopen takes the path as wide characters, and the unique_ptr closes the file on every early
  // return.
  std::unique_ptr<FILE, int (*)(FILE*)> out(_wfopen(file.wstring().c_str(), L"wb"), &std::fclose);
  if (out == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), out.get()) == png.size();
  // Releasing the file before closing it lets the close result count. The result is true only when
  // every byte was written and the close succeeded.
  return std::fclose(out.release()) == 0 && written;
}

}  // namespace corvane::win32
