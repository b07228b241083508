/*
 * Implements the image list. Add checks a picture or horizontal strip against the cell size,
 * CopyPiece cuts it into cell-sized pieces, and each piece is stored with its mask. Capacity is
 * counted separately from the vector and grows by AllocBy through Grow only when Count reaches it.
 * AddGenerated passes GeneratedImage and GeneratedMask output through Add, so generated pictures
 * meet the same size checks.
 */
#include "gui/image_list.h"

#include <algorithm>
#include <string>

namespace gui {

TBitmap::TBitmap(int width, int height, std::uint32_t fill)
    : Width(width), Height(height), Pixels(static_cast<std::size_t>(width) * height, fill) {}

TBitmap GeneratedImage(int width, int height, std::uint32_t seed) {
  // A simple hash spreads neighbouring seeds over clearly different colours.
  const std::uint32_t hash = (seed + 1) * 2654435761u;
  // Face and frame take complementary low 24 bits with full alpha, so the frame always contrasts
  // with the face.
  const std::uint32_t face = 0xFF000000u | (hash & 0x00FFFFFFu);
  const std::uint32_t frame = 0xFF000000u | (~hash & 0x00FFFFFFu);
  TBitmap image(width, height, face);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Only border pixels are repainted; a 1x1 or 2x2 image is all frame.
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) image.SetPixel(x, y, frame);
    }
  }
  return image;
}

TBitmap GeneratedMask(int width, int height) {
  constexpr std::uint32_t kTransparent = 0xFFFFFFFFu;
  constexpr std::uint32_t kOpaque = 0xFF000000u;
  TBitmap mask(width, height, kOpaque);
  // With a width or height of 1 the mask stays fully opaque.
  if (width > 1 && height > 1) {
    mask.SetPixel(0, 0, kTransparent);
    mask.SetPixel(width - 1, 0, kTransparent);
    mask.SetPixel(0, height - 1, kTransparent);
    mask.SetPixel(width - 1, height - 1, kTransparent);
  }
  return mask;
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() { Destroying(); }

void TImageList::SetSize(int width, int height) {
  if (width < 1 || height < 1) throw EInvalidOperation("Invalid image list size");
  // Setting the same size returns early, so the images survive; only a real change empties the
  // list.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  images_.clear();
}

void TImageList::SetAllocBy(int allocBy) { allocBy_ = allocBy < 1 ? 1 : allocBy; }

void TImageList::SetCapacity(int capacity) {
  // Clamped to the count: with 5 images, SetCapacity(2) leaves capacity 5.
  capacity_ = capacity < Count() ? Count() : capacity;
  images_.reserve(static_cast<std::size_t>(capacity_));
}

void TImageList::Grow() { SetCapacity(capacity_ + allocBy_); }

int TImageList::Add(const TBitmap& image, const TBitmap& mask) {
  // With 16x16 cells, a 48x16 strip passes and yields three images; 40x16 is refused because 40 %
  // 16 is 8.
  if (image.Empty() || image.Height != height_ || image.Width % width_ != 0) {
    throw EInvalidOperation("Invalid image size");
  }
  if (!mask.Empty() && (mask.Width != image.Width || mask.Height != image.Height)) {
    throw EInvalidOperation("Mask size differs from image size");
  }
  const int first = Count();
  const int pieces = image.Width / width_;
  for (int piece = 0; piece < pieces; ++piece) {
    // Unmasked lists keep an empty mask; masked ones start opaque and take the matching mask piece
    // when one is given.
    Entry entry{CopyPiece(image, piece), masked_ ? TBitmap(width_, height_, 0xFF000000u) : TBitmap()};
    if (masked_ && !mask.Empty()) entry.mask = CopyPiece(mask, piece);
    // With AllocBy 4 and capacity 0, the first image raises capacity to 4 and the fifth to 8.
    if (Count() == capacity_) Grow();
    images_.push_back(std::move(entry));
  }
  return first;
}

TBitmap TImageList::CopyPiece(const TBitmap& strip, int piece) const {
  TBitmap copy(width_, height_);
  for (int y = 0; y < height_; ++y) {
    // Row start is y * strip.Width + piece * width_: a 48-wide strip, piece 2, row 1 gives 48 + 32
    // = 80.
    const auto row = strip.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * strip.Width + piece * width_;
    std::copy_n(row, width_, copy.Pixels.begin() + static_cast<std::ptrdiff_t>(y) * width_);
  }
  return copy;
}

int TImageList::AddGenerated(int count, std::uint32_t seed) {
  const int first = Count();
  for (int i = 0; i < count; ++i) {
    Add(GeneratedImage(width_, height_, seed + static_cast<std::uint32_t>(i)), GeneratedMask(width_, height_));
  }
  return first;
}

void TImageList::Delete(int index) {
  CheckIndex(index);
  images_.erase(images_.begin() + index);
}

void TImageList::Clear() { images_.clear(); }

void TImageList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw EListError("Image index out of bounds (" + std::to_string(index) + ")");
  }
}

const TBitmap& TImageList::Image(int index) const {
  CheckIndex(index);
  return images_[static_cast<std::size_t>(index)].image;
}

const TBitmap& TImageList::Mask(int index) const {
  CheckIndex(index);
  return images_[static_cast<std::size_t>(index)].mask;
}

}  // namespace gui
