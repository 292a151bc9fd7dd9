// Halftoning: every method follows a grey ramp, small cases worked out by
// hand give their exact pixels, and the limits (black, white, 1 bit,
// unknown methods, a stop) behave.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "image/tximage.h"

namespace {

// An 8-bit grey image of one level.
TxImage grey_image(DWORD width, DWORD height, BYTE level) {
  TxImage image(width, height, 8);
  image.SetGrayPalette();
  image.Clear(level);
  return image;
}

// The 1-bit result as text, top row first: '#' white, '.' black.
std::string halftone(const TxImage& image) {
  std::string rows;
  for (long y = static_cast<long>(image.GetHeight()) - 1; y >= 0; --y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) rows += image.GetPixelIndex(x, y) ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

constexpr long ALL_METHODS[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, -3};

TEST(Dither, EveryMethodFollowsAGreyRamp) {
  // Sixteen bands of 16 x 64 pixels, levels 0, 17, ..., 255. Within a band
  // the white fraction is the level over 255 up to 1/16: the ordered
  // matrices know 16 thresholds, and diffusion passes about one pixel of
  // error per row (64 of the band's 1024 pixels) across a band's edge.
  constexpr int BAND = 16;
  constexpr int HEIGHT = 64;
  for (long method : ALL_METHODS) {
    SCOPED_TRACE(method);
    TxImage image(16 * BAND, HEIGHT, 24);
    for (long y = 0; y < HEIGHT; ++y) {
      for (long x = 0; x < 16 * BAND; ++x) {
        const BYTE level = static_cast<BYTE>(17 * (x / BAND));
        image.SetPixelColor(x, y, RGBQUAD{level, level, level, 0});
      }
    }
    ASSERT_TRUE(image.Dither(method));
    ASSERT_EQ(image.GetBpp(), 1);
    EXPECT_EQ(TxImage::RGBQUADtoRGB(image.GetPaletteColor(0)), RGB(0, 0, 0));
    EXPECT_EQ(TxImage::RGBQUADtoRGB(image.GetPaletteColor(1)), RGB(255, 255, 255));
    for (int band = 0; band < 16; ++band) {
      int white = 0;
      for (long y = 0; y < HEIGHT; ++y) {
        for (long x = band * BAND; x < (band + 1) * BAND; ++x) white += image.GetPixelIndex(x, y);
      }
      const double fraction = white / double(BAND * HEIGHT);
      EXPECT_NEAR(fraction, 17 * band / 255.0, 1.0 / 16 + 0.005) << "band " << band;
    }
  }
}

TEST(Dither, SmallCasesWorkedOutByHand) {
  // Floyd-Steinberg on 2 x 2 of grey 100, bottom row first: 100 is black
  // (+100 ahead: 143 right, 131 above, 106 above right); 143 is white
  // (-112: 110 above left, 71 above); then 110 is black (+48 right: 119),
  // and 119 is black.
  TxImage floyd = grey_image(2, 2, 100);
  ASSERT_TRUE(floyd.Dither(0));
  EXPECT_EQ(halftone(floyd), "..\n.#\n");

  // Mid grey: 128 × 16 / 255 = 8, so method 1 is white where its matrix
  // holds 0 to 7; method 7 where its matrix is below 128.
  TxImage ordered = grey_image(4, 4, 128);
  ASSERT_TRUE(ordered.Dither(1));
  EXPECT_EQ(halftone(ordered), ".#.#\n#.#.\n.#.#\n#.#.\n");
  TxImage bayer = grey_image(4, 4, 128);
  ASSERT_TRUE(bayer.Dither(7));
  EXPECT_EQ(halftone(bayer), ".#.#\n#.#.\n.#.#\n#.#.\n");
  TxImage darker = grey_image(4, 4, 64);
  ASSERT_TRUE(darker.Dither(7));
  EXPECT_EQ(halftone(darker), "....\n#.#.\n....\n#.#.\n");
}

TEST(Dither, BlackAndWhiteStayAndUnknownMethodsDiffuseLikeMethod0) {
  for (long method : ALL_METHODS) {
    TxImage black = grey_image(5, 3, 0);
    TxImage white = grey_image(5, 3, 255);
    ASSERT_TRUE(black.Dither(method));
    ASSERT_TRUE(white.Dither(method));
    EXPECT_EQ(halftone(black), ".....\n.....\n.....\n") << method;
    EXPECT_EQ(halftone(white), "#####\n#####\n#####\n") << method;
  }
  TxImage ramp(16, 4, 8);
  ramp.SetGrayPalette();
  for (long x = 0; x < 16; ++x) {
    for (long y = 0; y < 4; ++y) ramp.SetPixelIndex(x, y, static_cast<BYTE>(16 * x + 3 * y));
  }
  TxImage unknown(ramp);
  ASSERT_TRUE(ramp.Dither(0));
  ASSERT_TRUE(unknown.Dither(9));
  EXPECT_EQ(halftone(unknown), halftone(ramp));
}

TEST(Dither, CarriesTheSelectionAndStopsOnRequest) {
  TxImage image = grey_image(4, 4, 200);
  ASSERT_TRUE(image.SelectionAddPixel(2, 3));
  image.AlphaCreate();
  image.AlphaSet(1, 1, 3);
  ASSERT_TRUE(image.Dither(4));
  EXPECT_TRUE(image.SelectionIsInside(2, 3));
  EXPECT_FALSE(image.SelectionIsInside(0, 0));
  EXPECT_EQ(image.AlphaGet(1, 1), 3);
  EXPECT_TRUE(image.Dither(4));  // 1 bit already
  EXPECT_EQ(image.GetBpp(), 1);

  // A stop leaves the grey image of the first step, unspoilt by diffusion.
  TxImage stopped(3, 3, 24);
  for (long i = 0; i < 9; ++i) stopped.SetPixelColor(i % 3, i / 3, RGBQUAD{90, 90, 90, 0});
  stopped.SetEscape(1);
  EXPECT_FALSE(stopped.Dither(0));
  EXPECT_EQ(stopped.GetBpp(), 8);
  EXPECT_EQ(stopped.GetPixelIndex(2, 2), 90);
}

}  // namespace
