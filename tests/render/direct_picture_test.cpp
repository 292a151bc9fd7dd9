// The indexed picture made straight from a drawing equals the painted
// bitmap reduced to its exact palette: same size, depth, palette and pixel
// bytes, for every kind of symbol, colours and depth. Drawings it does not
// cover are left to the painter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology.h"
#include "image/exact_palette.h"
#include "render/direct_picture.h"
#include "render/layout.h"
#include "tests/render/picture.h"

namespace {

// One parameter set. The defaults give black on white, the symbology's own quiet zone, no output
// options, no border and a module width of 2.
struct DirectCase {
  const char* name;
  int symbology;
  const char* data;
  COLORREF fore = BLACK;
  COLORREF back = WHITE;
  int quiet_zone = -1;  // -1: the symbology's own
  int output_options = 0;
  int border_width = 0;
  int module_width = 2;
};

// Fields are filled in declaration order. For example, qr_one_pixel_modules reaches module_width 1
// only by spelling out -1, 0 and 0 before it. qr_one_colour uses the same colour for fore and
// back.
const DirectCase CASES[] = {
    {"qr", SYMBOLOGY_QR, "https://www.example.com/item?id=1234567890"},
    {"qr_no_quiet_zone", SYMBOLOGY_QR, "HELLO", BLACK, WHITE, 0},  // the first pixel is dark
    {"qr_colours", SYMBOLOGY_QR, "HELLO", RGB(10, 20, 200), RGB(250, 240, 0)},
    {"qr_one_colour", SYMBOLOGY_QR, "HELLO", RGB(9, 9, 9), RGB(9, 9, 9)},
    {"qr_one_pixel_modules", SYMBOLOGY_QR, "HELLO", BLACK, WHITE, -1, 0, 0, 1},
    {"micro_qr", SYMBOLOGY_MICRO_QR, "12345"},
    {"datamatrix", SYMBOLOGY_DATAMATRIX, "A1B2C3D4E5F6G7H8I9J0K1L2"},
    {"datamatrix_boxed", SYMBOLOGY_DATAMATRIX, "123456", BLACK, WHITE, 0, OUTPUT_BOX, 3},
    {"pdf417", SYMBOLOGY_PDF417, "PDF417 drawn straight"},
    {"micro_pdf417", SYMBOLOGY_MICRO_PDF417, "Micro"},
    {"aztec", SYMBOLOGY_AZTEC, "Aztec Code 2D"},
    {"maxicode", SYMBOLOGY_MAXICODE, "MaxiCode straight", BLACK, WHITE, -1, 0, 0, 3},
    {"maxicode_boxed", SYMBOLOGY_MAXICODE, "MaxiCode boxed", RGB(0, 90, 0), WHITE, 0, OUTPUT_BOX, 2},
    // No quiet zone: the hexagons reach the picture's edges. Hexagon rows
    // of 70 pixels are wider than one word holds.
    {"maxicode_wide_edge_to_edge", SYMBOLOGY_MAXICODE, "MaxiCode wide", BLACK, WHITE, 0, 0, 0, 70},
    {"databar_expanded_stacked", SYMBOLOGY_DATABAR_EXPANDED_STACKED, "(01)98898765432106(3202)012345(15)991231"},
    {"code128_bound", SYMBOLOGY_CODE128, "Tresslin 128", BLACK, WHITE, -1, OUTPUT_BIND, 2, 3},
    {"code16k", 23, "Code 16K rows"},
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const DirectCase& c, std::ostream* out) { *out << c.name; }

class DirectPicture : public RenderTest, public ::testing::WithParamInterface<DirectCase> {
 protected:
  // char_size is set to 0 because at 10 the last test gets a drawing with texts, and the direct
  // picture refuses such drawings.
  Drawing encode_and_lay_out(const DirectCase& c) {
    symbol.symbology = c.symbology;
    set_symbol_data(symbol, c.data, false);
    symbol.char_size = 0;
    symbol.fore_color = c.fore;
    symbol.back_color = c.back;
    // quiet_zone_given is set only when the case gives a width, so -1 leaves the symbology's
    // default in place.
    if (c.quiet_zone >= 0) {
      symbol.white_space_width = c.quiet_zone;
      symbol.quiet_zone_given = true;
    }
    symbol.output_options = c.output_options;
    symbol.border_width = c.border_width;
    symbol.module_width = c.module_width;
    // These are EXPECT rather than ASSERT because gtest's fatal assertions need a function that
    // returns void, and this one returns the drawing.
    EXPECT_FALSE(is_error(encode_symbol(symbol, symbol.data_text))) << symbol.error_text;
    Drawing drawing;
    EXPECT_TRUE(lay_out_symbol(symbol, drawing)) << symbol.error_text;
    return drawing;
  }
};

// The checks run from coarse to fine: size, depth and palette count, then each palette entry byte
// for byte, then each row's GetEffWidth bytes. The first three are ASSERT because later
// comparisons index by them.
void expect_same_image(const TxImage& painted, const TxImage& direct) {
  ASSERT_EQ(direct.GetWidth(), painted.GetWidth());
  ASSERT_EQ(direct.GetHeight(), painted.GetHeight());
  ASSERT_EQ(direct.GetBpp(), painted.GetBpp());
  ASSERT_EQ(direct.GetNumColors(), painted.GetNumColors());
  for (DWORD i = 0; i < painted.GetNumColors(); ++i) {
    RGBQUAD a = painted.GetPaletteColor(static_cast<BYTE>(i)), b = direct.GetPaletteColor(static_cast<BYTE>(i));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "palette entry " << i;
  }
  for (DWORD y = 0; y < painted.GetHeight(); ++y)
    ASSERT_EQ(std::memcmp(painted.GetBits(y), direct.GetBits(y), painted.GetEffWidth()), 0) << "row " << y;
}

// The bitmap is painted once and reduced at least 1 and at least 8 bits per pixel. The direct
// picture must match it at both depths.
TEST_P(DirectPicture, EqualsThePaintedAndReducedBitmap) {
  const Drawing drawing = encode_and_lay_out(GetParam());
  HBITMAP bitmap = keep(paint_drawing(symbol, drawing));
  ASSERT_NE(bitmap, nullptr);
  for (WORD least_bpp : {1, 8}) {
    SCOPED_TRACE(least_bpp);
    TxImage painted, direct;
    ASSERT_TRUE(MakeExactPaletteImage(bitmap, painted, least_bpp));
    ASSERT_TRUE(direct_indexed_picture(drawing, direct, least_bpp));
    expect_same_image(painted, direct);
  }
}

INSTANTIATE_TEST_SUITE_P(Symbols, DirectPicture, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Rectangles painted over one another in the background colour clear what
// lies below them, in the drawing's order; parts outside the picture are
// cut off.
TEST_F(RenderTest, DirectPictureFollowsThePaintingOrderAndClips) {
  // The rects are painted in list order. The white one lies over the first black one. Others start
  // before 0 or run past the picture's 37 by 9 pixels.
  Drawing drawing{37, 9, WHITE, false, 0, 96, {}, {}, std::nullopt};
  drawing.rects = {{-5, -3, 20, 6, BLACK}, {3, 2, 11, 4, WHITE}, {9, 1, 60, 3, BLACK}, {30, 8, 12, 20, BLACK},
                   {35, 5, 40, 30, BLACK}, {0, 0, 0, 9, BLACK}};
  HBITMAP bitmap = keep(paint_drawing(symbol, drawing));
  ASSERT_NE(bitmap, nullptr);
  TxImage painted, direct;
  ASSERT_TRUE(MakeExactPaletteImage(bitmap, painted, 1));
  ASSERT_TRUE(direct_indexed_picture(drawing, direct, 1));
  expect_same_image(painted, direct);
}

TEST_F(RenderTest, DirectPictureLeavesOtherDrawingsToThePainter) {
  symbol.symbology = SYMBOLOGY_CODE128;
  set_symbol_data(symbol, "TEXT", false);
  symbol.char_size = 10;
  ASSERT_FALSE(is_error(encode_symbol(symbol, symbol.data_text)));
  Drawing with_text;
  ASSERT_TRUE(lay_out_symbol(symbol, with_text));
  ASSERT_FALSE(with_text.texts.empty());

  symbol.char_size = 0;
  Drawing plain;
  ASSERT_TRUE(lay_out_symbol(symbol, plain));
  Drawing rotated = plain;
  rotated.rotate_angle = 90;
  Drawing three_colours = plain;
  three_colours.rects.push_back({0, 0, 2, 2, RGB(255, 0, 0)});
  Drawing palette_index = plain;
  palette_index.back_color = 0x01000002;

  // Each drawing differs from the plain one in a single way: texts, a 90-degree rotation, a third
  // colour or a changed back colour. So each refusal comes from that one change, and the plain
  // drawing is accepted at 270. A refused call must also leave the picture invalid.
  for (const Drawing* d : {&with_text, &rotated, &three_colours, &palette_index}) {
    TxImage picture;
    EXPECT_FALSE(direct_indexed_picture(*d, picture, 1));
    EXPECT_FALSE(picture.IsValid());
  }
  TxImage picture;
  EXPECT_TRUE(direct_indexed_picture(plain, picture, 1));
}

}  // namespace
