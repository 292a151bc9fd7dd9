// The exact-palette reduction: fewest bits, same pixels, from images and from bitmaps.
#include "image/exact_palette.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

// A 24-bit image of width x 3 pixels using `colours` colours (at most
// width x 3 of them): pixel (x, y) takes colour (x + 5y) mod colours, so
// rows differ, and the last row repeats the one below it.
TxImage colour_pattern(DWORD colours, DWORD width) {
  TxImage image;
  image.Create(width, 3, 24);
  for (DWORD y = 0; y < 3; ++y)
    for (DWORD x = 0; x < width; ++x) {
      // Row 2 reuses row 1's offset of 5. Each colour number is split into red (low byte) and
      // green (high byte), with blue fixed at 7, so distinct numbers give distinct colours; 258,
      // for instance, is red 2, green 1.
      const DWORD c = (x + 5 * (y == 2 ? 1 : y)) % colours;
      image.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>(c >> 8), 7, 0});
    }
  return image;
}

// Only red, green and blue are compared, so the reserved byte never counts. The sizes must match
// before any pixel is read.
void expect_same_pixels(const TxImage& a, const TxImage& b) {
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  ASSERT_EQ(a.GetHeight(), b.GetHeight());
  for (DWORD y = 0; y < a.GetHeight(); ++y)
    for (DWORD x = 0; x < a.GetWidth(); ++x) {
      RGBQUAD p = a.GetPixelColor(x, y, false), q = b.GetPixelColor(x, y, false);
      ASSERT_TRUE(p.rgbRed == q.rgbRed && p.rgbGreen == q.rgbGreen && p.rgbBlue == q.rgbBlue) << x << "," << y;
    }
}

TEST(ExactPalette, KeepsEveryPixelAtTheFewestBitsThatHoldTheColours) {
  struct Case {
    DWORD colours;
    DWORD width;
    WORD least_bpp;
    WORD bpp;
  };
  // The expected depth is the smallest of 1, 4 and 8 that holds the colours and is not below
  // least_bpp. So 3 colours need 4 bits, and a floor of 4 lifts 2 colours from 1 bit to 4. Each
  // width is enough for row 0 alone to reach every colour.
  const Case cases[] = {{1, 5, 1, 1},   {2, 13, 1, 1},  {3, 13, 1, 4},   {16, 21, 1, 4}, {17, 21, 1, 8},
                        {256, 300, 1, 8}, {2, 13, 4, 4}, {2, 13, 8, 8}, {17, 21, 4, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, at least " << c.least_bpp << " bits");
    TxImage source = colour_pattern(c.colours, c.width);
    // The source's resolution must carry over to the reduced image.
    source.SetXDPI(300);
    TxImage indexed;
    ASSERT_TRUE(MakeExactPaletteImage(source, indexed, c.least_bpp));
    EXPECT_EQ(indexed.GetBpp(), c.bpp);
    EXPECT_EQ(indexed.GetXDPI(), 300);
    expect_same_pixels(source, indexed);
  }
}

TEST(ExactPalette, LeavesPicturesOfMoreColoursOtherDepthsAndTransparencyAlone) {
  TxImage indexed;
  // 257 colours is one more than 8 bits can index. After each refusal the output stays invalid, as
  // checked after the first and last.
  EXPECT_FALSE(MakeExactPaletteImage(colour_pattern(257, 300), indexed));
  EXPECT_FALSE(indexed.IsValid());
  TxImage eight_bit;
  eight_bit.Create(4, 4, 8);
  EXPECT_FALSE(MakeExactPaletteImage(eight_bit, indexed));
  EXPECT_FALSE(MakeExactPaletteImage(TxImage(), indexed));
  TxImage with_alpha = colour_pattern(2, 4);
  with_alpha.AlphaCreate();
  EXPECT_FALSE(MakeExactPaletteImage(with_alpha, indexed));
  TxImage with_transparent_colour = colour_pattern(2, 4);
  with_transparent_colour.SetTransIndex(0);
  EXPECT_FALSE(MakeExactPaletteImage(with_transparent_colour, indexed));
  EXPECT_FALSE(indexed.IsValid());
}

// A true-colour bitmap of width x 3 pixels painted like colour_pattern.
HBITMAP colour_bitmap(DWORD colours, DWORD width) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, static_cast<int>(width), 3);
  HDC context = CreateCompatibleDC(screen);
  HBITMAP stock = SelectObject(context, bitmap);
  for (int y = 0; y < 3; ++y)
    for (DWORD x = 0; x < width; ++x) {
      // Row y of the context takes colour_pattern's offset for row 2 - y: rows 0 and 1 use 5, and
      // row 2 uses 0.
      const DWORD c = (x + 5 * (y == 0 ? 1 : 2 - y)) % colours;
      SetPixel(context, static_cast<int>(x), y, RGB(c & 0xFF, c >> 8, 7));
    }
  // The stock bitmap goes back in before the context is deleted, so the returned bitmap is left
  // selected into nothing.
  SelectObject(context, stock);
  DeleteDC(context);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

TEST(ExactPalette, ABitmapIsReducedAsItsImportWouldBe) {
  for (DWORD colours : {1u, 2u, 3u, 17u, 256u, 257u}) {
    SCOPED_TRACE(colours);
    HBITMAP bitmap = colour_bitmap(colours, 300);
    TxImage imported;
    ASSERT_TRUE(imported.CreateFromHBITMAP(bitmap));
    TxImage from_image;
    TxImage from_bitmap;
    const bool reduced = MakeExactPaletteImage(imported, from_image);
    // The bitmap overload must match reducing the imported image in outcome and depth, and its
    // pixels are checked against the import.
    EXPECT_EQ(MakeExactPaletteImage(bitmap, from_bitmap), reduced);
    EXPECT_EQ(reduced, colours <= 256);
    if (reduced) {
      EXPECT_EQ(from_bitmap.GetBpp(), from_image.GetBpp());
      expect_same_pixels(imported, from_bitmap);
    } else {
      EXPECT_FALSE(from_bitmap.IsValid());
    }
    DeleteObject(bitmap);
  }
  TxImage indexed;
  EXPECT_FALSE(MakeExactPaletteImage(static_cast<HBITMAP>(nullptr), indexed));
}

}  // namespace
