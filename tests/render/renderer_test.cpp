/*
 * Checks the bitmaps that render_symbol and paint_symbol make from a barcode record. It covers the
 * picture's size as it follows from modules, quiet zone, border and row heights, and which bands
 * the bind and box options colour. It also covers separator lines between stacked rows, MaxiCode's
 * hexagons, rotation and the refusal of sizes out of range. Pictures are read back with
 * read_picture and compared pixel by pixel with the record's module rows, each module two pixels
 * wide. Loops over cases call reset_symbol first so that no setting carries into the next case,
 * and GDI object counts show which bitmaps a call leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <climits>

#include "engine/dispatch.h"
#include "render/renderer.h"
#include "tests/render/picture.h"

namespace {

// Whether every pixel of the box (right and bottom exclusive) has the colour.
bool box_is(const Picture& p, int left, int top, int right, int bottom, COLORREF color) {
  // An empty box (right <= left or bottom <= top) passes, since no pixel is checked.
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (p.at(x, y) != color) return false;
  return true;
}

// Whether pixel row y of the module area shows the record's module row.
bool shows_row(const Picture& p, const BarcodeSymbol& s, int margin, int y, int row) {
  // Each module covers two pixel columns, so pixel x of the module area shows module x / 2. The
  // row is 2 * width pixels long, starting at the margin in pixels.
  for (int x = 0; x < 2 * s.width; ++x) {
    COLORREF expected = s.module_rows[row][x / 2] == '1' ? s.fore_color : s.back_color;
    if (p.at(margin + x, y) != expected) return false;
  }
  return true;
}

using Renderer = RenderTest;

TEST_F(Renderer, DefaultsEncodeAndPaintCode11) {
  std::strcpy(symbol.data_text, "123");
  HBITMAP bitmap = render_symbol(symbol);
  ASSERT_NE(bitmap, nullptr);
  // The width comes from encoding "123"; with the default quiet zone of 20 modules the picture is
  // 2 * (54 + 2 * 20) = 188 pixels wide, and a height of 0 gives 100 pixels.
  EXPECT_EQ(symbol.width, 54);
  Picture p = read_picture(bitmap);
  ASSERT_EQ(p.width, 188);
  ASSERT_EQ(p.height, 100);
  // With no border, the left 40 and right 40 pixels are the quiet zones, plain background.
  EXPECT_TRUE(box_is(p, 0, 0, 40, 100, WHITE));
  EXPECT_TRUE(box_is(p, 148, 0, 188, 100, WHITE));
  for (int y = 0; y < 100; ++y) ASSERT_TRUE(shows_row(p, symbol, 40, y, 0)) << y;
  EXPECT_EQ(p.at(40, 50), BLACK);  // a module row starts with a bar
}

TEST_F(Renderer, BorderBandsFollowTheOutputOptions) {
  struct Case {
    int options;
    bool top_and_bottom;
    bool sides;
  };
  // Options 1 and 6 expect no bands at all, so only the exact OUTPUT_BIND and OUTPUT_BOX values
  // colour the frame.
  const Case cases[] = {{0, false, false}, {OUTPUT_BIND, true, false}, {OUTPUT_BOX, true, true},
                        {1, false, false}, {6, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    reset_symbol(symbol);
    set_rows({"1101"});
    symbol.border_width = 5;
    symbol.white_space_width = 3;
    symbol.output_options = c.options;
    symbol.back_color = RGB(200, 220, 240);
    symbol.fore_color = RGB(10, 20, 30);
    Picture p = read_picture(paint_symbol(symbol));
    // Border 5 plus quiet zone 3 is 8 modules a side: 2 * (4 + 16) = 40 pixels. The border bands
    // are 2 * 5 = 10 pixels thick, and the module area runs from pixel 16 to 24.
    ASSERT_EQ(p.width, 2 * (4 + 2 * 8));
    ASSERT_EQ(p.height, 100);
    COLORREF band = c.top_and_bottom ? symbol.fore_color : symbol.back_color;
    COLORREF side = c.sides ? symbol.fore_color : symbol.back_color;
    // The top and bottom bands span the full width, corners included, so their colour wins over
    // the side bands'.
    EXPECT_TRUE(box_is(p, 0, 0, 40, 10, band));
    EXPECT_TRUE(box_is(p, 0, 90, 40, 100, band));
    EXPECT_TRUE(box_is(p, 0, 10, 10, 90, side));
    EXPECT_TRUE(box_is(p, 30, 10, 40, 90, side));
    EXPECT_TRUE(box_is(p, 10, 10, 16, 90, symbol.back_color));  // quiet zones
    EXPECT_TRUE(box_is(p, 24, 10, 30, 90, symbol.back_color));
    for (int y = 10; y < 90; ++y) ASSERT_TRUE(shows_row(p, symbol, 16, y, 0)) << y;
  }
}

TEST_F(Renderer, StackedRowsGetSeparatorLines) {
  // Symbology 23 as the dispatcher leaves it: border 2, quiet zone 16, bind.
  symbol.symbology = 23;
  symbol.border_width = 2;
  symbol.white_space_width = 16;
  symbol.output_options = OUTPUT_BIND;
  set_rows({"10011", "01010", "11100"});
  Picture p = read_picture(paint_symbol(symbol));
  // 5 modules plus border 2 and quiet zone 16 on both sides: 82 pixels wide. The height is 4 * 2
  // pixels of bands plus three fixed rows of 16 pixels, 56 in all.
  ASSERT_EQ(p.width, 2 * (5 + 36));
  ASSERT_EQ(p.height, 56);
  for (int row = 0; row < 3; ++row) {
    // Each row starts below the 4-pixel top band, one 16-pixel row after another; its first 2
    // pixel rows are the separator line.
    int top = 4 + 16 * row;
    EXPECT_TRUE(box_is(p, 36, top, 46, top + 2, BLACK)) << row;
    EXPECT_TRUE(box_is(p, 4, top, 36, top + 16, WHITE)) << row;  // not across the quiet zone
    for (int y = top + 2; y < top + 16; ++y) ASSERT_TRUE(shows_row(p, symbol, 36, y, row));
  }
}

TEST_F(Renderer, SharedModuleAreaRowsAndTheirRemainder) {
  struct Case {
    std::vector<const char*> rows;
    int options;
    int row_height;
    bool separators;
  };
  const Case cases[] = {
      {{"0110", "1001"}, OUTPUT_BIND, 50, true},
      {{"0110", "1001"}, 0, 50, false},
      {{"0110", "1001"}, OUTPUT_BOX, 50, true},
      {{"0110", "1001", "0101"}, OUTPUT_BIND, 33, true},
      {{"0110", "1001", "0101"}, 0, 33, false},
      {{"0110"}, OUTPUT_BIND, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows.size() << " rows, options " << c.options);
    reset_symbol(symbol);
    symbol.white_space_width = 1;
    symbol.output_options = c.options;
    symbol.row_count = 0;
    for (const char* row : c.rows) {
      // Only the first 4 characters are copied, so the string's terminator never lands in the
      // module row.
      std::memcpy(symbol.module_rows[symbol.row_count++], row, 4);
    }
    // Quiet zone 1 gives a 2-pixel margin, so the 4 modules fill pixels 2 to 10.
    symbol.width = 4;
    Picture p = read_picture(paint_symbol(symbol));
    ASSERT_EQ(p.height, 100);
    for (int y = 0; y < 100; ++y) {
      // The 100-pixel area is shared by integer division: 2 rows of 50, or 3 rows of 33 with pixel
      // row 99 left over. In the bound 3-row cases, 99 % 33 is 0, so that last pixel row counts as
      // a separator line too.
      int row = y / c.row_height;
      // A single row gets no separator even with OUTPUT_BIND, as its case shows.
      bool separator = c.separators && y % c.row_height < 2;
      if (separator) {
        EXPECT_TRUE(box_is(p, 2, y, 10, y + 1, BLACK)) << y;
      } else if (row < static_cast<int>(c.rows.size())) {
        EXPECT_TRUE(shows_row(p, symbol, 2, y, row)) << y;
      } else {
        EXPECT_TRUE(box_is(p, 2, y, 10, y + 1, WHITE)) << y;  // the remainder
      }
    }
  }
}

TEST_F(Renderer, FixedRowHeightsSetThePictureHeight) {
  struct Case {
    int symbology;
    int rows;
    int height;
  };
  // Border 1 in every case: 4 pixels of bands.
  const Case cases[] = {{40, 2, 24}, {82, 1, 14}, {63, 5, 24}, {66, 1, 8},
                        {85, 2, 12}, {1, 2, 100}, {20, 1, 100}};
  for (const Case& c : cases) {
    reset_symbol(symbol);
    symbol.symbology = c.symbology;
    symbol.border_width = 1;
    symbol.row_count = c.rows;
    symbol.width = 3;
    Picture p = read_picture(paint_symbol(symbol));
    // With border 1 the bands take 4 pixels, so 24 for two rows of symbology 40 means 10-pixel
    // rows, and 24 for five rows of symbology 63 means 4-pixel rows. Symbologies 1 and 20 have no
    // fixed rows and keep the 100-pixel default.
    EXPECT_EQ(p.height, c.height) << c.symbology;
    // 3 modules and 1 + 20 modules of border and default quiet zone a side: 2 * 45 = 90 pixels.
    EXPECT_EQ(p.width, 2 * (3 + 2 * 21)) << c.symbology;
  }
}

// MaxiCode: 30 hexagon columns and a quiet module around them at the
// module width's pixels per column; the bullseye's light centre and its
// rings.
TEST_F(Renderer, MaxiCodeIsDrawnAsHexagons) {
  symbol.symbology = 57;
  set_symbol_data(symbol, "MaxiCode", false);
  symbol.module_width = 10;
  Picture p = read_picture(render_symbol(symbol));
  // 30 hexagon columns plus one quiet module on each side, at module_width = 10 pixels a column.
  ASSERT_EQ(p.width, 10 * (30 + 2));
  const int centre_x = 10 + 145;  // row 16, column 14, an even row: (14 + 0.5) columns
  // The first row's centres lie module_width / sqrt(3) below the quiet module, and rows follow at
  // module_width * sqrt(3) / 2. For row 16 that is 5.77 + 138.56, truncated to 144, plus the quiet
  // module: 154.
  const int centre_y = 10 + static_cast<int>(10 / std::sqrt(3.0) + 16 * 10 * std::sqrt(3.0) / 2);
  EXPECT_EQ(p.at(centre_x, centre_y), WHITE);
  EXPECT_EQ(p.at(centre_x + 8, centre_y), BLACK);   // 0.8 modules out: the first dark ring
  EXPECT_EQ(p.at(centre_x + 15, centre_y), WHITE);  // 1.5: light
  EXPECT_EQ(p.at(centre_x, centre_y + 22), BLACK);  // 2.2: the second dark ring
}

TEST_F(Renderer, AnEmptyRecordPaintsItsFrameWithoutRows) {
  // A failed encoding after InitWorkspace leaves no rows: nothing to divide
  // by, and the module area is plain background.
  std::strcpy(symbol.data_text, "12A");
  symbol.border_width = 3;
  symbol.output_options = OUTPUT_BOX;
  Picture p = read_picture(render_symbol(symbol));
  EXPECT_EQ(symbol.row_count, 0);
  // No modules, so the width is only border 3 and the default quiet zone 20 on both sides: 2 * 46
  // = 92 pixels.
  ASSERT_EQ(p.width, 2 * (2 * 23));
  ASSERT_EQ(p.height, 100);
  // Box draws all four bands, each 2 * 3 = 6 pixels thick; inside them everything up to the side
  // band at 86 is background.
  EXPECT_TRUE(box_is(p, 0, 0, 92, 6, BLACK));
  EXPECT_TRUE(box_is(p, 0, 6, 6, 94, BLACK));
  EXPECT_TRUE(box_is(p, 6, 6, 86, 94, WHITE));
}

TEST_F(Renderer, RowsLowerThanAPixelPaintBackground) {
  // Eight rows in a module area 4 pixels high: a row height of 0.
  symbol.border_width = 24;
  symbol.white_space_width = 0;
  symbol.output_options = OUTPUT_BIND;
  set_rows({"11", "11", "11", "11", "11", "11", "11", "11"});
  Picture p = read_picture(paint_symbol(symbol));
  ASSERT_EQ(p.height, 100);
  // Border 24 and two modules: 2 * (2 + 48) = 100 pixels. The top and bottom bands of 48 pixels
  // each leave 4 pixel rows for the eight module rows.
  ASSERT_EQ(p.width, 2 * (2 + 48));
  EXPECT_TRUE(box_is(p, 0, 0, 100, 48, BLACK));
  // Bind does not colour the sides, and the two dark modules are not drawn because their rows have
  // no height.
  EXPECT_TRUE(box_is(p, 0, 48, 100, 52, WHITE));
  EXPECT_TRUE(box_is(p, 0, 52, 100, 100, BLACK));
}

TEST_F(Renderer, SizesOutOfRangeMakeNoBitmap) {
  struct Case {
    const char* what;
    int symbology;
    int quiet_zone;
    int border;
    int height;
    int row_count;
  };
  const Case cases[] = {
      {"no width", 1, 0, 0, 0, 0},
      {"negative quiet zone", 1, -20, 0, 0, 1},
      {"negative border, fixed rows", 40, 20, -5, 0, 1},
      {"negative height", 1, 20, 0, -60, 1},
      {"past 100 megapixels", 23, 32767, 32767, 0, 8},
      {"past 100 megapixels by height", 1, 10, 0, 32767 * 4000, 1},
      {"32-bit extremes", 40, INT_MAX, INT_MAX, 0, 1},
      {"32-bit minimum", 1, INT_MIN, INT_MIN, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_symbol(symbol);
    set_rows({"1"});
    symbol.symbology = c.symbology;
    symbol.white_space_width = c.quiet_zone;
    symbol.border_width = c.border;
    symbol.height = c.height;
    symbol.row_count = c.row_count;
    // The "no width" case pairs no rows with no modules; every other case has one module in one
    // row.
    symbol.width = c.row_count == 0 ? 0 : 1;
    int live = live_gdi_objects();
    EXPECT_EQ(paint_symbol(symbol), nullptr);
    EXPECT_STREQ(symbol.error_text, "error: image size out of range");
    // A refused size must not leave a device context, bitmap or other GDI object behind.
    EXPECT_EQ(live_gdi_objects(), live);
  }
}

TEST_F(Renderer, ARenderingLeavesOnlyTheBitmapItReturns) {
  // A failed encoding keeps the picture small: 4 x 100 pixels.
  std::strcpy(symbol.data_text, "X");
  symbol.white_space_width = 1;
  int live = live_gdi_objects();
  for (int i = 0; i < 10000; ++i) {
    HBITMAP bitmap = ::render_symbol(symbol);
    ASSERT_NE(bitmap, nullptr);
    // After each call exactly one more GDI object is alive, the returned bitmap, and deleting it
    // brings the count back.
    ASSERT_EQ(live_gdi_objects(), live + 1);
    DeleteObject(bitmap);
  }
  EXPECT_EQ(live_gdi_objects(), live);
}

TEST_F(Renderer, RotationTurnsThePicture) {
  struct Case {
    int angle;
    int width;
    int height;
  };
  // The 188 x 100 picture turned by 90, -90 or 450 becomes 102 x 190, and by 180 it becomes 190 x
  // 103, a few pixels larger than a plain swap. 32760 is 91 turns of 360, so it keeps the original
  // size like 0, 360, -360 and 720.
  const Case cases[] = {{90, 102, 190},  {-90, 102, 190}, {450, 102, 190}, {32760, 188, 100},
                        {180, 190, 103}, {360, 188, 100}, {-360, 188, 100}, {720, 188, 100},
                        {0, 188, 100}};
  for (const Case& c : cases) {
    reset_symbol(symbol);
    std::strcpy(symbol.data_text, "123");
    symbol.rotate_angle = c.angle;
    // A bitmap the fixture still holds from the previous case is left out of the count. The new
    // rendering may add only one object, so the previous bitmap and the unrotated one must both be
    // released.
    int live = live_gdi_objects() - (last_bitmap != nullptr);
    Picture p = read_picture(render_symbol(symbol));
    EXPECT_EQ(p.width, c.width) << c.angle;
    EXPECT_EQ(p.height, c.height) << c.angle;
    EXPECT_EQ(live_gdi_objects(), live + 1) << c.angle;  // the unrotated bitmap is gone
  }
}

TEST_F(Renderer, QuarterTurnsPutTheTopRowOnOppositeSides) {
  // A 6 x 8 picture whose upper half is dark. Turned by 90 (counter-
  // clockwise) the top row lies along the left side, by -90 along the right
  // side; the first source row and column appear twice, and the far edges
  // stay white.
  symbol.symbology = 66;
  symbol.white_space_width = 0;
  // Symbology 66 has 4-pixel rows, so two rows make an 8-pixel-high picture, and three modules
  // with no quiet zone make it 6 pixels wide.
  set_rows({"111", "000"});
  auto turned = [this](int angle) {
    symbol.rotate_angle = angle;
    Picture p = read_picture(paint_symbol(symbol));
    std::vector<std::string> rows(p.height, std::string(p.width, '?'));
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) rows[y][x] = p.at(x, y) == BLACK ? '#' : '.';
    return rows;
  };
  const std::string left = "#####.....";
  const std::string right = "....#####.";
  const std::string white = "..........";
  EXPECT_EQ(turned(90), std::vector<std::string>({left, left, left, left, left, left, left, white}));
  EXPECT_EQ(turned(-90),
            std::vector<std::string>({right, right, right, right, right, right, right, white}));
}

}  // namespace
