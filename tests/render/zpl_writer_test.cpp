/*
 * Tests ZPL output of monochrome bitmaps. The hex data of a ^GFA graphic field is compressed with
 * counted runs, fills to the row's end and repeated rows, and must decode back bit for bit.
 * Hand-worked rows pin the encoding, random run-length bitmaps exercise it widely, and rendered
 * barcodes go through threshold_bgr24 into a full label whose size fields must match. The
 * decoder's refusals of broken fields and the rules by which pixels count as dark are checked
 * last.
 */
#include "render/zpl_writer.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "engine/dispatch.h"
#include "tests/render/picture.h"

namespace {

// Rows are appended as given, one height step each; the caller keeps every row at the bitmap's
// row_bytes.
MonoBitmap bitmap_of(long long width, std::initializer_list<std::vector<unsigned char>> rows) {
  MonoBitmap bitmap;
  bitmap.width = width;
  for (const auto& row : rows) {
    bitmap.bits.insert(bitmap.bits.end(), row.begin(), row.end());
    ++bitmap.height;
  }
  return bitmap;
}

void expect_round_trip(const MonoBitmap& bitmap) {
  // The total byte count is written twice because the decoder refuses fields whose two totals
  // differ.
  std::string field = "^GFA," + std::to_string(bitmap.bits.size()) + "," + std::to_string(bitmap.bits.size()) +
                      "," + std::to_string(bitmap.row_bytes()) + "," + zpl_graphic_data(bitmap);
  ZplGraphicField decoded = zpl_decode_graphic_field(field);
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.rows, bitmap.height);
  EXPECT_EQ(decoded.row_bytes, static_cast<long long>(bitmap.row_bytes()));
  EXPECT_EQ(decoded.bits, bitmap.bits);
}

TEST(ZplGraphicData, HandWorkedRows) {
  struct Case {
    const char* what;
    MonoBitmap bitmap;
    const char* data;
  };
  // 500 bytes of 0x55 are 1000 hex digits "5".
  std::vector<unsigned char> long_row(500, 0x55);
  std::vector<unsigned char> twenty_a(10, 0xAA);
  twenty_a.push_back(0xB1);
  // In the expected data, ',' fills the rest of the row with 0 and '!' with F, and ':' repeats the
  // previous row. G to Y count 1 to 19 digits, and g to z count 20 to 400 in steps of 20.
  const Case cases[] = {
      {"a row of zeros ends at once", bitmap_of(16, {{0x00, 0x00}}), ","},
      {"a row of ones ends at once", bitmap_of(16, {{0xFF, 0xFF}}), "!"},
      {"trailing zeros end the row", bitmap_of(16, {{0xF0, 0x00}}), "F,"},
      {"trailing ones end the row", bitmap_of(16, {{0x00, 0x0F}}), "I0!"},
      {"single digits stay as they are", bitmap_of(16, {{0x12, 0x34}}), "1234"},
      {"a pair takes a count", bitmap_of(16, {{0x11, 0x00}}), "H1,"},
      {"an equal row repeats", bitmap_of(16, {{0x12, 0x34}, {0x12, 0x34}, {0x00, 0x00}, {0x00, 0x00}}),
       "1234:,:"},
      {"twenty is g", bitmap_of(88, {twenty_a}), "gAB1"},
      {"runs past 419 are split", bitmap_of(4000, {long_row}), "zY5zY5nH5"},
      {"padding bits stay 0", bitmap_of(12, {{0xFF, 0xF0}}), "IF,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zpl_graphic_data(c.bitmap), c.data);
    expect_round_trip(c.bitmap);
  }
}

TEST(ZplGraphicData, RandomBitmapsComeBackBitForBit) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    MonoBitmap bitmap;
    bitmap.width = std::uniform_int_distribution<long long>(1, 900)(random);
    bitmap.height = std::uniform_int_distribution<long long>(1, 40)(random);
    bitmap.bits.assign(bitmap.row_bytes() * static_cast<std::size_t>(bitmap.height), 0);
    // Runs of dark and light of random lengths, and rows repeated, as
    // barcodes have them; the padding bits stay 0.
    std::uniform_int_distribution<int> run(1, trial % 3 == 0 ? 3 : 300);
    for (long long y = 0; y < bitmap.height; ++y) {
      // About a third of rows copy the row above, so ':' is exercised.
      if (y > 0 && random() % 3 == 0) {
        std::copy_n(bitmap.bits.begin() + static_cast<long>((y - 1) * bitmap.row_bytes()), bitmap.row_bytes(),
                    bitmap.bits.begin() + static_cast<long>(y * bitmap.row_bytes()));
        continue;
      }
      bool dark = random() % 2;
      for (long long x = 0; x < bitmap.width;) {
        long long end = std::min(bitmap.width, x + run(random));
        for (; x < end; ++x)
          if (dark) bitmap.bits[y * bitmap.row_bytes() + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        dark = !dark;
      }
    }
    SCOPED_TRACE(trial);
    expect_round_trip(bitmap);
  }
}

// The painted picture as the bottom-up 24-bit rows of a DIB.
struct DibRows {
  std::vector<unsigned char> bytes;
  long long stride;
  PixelRows rows(const Picture& p) const {
    // rows() starts at the last stored row, the picture's top, and steps back by the stride, so
    // row 0 is the top row.
    return {bytes.data() + (p.height - 1) * stride, -static_cast<std::ptrdiff_t>(stride), p.width, p.height};
  }
};
DibRows dib_rows(const Picture& p) {
  // DIB rows are padded to a multiple of 4 bytes: 10 pixels of 3 bytes take 32.
  DibRows dib{{}, (p.width * 3 + 3) / 4 * 4};
  dib.bytes.assign(static_cast<std::size_t>(dib.stride * p.height), 0);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      unsigned char* pixel = &dib.bytes[(p.height - 1 - y) * dib.stride + 3 * x];
      COLORREF c = p.at(x, y);
      // A DIB holds each pixel as blue, green, red.
      pixel[0] = GetBValue(c);
      pixel[1] = GetGValue(c);
      pixel[2] = GetRValue(c);
    }
  return dib;
}

using ZplLabelTest = RenderTest;

TEST_F(ZplLabelTest, BarcodeLabelsCarryTheirExactBitmap) {
  struct Case {
    int symbology;
    const char* data;
  };
  const Case cases[] = {{SYMBOLOGY_CODE128, "ZPL 0123456789"}, {SYMBOLOGY_CODE39, "THERMAL 39"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    reset_symbol(symbol);
    symbol.symbology = c.symbology;
    std::strcpy(symbol.data_text, c.data);
    Picture picture = read_picture(render_symbol(symbol));
    ASSERT_GT(picture.width, 0);
    DibRows dib = dib_rows(picture);
    MonoBitmap bitmap = threshold_bgr24(dib.rows(picture));
    ASSERT_EQ(bitmap.width, picture.width);
    ASSERT_EQ(bitmap.height, picture.height);
    // Every seventh row is checked pixel by pixel, enough to catch a flipped or shifted row
    // without checking them all.
    for (int y = 0; y < picture.height; y += 7)
      for (int x = 0; x < picture.width; ++x)
        ASSERT_EQ(bitmap.dark(x, y), picture.at(x, y) == BLACK) << x << "," << y;
    expect_round_trip(bitmap);

    ZplLabel label = zpl_label(bitmap, 203);
    ASSERT_EQ(label.error, "");
    std::smatch size;
    // The label's print width and length fields must give the bitmap's size in dots.
    ASSERT_TRUE(std::regex_search(label.text, size, std::regex("\\^PW(\\d+)\n\\^LL(\\d+)\n")));
    EXPECT_EQ(std::stoll(size[1]), bitmap.width);
    EXPECT_EQ(std::stoll(size[2]), bitmap.height);
    EXPECT_TRUE(label.text.starts_with("^XA\n"));
    EXPECT_TRUE(label.text.ends_with("^FS\n^XZ\n"));
    std::size_t field = label.text.find("^GFA,");
    ASSERT_NE(field, std::string::npos);
    ZplGraphicField decoded = zpl_decode_graphic_field(label.text.substr(field));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.bits, bitmap.bits);
  }
}

TEST(ZplLabel, RefusesOtherDensitiesAndSizes) {
  MonoBitmap small = bitmap_of(16, {{0xFF, 0x00}});
  // Every density in ZPL_DOTS_PER_INCH is accepted; 254 is refused with no text at all.
  for (int dpi : ZPL_DOTS_PER_INCH) EXPECT_EQ(zpl_label(small, dpi).error, "") << dpi;
  EXPECT_EQ(zpl_label(small, 254).error, "ZPL printers print at 203, 300 or 600 dots per inch, not 254");
  EXPECT_EQ(zpl_label(small, 254).text, "");
  MonoBitmap tall;
  tall.width = 8;
  tall.height = 32001;
  tall.bits.assign(32001, 0);
  // 32001 dots is one past the longest label, so only the length is at fault here.
  EXPECT_EQ(zpl_label(tall, 300).error,
            "the label is 8 x 32001 dots; ZPL labels are 2 to 32000 dots wide (^PW) and 1 to 32000 dots long (^LL)");
  EXPECT_NE(zpl_label(MonoBitmap{}, 300).error, "");
  // 16 dots at 203 dpi are 2.0 mm and 1 dot is 0.125 mm, shown to one decimal place.
  EXPECT_NE(zpl_label(small, 203).text.find("^FX 2.0 x 0.1 mm at 203 dpi\n"), std::string::npos);
}

TEST(ZplGraphicField, BrokenFieldsAreRefused) {
  struct Case {
    const char* field;
    const char* expected;
  };
  // Each field holds 4 bytes in rows of 2 bytes, so a row is 4 hex digits unless its case changes
  // the counts.
  const Case cases[] = {
      {"^GFB,4,4,2,1234", "starts with ^GFA,"},
      {"^GFA,4,4,2", "^GFA,total,total,row bytes,data"},
      {"^GFA,4,5,2,1234", "counts must be equal totals"},
      {"^GFA,5,5,2,1234", "a whole number of rows"},
      {"^GFA,0,0,0,", "at least 1 byte"},
      {"^GFA,99999999999,99999999999,1,", "at most 12500000 bytes"},
      {"^GFA,4,4,2,G", "row 1: the data ends in a repeat count"},
      {"^GFA,4,4,2,G,", "row 1: a repeat count is not followed by a hex digit"},
      {"^GFA,4,4,2,:", "row 1: ':' repeats a row before the first"},
      {"^GFA,4,4,2,12:", "row 1: ':' stands inside a row"},
      {"^GFA,4,4,2,K0", "row 1: a run of 5 digits passes the row's end"},
      {"^GFA,4,4,2,12345", "row 2: the data ends before the last row"},
      {"^GFA,4,4,2,,,,", "row 3: data follows the last row"},
      {"^GFA,4,4,2,12?4", "row 1: '?' is neither a hex digit nor a repeat code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ZplGraphicField decoded = zpl_decode_graphic_field(c.field);
    EXPECT_NE(decoded.error.find(c.expected), std::string::npos) << decoded.error;
    // A refused field yields no bytes at all, not the rows decoded before the fault.
    EXPECT_TRUE(decoded.bits.empty());
  }
  // Line breaks, lower-case digits and summed counts are read; ^FS ends the data.
  ZplGraphicField decoded = zpl_decode_graphic_field("^GFA,4,4,2,ab\ncd\r\nHGff^FS^XZ");
  ASSERT_EQ(decoded.error, "");
  EXPECT_EQ(decoded.bits, (std::vector<unsigned char>{0xAB, 0xCD, 0xFF, 0xFF}));
}

TEST(MonoBitmap, DarkIsLuminanceBelowHalf) {
  // Rows of 3 pixels (blue, green, red), bottom-up as a DIB holds them.
  const unsigned char bottom[12] = {127, 127, 127, 128, 128, 128, 0, 0, 255};
  const unsigned char top[12] = {0, 255, 0, 255, 0, 0, 255, 255, 255};
  unsigned char pixels[24];
  std::copy(bottom, bottom + 12, pixels);
  std::copy(top, top + 12, pixels + 12);
  // The pointer starts at the top row with a stride of -12, so the top row's bits come first: only
  // blue is dark there, and the bottom row gives dark, light, dark.
  MonoBitmap bitmap = threshold_bgr24({pixels + 12, -12, 3, 2});
  EXPECT_EQ(bitmap.bits, (std::vector<unsigned char>{0b0100'0000, 0b1010'0000}));

  const RGBQUAD palette[] = {{255, 255, 255, 0}, {0, 0, 0, 0}, {200, 200, 200, 0}};
  const unsigned char one_bit[] = {0b1010'0000};
  // One bit a pixel: indexes 1, 0 and 1 are black, white and black.
  EXPECT_EQ(threshold_indexed({one_bit, 1, 3, 1}, 1, palette).bits, std::vector<unsigned char>{0b1010'0000});
  const unsigned char four_bits[] = {0x01, 0x2F};  // white, black, light grey, past the palette
  // Four bits a pixel read the high nibble first: 0, 1, 2 and F are white, black, light grey and
  // an index past the palette. Only black and the index past the palette count as dark.
  EXPECT_EQ(threshold_indexed({four_bits, 2, 4, 1}, 4, palette).bits, std::vector<unsigned char>{0b0101'0000});
  const unsigned char eight_bits[] = {1, 0, 2, 1, 1, 0, 0, 0, 1};
  MonoBitmap nine = threshold_indexed({eight_bits, 9, 9, 1}, 8, palette);
  // Nine 8-bit pixels need 2 bytes; the ninth, black, is the high bit of the second byte.
  EXPECT_EQ(nine.bits, (std::vector<unsigned char>{0b1001'1000, 0b1000'0000}));
  // Two bits a pixel is refused with an empty bitmap.
  EXPECT_TRUE(threshold_indexed({eight_bits, 9, 9, 1}, 2, palette).bits.empty());
}

}  // namespace
