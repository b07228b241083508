/*
 * Checks TImageList: its defaults, capacity growing by AllocBy only when full, and strips split
 * into images of the list's width with their masks. Images and masks of the wrong size are refused
 * with the list unchanged. It also checks the stock pictures, whose masks must be white exactly
 * where a pixel's alpha is zero, at both drawn sizes.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gui/image_list.h"
#include "gui/stock_images.h"

namespace gui {
namespace {

TEST(ImageList, DefaultsAreSixteenBySixteenMaskedGrowingByFour) {
  TImageList images(nullptr);
  EXPECT_EQ(images.Width(), 16);
  EXPECT_EQ(images.Height(), 16);
  EXPECT_TRUE(images.Masked());
  EXPECT_EQ(images.AllocBy(), 4);
  EXPECT_EQ(images.Count(), 0);
  EXPECT_EQ(images.Capacity(), 0);
}

TEST(ImageList, CapacityGrowsByTheStepOnlyWhenFull) {
  TImageList images(nullptr);
  // With capacity 9, adding 7 fits. Adding 3 more makes 10, past 9, so capacity grows by the step
  // of 4 to 13. AddGenerated answers the index of the first image it added.
  images.SetCapacity(9);
  EXPECT_EQ(images.AddGenerated(7), 0);
  EXPECT_EQ(images.Count(), 7);
  EXPECT_EQ(images.Capacity(), 9);
  EXPECT_EQ(images.AddGenerated(3), 7);
  EXPECT_EQ(images.Count(), 10);
  EXPECT_EQ(images.Capacity(), 13);
  images.SetCapacity(2);  // never below the count
  EXPECT_EQ(images.Capacity(), 10);
}

TEST(ImageList, AddKeepsPixelsAndMaskAndSplitsAStripIntoImages) {
  TImageList images(nullptr);
  const TBitmap strip = GeneratedImage(48, 16, 5);
  const TBitmap mask = GeneratedMask(48, 16);
  // A 48-wide strip at width 16 gives three images: image 1 starts at strip x 16, and image 2's
  // pixel 15,15 is the strip's 47,15.
  EXPECT_EQ(images.Add(strip, mask), 0);
  ASSERT_EQ(images.Count(), 3);
  EXPECT_EQ(images.Image(1).Pixel(0, 0), strip.Pixel(16, 0));
  EXPECT_EQ(images.Image(2).Pixel(15, 15), strip.Pixel(47, 15));
  EXPECT_EQ(images.Mask(2).Pixel(15, 15), mask.Pixel(47, 15));
  EXPECT_THROW(images.Image(3), EListError);

  // Every pixel of every piece, from a strip whose pixels all differ.
  TBitmap numbered(48, 16);
  TBitmap numberedMask(48, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 48; ++x) {
      // Image pixels run 0 to 767 and mask pixels are offset by 0x10000, so any shifted piece or a
      // swapped image and mask shows up.
      numbered.SetPixel(x, y, static_cast<std::uint32_t>(y * 48 + x));
      numberedMask.SetPixel(x, y, static_cast<std::uint32_t>(0x10000 + y * 48 + x));
    }
  }
  // Clearing first puts the numbered pieces at indices 0 to 2.
  images.Clear();
  images.Add(numbered, numberedMask);
  for (int piece = 0; piece < 3; ++piece)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        ASSERT_EQ(images.Image(piece).Pixel(x, y), numbered.Pixel(piece * 16 + x, y)) << piece << " " << x << "," << y;
        ASSERT_EQ(images.Mask(piece).Pixel(x, y), numberedMask.Pixel(piece * 16 + x, y)) << piece << " " << x << "," << y;
      }
}

// The list's convention: white where the picture is fully transparent, black
// wherever any of it shows, at every size a picture is drawn at.
TEST(StockImages, TheMaskIsWhiteExactlyWhereThePictureIsTransparent) {
  for (int kind = 0; kind < kStockImageCount; ++kind) {
    for (int size : {16, 24}) {
      const TBitmap picture = DrawStockImage(static_cast<TStockImage>(kind), size, size);
      const TBitmap mask = StockImageMask(picture);
      ASSERT_EQ(mask.Width, size);
      ASSERT_EQ(mask.Height, size);
      int transparent = 0;
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
          // A zero alpha byte in the top eight bits marks a fully transparent pixel.
          const bool clear = (picture.Pixel(x, y) >> 24) == 0;
          transparent += clear ? 1 : 0;
          ASSERT_EQ(mask.Pixel(x, y), clear ? 0xFFFFFFFFu : 0xFF000000u) << kind << " " << x << "," << y;
        }
      // Each picture must hold both kinds of pixel, so an all-white or all-black mask cannot pass.
      EXPECT_GT(transparent, 0) << kind;
      EXPECT_LT(transparent, size * size) << kind;
    }
  }
}

TEST(ImageList, ImagesOfTheWrongSizeAreRefusedAndNothingIsAdded) {
  TImageList images(nullptr);
  images.AddGenerated(1);
  // Height 15, width 20 (not a multiple of 16), a mask of another size and an empty bitmap are
  // each refused.
  EXPECT_THROW(images.Add(GeneratedImage(16, 15, 0), {}), EInvalidOperation);
  EXPECT_THROW(images.Add(GeneratedImage(20, 16, 0), {}), EInvalidOperation);
  EXPECT_THROW(images.Add(GeneratedImage(16, 16, 0), GeneratedMask(8, 8)), EInvalidOperation);
  EXPECT_THROW(images.Add(TBitmap(), {}), EInvalidOperation);
  EXPECT_EQ(images.Count(), 1);
}

TEST(ImageList, GeneratedImagesDifferAndResizingOrClearingEmptiesTheList) {
  TImageList images(nullptr);
  images.AddGenerated(31);
  EXPECT_NE(images.Image(0), images.Image(1));
  images.Delete(0);
  EXPECT_EQ(images.Count(), 30);
  images.Clear();
  EXPECT_EQ(images.Count(), 0);
  images.AddGenerated(2);
  // Changing the size empties the list, and a zero width is refused.
  images.SetSize(32, 32);
  EXPECT_EQ(images.Count(), 0);
  EXPECT_THROW(images.SetWidth(0), EInvalidOperation);
}

}  // namespace
}  // namespace gui
