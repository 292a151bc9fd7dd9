// Grey, negative and the depth conversions: the worked examples, what the
// conversions carry over (settings, selection, alpha), diffusion that
// lowers the colour error, and a stop that leaves the image as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "image/tximage.h"
#include "tests/image/bmp_test_util.h"

namespace {

using image_test::OpenImage;

// Takes its channels blue first, as RGBQUAD stores them, so bgr(1, 2, 3) reads back as RGB(3, 2,
// 1); the reserved byte is always 0.
RGBQUAD bgr(BYTE blue, BYTE green, BYTE red) { return RGBQUAD{blue, green, red, 0}; }

// White stays 255 and pure red becomes 76. The DPI, the alpha value and the one-pixel selection
// must all survive the change from 24 to 8 bits.
TEST(GrayScale, TrueColourBecomesAGreyRampImage) {
  TxImage image(2, 1, 24);
  image.SetPixelColor(0, 0, bgr(255, 255, 255));
  image.SetPixelColor(1, 0, bgr(0, 0, 255));
  image.SetXDPI(300);
  image.AlphaCreate();
  image.AlphaSet(1, 0, 9);
  ASSERT_TRUE(image.SelectionAddPixel(1, 0));
  ASSERT_TRUE(image.GrayScale());
  EXPECT_EQ(image.GetBpp(), 8);
  EXPECT_TRUE(image.IsGrayScale());
  EXPECT_EQ(image.GetPixelIndex(0, 0), 255);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 76);  // 306 × 255 / 1024
  EXPECT_EQ(image.GetXDPI(), 300);
  EXPECT_EQ(image.AlphaGet(1, 0), 9);
  EXPECT_TRUE(image.SelectionIsInside(1, 0));
  EXPECT_FALSE(image.SelectionIsInside(0, 0));
}

// Indexed sources of 1, 4 and 8 bits all become 8-bit grey, with each pixel's index replaced by
// the grey level of its palette entry.
TEST(GrayScale, IndexedImagesTakeTheGreyOfTheirEntries) {
  TxImage mono(3, 1, 1);
  mono.SetPaletteColor(0, 0, 0, 0);
  mono.SetPaletteColor(1, 255, 255, 255);
  mono.SetPixelIndex(1, 0, 1);
  ASSERT_TRUE(mono.GrayScale());
  EXPECT_EQ(mono.GetBpp(), 8);
  EXPECT_EQ(mono.GetPixelIndex(0, 0), 0);
  EXPECT_EQ(mono.GetPixelIndex(1, 0), 255);

  TxImage four(2, 1, 4);
  four.SetPaletteColor(3, 255, 0, 0);
  four.SetPixelIndex(0, 0, 3);
  // The transparent index follows its entry: red entry 3 turns into grey 76, so the index after
  // conversion is 76.
  four.SetTransIndex(3);
  ASSERT_TRUE(four.GrayScale());
  EXPECT_EQ(four.GetBpp(), 8);
  EXPECT_EQ(four.GetPixelIndex(0, 0), 76);
  EXPECT_EQ(four.GetTransIndex(), 76);

  TxImage eight(2, 1, 8);
  eight.SetPaletteColor(200, 0, 255, 0);
  eight.SetPixelIndex(1, 0, 200);
  eight.SetTransIndex(300);  // names no entry
  ASSERT_TRUE(eight.GrayScale());
  EXPECT_EQ(eight.GetPixelIndex(1, 0), 149);  // 601 × 255 / 1024
  EXPECT_TRUE(eight.IsGrayScale());
  EXPECT_EQ(eight.GetTransIndex(), -1);
}

TEST(Negative, TrueColourInvertsEveryRowByteOrTheSelectedPixels) {
  // Each row of one 3-byte pixel is padded to 4 bytes, so byte 3 of row 0 is padding. Negative
  // must invert it too (0x0F to 0xF0), along with 10 to 245, 30 to 225 and the transparent green 2
  // to 253.
  TxImage image(1, 2, 24);  // rows of 4 bytes: one byte of padding
  image.SetPixelColor(0, 0, bgr(10, 20, 30));
  image.GetBits(0)[3] = 0x0F;
  image.SetTransColor(bgr(1, 2, 3));
  ASSERT_TRUE(image.Negative());
  const RGBQUAD c = image.GetPixelColor(0, 0, false);
  EXPECT_EQ(c.rgbBlue, 245);
  EXPECT_EQ(c.rgbRed, 225);
  EXPECT_EQ(image.GetBits(0)[3], 0xF0);
  EXPECT_EQ(image.GetTransColor().rgbGreen, 253);

  OpenImage selected(3, 1, 24);
  ASSERT_TRUE(selected.SelectionAddPixel(1, 0));
  ASSERT_TRUE(selected.SelectionAddRect(RECT{0, 1, 2, 0}));  // box over columns 0 and 1
  selected.SelectionAddPixel(2, 0);  // selected, but outside the box
  // Clearing plane byte 0 unselects column 0, and column 2 lies outside the box, so column 1 is
  // the only pixel that may be inverted.
  selected.SelectionPlane[0] = 0;
  ASSERT_TRUE(selected.Negative());
  EXPECT_EQ(selected.GetPixelColor(0, 0, false).rgbBlue, 0);
  EXPECT_EQ(selected.GetPixelColor(1, 0, false).rgbBlue, 255);
  EXPECT_EQ(selected.GetPixelColor(2, 0, false).rgbBlue, 0);
}

// With a colour palette the entries are inverted and the indices are kept, so entry 9 (red)
// becomes cyan. With a grey palette the indices are inverted instead: 10 becomes 245 and the
// untouched 0 becomes 255, and the palette stays grey.
TEST(Negative, PalettesOrGreyIndicesAreInverted) {
  TxImage colours(2, 1, 4);
  colours.SetStdPalette();
  colours.SetPixelIndex(0, 0, 9);
  ASSERT_TRUE(colours.Negative());
  EXPECT_EQ(colours.GetPixelIndex(0, 0), 9);
  EXPECT_EQ(TxImage::RGBQUADtoRGB(colours.GetPaletteColor(9)), RGB(0, 255, 255));

  TxImage grey(2, 1, 8);
  grey.SetGrayPalette();
  grey.SetPixelIndex(0, 0, 10);
  ASSERT_TRUE(grey.Negative());
  EXPECT_EQ(grey.GetPixelIndex(0, 0), 245);
  EXPECT_EQ(grey.GetPixelIndex(1, 0), 255);
  EXPECT_TRUE(grey.IsGrayScale());
}

TEST(IncreaseBpp, KeepsIndicesOrColoursAndTheTransparentColour) {
  // A width of 9 makes each 1-bit row span two bytes, so pixel 8 sits in the second byte. Asking
  // for a lower depth, or for 16 bits, fails, while asking for the current depth succeeds.
  TxImage mono(9, 2, 1);
  mono.SetPaletteColor(1, 10, 20, 30);
  mono.SetPixelIndex(8, 1, 1);
  ASSERT_TRUE(mono.IncreaseBpp(8));
  EXPECT_EQ(mono.GetBpp(), 8);
  EXPECT_EQ(mono.GetPixelIndex(8, 1), 1);
  EXPECT_EQ(TxImage::RGBQUADtoRGB(mono.GetPaletteColor(1)), RGB(10, 20, 30));
  EXPECT_FALSE(mono.IncreaseBpp(4));
  EXPECT_TRUE(mono.IncreaseBpp(8));
  EXPECT_FALSE(mono.IncreaseBpp(16));

  TxImage eight(2, 1, 8);
  eight.SetPaletteColor(3, 40, 50, 60, 77);
  eight.SetPixelIndex(1, 0, 3);
  eight.SetTransIndex(3);
  // Going to 24 bits turns the transparent index into the transparent colour of entry 3.
  ASSERT_TRUE(eight.IncreaseBpp(24));
  EXPECT_EQ(eight.GetBpp(), 24);
  EXPECT_EQ(TxImage::RGBQUADtoRGB(eight.GetTransColor()), RGB(40, 50, 60));
  EXPECT_EQ(TxImage::RGBQUADtoRGB(eight.GetPixelColor(1, 0, false)), RGB(40, 50, 60));
  // The palette's alpha lands in a plane.
  ASSERT_TRUE(eight.AlphaIsValid());
  EXPECT_EQ(eight.AlphaGet(1, 0), 77);
  // Pixel 0 uses entry 0, which was never given an alpha, so its plane value is 0.
  EXPECT_EQ(eight.AlphaGet(0, 0), 0);
  EXPECT_TRUE(eight.IncreaseBpp(24));
}

TEST(DecreaseBpp, ChoosesTheNearestPaletteColour) {
  TxImage same(2, 1, 8);
  same.SetPixelIndex(0, 0, 5);
  // The current depth is accepted without change. A higher depth and 2 bits are refused.
  EXPECT_TRUE(same.DecreaseBpp(8, false, nullptr, 0));
  EXPECT_EQ(same.GetPixelIndex(0, 0), 5);
  EXPECT_FALSE(same.DecreaseBpp(24, false, nullptr, 0));
  EXPECT_FALSE(same.DecreaseBpp(2, false, nullptr, 0));

  TxImage image(2, 1, 24);
  image.SetPixelColor(0, 0, bgr(0, 0, 250));
  image.SetPixelColor(1, 0, bgr(200, 200, 200));
  ASSERT_TRUE(image.SelectionAddPixel(1, 0));
  ASSERT_TRUE(image.DecreaseBpp(4, false, nullptr, 0));
  EXPECT_EQ(image.GetBpp(), 4);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 9);  // red of the standard palette
  EXPECT_EQ(image.GetPixelIndex(1, 0), 7);  // silver
  EXPECT_TRUE(image.SelectionIsInside(1, 0));
  EXPECT_FALSE(image.SelectionIsInside(0, 0));

  RGBQUAD two[2] = {bgr(0, 0, 255), bgr(255, 0, 0)};
  TxImage to_two(1, 1, 24);
  to_two.SetPixelColor(0, 0, bgr(200, 0, 10));
  // With a two-entry palette, bgr(200, 0, 10) is 55 and 10 away from entry 1 on blue and red, but
  // 200 and 245 away from entry 0, so index 1 is chosen.
  ASSERT_TRUE(to_two.DecreaseBpp(1, false, two, 0));
  EXPECT_EQ(to_two.GetPixelIndex(0, 0), 1);
  EXPECT_EQ(TxImage::RGBQUADtoRGB(to_two.GetPaletteColor(1)), RGB(0, 0, 255));
}

TEST(DecreaseBpp, DiffusionSpreadsTheErrorAhead) {
  // Grey 100 three times to black and white: 100 is black and leaves +100;
  // 100 + 100 × 7 / 16 = 143 is white and leaves -112; 100 - 49 = 51 is
  // black.
  TxImage image(3, 1, 24);
  for (long x = 0; x < 3; ++x) image.SetPixelColor(x, 0, bgr(100, 100, 100));
  // This copy is taken before conversion, so the same greys can be reduced without diffusion,
  // where the middle 100 also becomes black.
  TxImage plain(image);
  ASSERT_TRUE(image.DecreaseBpp(1, true, nullptr, 0));
  EXPECT_EQ(image.GetPixelIndex(0, 0), 0);
  EXPECT_EQ(image.GetPixelIndex(1, 0), 1);
  EXPECT_EQ(image.GetPixelIndex(2, 0), 0);
  ASSERT_TRUE(plain.DecreaseBpp(1, false, nullptr, 0));
  EXPECT_EQ(plain.GetPixelIndex(1, 0), 0);
}

// The mean over 4 x 4 blocks of the difference between the blocks' mean
// colours: what the eye sees of the error.
double block_error(const TxImage& a, const TxImage& b) {
  // Both images must have the same size, a multiple of 4 on each side, because the blocks are read
  // without bounds checks. An image with no pixels gives zero blocks to divide by.
  double total = 0;
  int blocks = 0;
  for (long by = 0; by < static_cast<long>(a.GetHeight()); by += 4) {
    for (long bx = 0; bx < static_cast<long>(a.GetWidth()); bx += 4) {
      long difference[3] = {};
      for (long y = by; y < by + 4; ++y) {
        for (long x = bx; x < bx + 4; ++x) {
          const RGBQUAD p = a.GetPixelColor(x, y, false);
          const RGBQUAD q = b.GetPixelColor(x, y, false);
          difference[0] += p.rgbBlue - q.rgbBlue;
          difference[1] += p.rgbGreen - q.rgbGreen;
          difference[2] += p.rgbRed - q.rgbRed;
        }
      }
      // Signed differences are summed before the absolute value, so errors of opposite sign inside
      // a block cancel, as they do for the eye. The divisor 48 is 16 pixels times 3 channels.
      total += (std::labs(difference[0]) + std::labs(difference[1]) + std::labs(difference[2])) / 48.0;
      ++blocks;
    }
  }
  return total / blocks;
}

TEST(DecreaseBpp, DiffusionLowersTheColourErrorOfAGradient) {
  TxImage gradient(64, 64, 24);
  for (long y = 0; y < 64; ++y) {
    // Red runs from 0 to 252 across, green from 0 to 252 down, and blue stays at 100.
    for (long x = 0; x < 64; ++x) gradient.SetPixelColor(x, y, bgr(100, static_cast<BYTE>(4 * y), static_cast<BYTE>(4 * x)));
  }
  TxImage plain(gradient);
  TxImage diffused(gradient);
  ASSERT_TRUE(plain.DecreaseBpp(4, false, nullptr, 0));
  ASSERT_TRUE(diffused.DecreaseBpp(4, true, nullptr, 0));
  const double without = block_error(gradient, plain);
  const double with = block_error(gradient, diffused);
  // About 8 against 35 grey levels: diffusion must at least halve it.
  EXPECT_LT(with, without / 2) << with << " against " << without;
}

TEST(DepthConversions, AStopOrAnEmptyImageChangesNothing) {
  TxImage image(4, 4, 24);
  image.SetPixelColor(1, 1, bgr(1, 2, 3));
  // With the stop set, every conversion below must return false and leave the depth and pixels as
  // they were.
  image.SetEscape(1);
  EXPECT_FALSE(image.DecreaseBpp(8, true, nullptr, 0));
  EXPECT_FALSE(image.DecreaseBpp(8, false, nullptr, 0));
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(TxImage::RGBQUADtoRGB(image.GetPixelColor(1, 1, false)), RGB(3, 2, 1));
  TxImage indexed(4, 4, 8);
  indexed.SetEscape(1);
  EXPECT_FALSE(indexed.IncreaseBpp(24));
  EXPECT_EQ(indexed.GetBpp(), 8);

  // An image with no pixels refuses every operation, Dither included.
  TxImage empty;
  EXPECT_FALSE(empty.GrayScale());
  EXPECT_FALSE(empty.Negative());
  EXPECT_FALSE(empty.IncreaseBpp(24));
  EXPECT_FALSE(empty.DecreaseBpp(1, true, nullptr, 0));
  EXPECT_FALSE(empty.Dither(0));
}

}  // namespace
