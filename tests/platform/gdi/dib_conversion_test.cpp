/*
 * Tests reading a colour bitmap back as a DIB with GetDIBits, and reading its rows directly
 * through ScreenBitmapRows. A fixture paints a fixed 3 x 2 picture on a Canvas. Its convert helper
 * runs GetDIBits into a buffer of sentinel bytes and keeps the returned row count in last_result.
 * Each test builds a header with dib_format, may spoil one field, converts, then checks the bytes
 * written, the colour table and the sentinels left where writing stopped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/platform/gdi/canvas.h"

namespace {

// Room for the largest colour table after the header, so one object serves as a BITMAPINFO at any
// depth; info() relies on BITMAPINFO being laid out as a header followed by its colours.
struct InfoWithColors {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];

  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

InfoWithColors dib_format(int width, int height, WORD bits) {
  InfoWithColors format{};
  format.header = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
  // The 0xAB fill lets tests see which table entries the conversion wrote.
  std::memset(format.colors, 0xAB, sizeof format.colors);
  return format;
}

// 3 x 2: black, white, red above green, blue, grey.
class DibConversion : public ::testing::Test {
 protected:
  DibConversion() : canvas(3, 2) {
    const COLORREF colors[2][3] = {{RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0)},
                                   {RGB(0, 255, 0), RGB(0, 0, 255), RGB(128, 128, 128)}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(canvas.context(), x, y, colors[y][x]);
  }

  std::vector<BYTE> convert(InfoWithColors& format, UINT first = 0, UINT lines = 2) {
    // 24 bytes hold the largest output tested, two 32-bit rows of 12 bytes; 0xCD marks every byte
    // the call leaves alone.
    std::vector<BYTE> bits(24, 0xCD);
    last_result = GetDIBits(canvas.screen(), canvas.bitmap(), first, lines, bits.data(),
                            format.info(), DIB_RGB_COLORS);
    return bits;
  }

  Canvas canvas;
  int last_result = -1;
};

TEST_F(DibConversion, ConvertsToEveryDepthBottomRowFirst) {
  struct Case {
    WORD bits;
    LONG height;
    std::vector<BYTE> expected;
  };
  // Rows are padded to four bytes: 9 bytes at 24 bits take 12, 3 at 8 bits take 4, and at 4 bits
  // green 10, blue 12 and grey 8 pack as 0xAC, 0x80. At 1 bit the first pixel is the highest bit,
  // so lone grey in third place gives 0x20.
  const Case cases[] = {
      {32, 2, {0, 255, 0, 0, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0}},
      {32, -2, {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 128, 128, 128, 0}},
      {24, 2, {0, 255, 0, 255, 0, 0, 128, 128, 128, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255, 0, 0, 0}},
      // Indices into the sixteen colours: green 10, blue 12, grey 8, black 0,
      // white 15, red 9.
      {8, 2, {10, 12, 8, 0, 0, 15, 9, 0}},
      {4, 2, {0xAC, 0x80, 0, 0, 0x0F, 0x90, 0, 0}},
      // Nearest of black and white: only white and grey are light.
      {1, 2, {0x20, 0, 0, 0, 0x40, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bits << " bits, height " << c.height);
    InfoWithColors format = dib_format(3, c.height, c.bits);
    std::vector<BYTE> bits = convert(format);
    EXPECT_EQ(last_result, 2);
    EXPECT_EQ(std::vector<BYTE>(bits.begin(), bits.begin() + c.expected.size()), c.expected);
  }
}

// Only as many entries as the depth allows are written: 2 at 1 bit, 16 at 4 bits, and up to entry
// 255 at 8 bits.
TEST_F(DibConversion, FillsTheColourTableOfIndexedFormats) {
  InfoWithColors one = dib_format(3, 2, 1);
  convert(one);
  EXPECT_EQ(one.colors[0].rgbRed + one.colors[0].rgbGreen + one.colors[0].rgbBlue, 0);
  EXPECT_EQ(one.colors[1].rgbRed & one.colors[1].rgbGreen & one.colors[1].rgbBlue, 255);
  EXPECT_EQ(one.colors[2].rgbRed, 0xAB);  // past the two entries nothing is written

  InfoWithColors four = dib_format(3, 2, 4);
  convert(four);
  EXPECT_EQ(four.colors[9].rgbRed, 255);
  EXPECT_EQ(four.colors[9].rgbGreen, 0);
  EXPECT_EQ(four.colors[8].rgbRed, 128);
  EXPECT_EQ(four.colors[16].rgbRed, 0xAB);

  InfoWithColors eight = dib_format(3, 2, 8);
  convert(eight);
  EXPECT_EQ(eight.colors[12].rgbBlue, 255);
  EXPECT_EQ(eight.colors[255].rgbReserved, 0);
}

TEST_F(DibConversion, CopiesOnlyTheRowsAskedFor) {
  InfoWithColors format = dib_format(3, 2, 32);
  // From row 1 of a 2-row bitmap only one row remains though five are asked for, so 1 is returned;
  // from row 2 none remain.
  std::vector<BYTE> bits = convert(format, 1, 5);
  EXPECT_EQ(last_result, 1);
  EXPECT_EQ(bits[4], 255);   // the top row (white at x = 1) lands first
  EXPECT_EQ(bits[12], 0xCD);  // and nothing after it
  convert(format, 2, 1);
  EXPECT_EQ(last_result, 0);
}

TEST_F(DibConversion, RefusesFormatsItCannotWrite) {
  struct Case {
    const char* what;
    void (*spoil)(InfoWithColors&);
  };
  // Each case spoils one field of a valid 8-bit format; width and height must match the bitmap's 3
  // x 2 exactly.
  const Case cases[] = {
      {"16 bits", [](InfoWithColors& f) { f.header.biBitCount = 16; }},
      {"2 bits", [](InfoWithColors& f) { f.header.biBitCount = 2; }},
      {"compressed", [](InfoWithColors& f) { f.header.biCompression = BI_RLE8; }},
      {"other width", [](InfoWithColors& f) { f.header.biWidth = 4; }},
      {"other height", [](InfoWithColors& f) { f.header.biHeight = 3; }},
      {"core header", [](InfoWithColors& f) { f.header.biSize = sizeof(BITMAPCOREHEADER); }},
      {"huge header", [](InfoWithColors& f) { f.header.biSize = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    InfoWithColors format = dib_format(3, 2, 8);
    c.spoil(format);
    std::vector<BYTE> bits = convert(format);
    EXPECT_EQ(last_result, 0) << c.what;
    EXPECT_EQ(bits[0], 0xCD) << c.what;
  }
  InfoWithColors format = dib_format(3, 2, 24);
  BYTE bits[24];
  EXPECT_EQ(GetDIBits(canvas.screen(), canvas.bitmap(), 0, 2, bits, format.info(), DIB_PAL_COLORS), 0);
  EXPECT_EQ(GetDIBits(canvas.screen(), canvas.bitmap(), 0, 2, nullptr, format.info(), DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetDIBits(canvas.screen(), canvas.bitmap(), 0, 2, bits, nullptr, DIB_RGB_COLORS), 0);
}

// The row pointers come bottom row first, byte for byte as a 32-bit bottom-up GetDIBits result;
// null, monochrome bitmaps and DIB sections give an empty vector.
TEST_F(DibConversion, ScreenRowsAreReadInPlaceAsGetDIBitsGivesThem) {
  InfoWithColors format = dib_format(3, 2, 32);
  std::vector<BYTE> bits = convert(format);
  const std::vector<const BYTE*> in_place = ScreenBitmapRows(canvas.bitmap());
  ASSERT_EQ(in_place.size(), 2u);
  for (UINT row = 0; row < 2; ++row)
    EXPECT_EQ(std::vector<BYTE>(in_place[row], in_place[row] + 12),
              std::vector<BYTE>(bits.begin() + 12 * row, bits.begin() + 12 * (row + 1)));
  EXPECT_TRUE(ScreenBitmapRows(nullptr).empty());
  // Monochrome bitmaps and DIB sections keep other layouts.
  HBITMAP monochrome = CreateBitmap(3, 2, 1, 1, nullptr);
  EXPECT_TRUE(ScreenBitmapRows(monochrome).empty());
  DeleteObject(monochrome);
  void* section_bits = nullptr;
  InfoWithColors section_format = dib_format(3, 2, 32);
  HBITMAP section =
      CreateDIBSection(canvas.screen(), section_format.info(), DIB_RGB_COLORS, &section_bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  EXPECT_TRUE(ScreenBitmapRows(section).empty());
  DeleteObject(section);
}

}  // namespace
