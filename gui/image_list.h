// Image lists: equally sized pictures with optional transparency masks, stored
// in a block that grows by a fixed step.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/component.h"

namespace gui {

// A 32-bit picture (0xAARRGGBB per pixel, rows top to bottom).
struct TBitmap {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;

  TBitmap() = default;
  TBitmap(int width, int height, std::uint32_t fill = 0);

  bool Empty() const { return Width == 0 || Height == 0; }
  std::uint32_t Pixel(int x, int y) const { return Pixels[static_cast<std::size_t>(y) * Width + x]; }
  void SetPixel(int x, int y, std::uint32_t value) {
    Pixels[static_cast<std::size_t>(y) * Width + x] = value;
  }
  friend bool operator==(const TBitmap&, const TBitmap&) = default;
};

// A generated picture: a framed square whose colours derive from `seed`, and
// its mask (white outside the rounded corners, black inside).
TBitmap GeneratedImage(int width, int height, std::uint32_t seed);
TBitmap GeneratedMask(int width, int height);

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Changing the size empties the list.  Sizes below 1 are refused with
  // EInvalidOperation.
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }
  void SetSize(int width, int height);

  bool Masked() const { return masked_; }
  void SetMasked(bool masked) { masked_ = masked; }
  TColor BkColor() const { return bkColor_; }
  void SetBkColor(TColor color) { bkColor_ = color; }

  // Growth step: when the list is full, Capacity grows by this many images.
  int AllocBy() const { return allocBy_; }
  void SetAllocBy(int allocBy);
  int Capacity() const { return capacity_; }
  // Room for `capacity` images; never below Count().
  void SetCapacity(int capacity);

  int Count() const { return static_cast<int>(images_.size()); }

  // Adds the image (several when it is a row of images as wide as a multiple of
  // Width) and answers the index of the first one added.  The mask, when given,
  // has the image's size; a masked list without a mask uses an opaque one.
  // An image of another size is refused with EInvalidOperation.
  int Add(const TBitmap& image, const TBitmap& mask);
  // Adds `count` generated pictures; answers the index of the first.
  int AddGenerated(int count, std::uint32_t seed = 0);
  void Delete(int index);
  void Clear();

  // Throw EListError outside 0..Count()-1.
  const TBitmap& Image(int index) const;
  const TBitmap& Mask(int index) const;

 private:
  struct Entry {
    TBitmap image;
    TBitmap mask;
  };
  void Grow();
  void CheckIndex(int index) const;
  // Piece `piece` of a strip of images as wide as a multiple of Width.
  TBitmap CopyPiece(const TBitmap& strip, int piece) const;

  int width_ = 16;
  int height_ = 16;
  bool masked_ = true;
  TColor bkColor_ = clNone;
  int allocBy_ = 4;
  int capacity_ = 0;
  std::vector<Entry> images_;
};

}  // namespace gui
