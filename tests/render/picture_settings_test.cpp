// Module width, bar height and the retail EAN/UPC layout: pictures at other
// module widths are the 1-pixel picture scaled, bars keep their height with
// text and border around them, and retail symbols follow the GS1 drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/dispatch.h"
#include "engine/symbology.h"
#include "render/layout.h"
#include "render/renderer.h"
#include "tests/render/picture.h"

namespace {

using PictureSettings = RenderTest;

// Paints the record and reads the bitmap back; a refused picture (null bitmap) reads as an empty 0
// x 0 Picture.
Picture render(BarcodeSymbol& symbol) {
  HBITMAP bitmap = paint_symbol(symbol);
  return bitmap == nullptr ? Picture{} : read_picture(bitmap);
}

// Nearest-neighbour enlargement: each source pixel becomes a factor x factor block. For example,
// with factor 3, output pixel (7, 4) takes source pixel (2, 1).
Picture scaled(const Picture& p, int factor) {
  Picture out{p.width * factor, p.height * factor, {}};
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(p.at(x / factor, y / factor));
  return out;
}

// True when every pixel in the half-open box [left, right) x [top, bottom) has the colour; an
// empty box is always true.
bool box_is(const Picture& p, int left, int top, int right, int bottom, COLORREF color) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (p.at(x, y) != color) return false;
  return true;
}

// Every length scales with the module width: quiet zone, border bands,
// bars, fixed postal row heights and separators.
TEST_F(PictureSettings, EveryLengthScalesWithTheModuleWidth) {
  struct Case {
    const char* what;
    int symbology;
    const char* data;  // encoded; null: the rows are written as they are
    std::vector<const char*> rows;
    int border;
    int options;
  };
  const Case cases[] = {
      {"Code 128, box", SYMBOLOGY_CODE128, "Scale", {}, 3, OUTPUT_BOX},
      {"Code 39, bind", SYMBOLOGY_CODE39, "AB12", {}, 2, OUTPUT_BIND},
      {"two stacked rows, bind", SYMBOLOGY_CODE128, nullptr, {"11011", "10101"}, 0, OUTPUT_BIND},
      {"Code 16K rows and separators", SYMBOLOGY_CODE16K, nullptr, {"1101", "1011", "1001"}, 2, OUTPUT_BIND},
      {"POSTNET rows", SYMBOLOGY_POSTNET, nullptr, {"10101", "10101", "11111", "00101", "00001"}, 1, OUTPUT_BOX},
      {"four-state rows", SYMBOLOGY_RM4SCC, nullptr, {"101", "101", "111", "001", "001"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilds the record from reset at each module width, so the module width is the only setting
    // that differs between the pictures compared.
    auto picture_at = [&](int module_width) {
      reset_symbol(symbol);
      symbol.symbology = c.symbology;
      if (c.data != nullptr) {
        std::strcpy(symbol.data_text, c.data);
        encode_symbol(symbol, symbol.data_text);
      } else {
        // Rows are appended at row_count, and width takes the length of the last row written.
        for (const char* row : c.rows) {
          std::memcpy(symbol.module_rows[symbol.row_count++], row, std::strlen(row));
          symbol.width = static_cast<int>(std::strlen(row));
        }
      }
      symbol.border_width = c.border;
      symbol.output_options = c.options;
      symbol.module_width = module_width;
      return render(symbol);
    };
    // The 1-pixel picture is the reference. Every other width must equal it enlarged by
    // nearest-neighbour, so any length that fails to scale, such as a separator or a fixed row
    // height, shows as a mismatch.
    Picture one = picture_at(1);
    ASSERT_GT(one.width, 0);
    for (int factor : {2, 3, 4, 7}) EXPECT_EQ(picture_at(factor), scaled(one, factor)) << factor;
  }
}

TEST_F(PictureSettings, ABarHeightKeepsTheBarsWithBorderAndTextAround) {
  // Module width 3: 4 modules plus 2 quiet-zone modules and 1 border module on each side gives 3 x
  // (4 + 6) = 30 pixels wide. The bar height of 10 plus one border band above and below gives 3 x
  // 12 = 36 pixels high.
  set_rows({"1101"});
  symbol.white_space_width = 2;
  symbol.border_width = 1;
  symbol.output_options = OUTPUT_BOX;
  symbol.module_width = 3;
  symbol.height = 10;
  Picture bare = render(symbol);
  ASSERT_EQ(bare.width, 3 * (4 + 2 * 3));
  ASSERT_EQ(bare.height, 3 * (10 + 2));
  // Columns 9 to 14 are the first two modules ("11") after the 9-pixel margin; rows 3 to 32 are
  // the 30 bar pixels between the 3-pixel bands.
  EXPECT_TRUE(box_is(bare, 9, 3, 15, 33, BLACK));

  symbol.char_size = 20;
  std::strcpy(symbol.data_text, "Hg");
  for (int vertical : {DT_TOP, DT_BOTTOM, DT_VCENTER}) {
    SCOPED_TRACE(vertical);
    symbol.text_align = DT_CENTER | vertical;
    Picture p = render(symbol);
    ASSERT_EQ(p.width, bare.width);
    // Top or bottom text adds a band that grows the picture. With DT_VCENTER no band is expected,
    // and only the box bands are checked.
    int text_band = vertical == DT_VCENTER ? 0 : p.height - bare.height;
    EXPECT_GE(text_band, vertical == DT_VCENTER ? 0 : 20);
    // Bars start below the 3-pixel top band, and also below the text band when the text is on top.
    int bars_top = 3 + (vertical == DT_TOP ? text_band : 0);
    // The bars keep their 30 pixels; the box bands stay at the edges.
    EXPECT_TRUE(box_is(p, 0, 0, p.width, 3, BLACK));
    EXPECT_TRUE(box_is(p, 0, p.height - 3, p.width, p.height, BLACK));
    if (vertical == DT_VCENTER) continue;
    EXPECT_TRUE(box_is(p, 9, bars_top, 15, bars_top + 30, BLACK));
    int text_top = vertical == DT_TOP ? 3 : bars_top + 30;
    // Copies the text band between the side box bands, 3 pixels in from each edge, so only text
    // can make it non-white.
    Picture band{p.width - 6, text_band, {}};
    for (int y = text_top; y < text_top + text_band; ++y)
      for (int x = 3; x < p.width - 3; ++x) band.pixels.push_back(p.at(x, y));
    EXPECT_NE(std::count(band.pixels.begin(), band.pixels.end(), WHITE), static_cast<long>(band.pixels.size()))
        << "the text shows in its band";
  }
}

TEST_F(PictureSettings, TurnedPicturesOfEveryWidthAreTheTurnedBitmap) {
  std::strcpy(symbol.data_text, "12-34");
  encode_symbol(symbol, symbol.data_text);
  symbol.char_size = 14;
  symbol.text_align = DT_CENTER | DT_BOTTOM;
  symbol.height = 20;
  symbol.border_width = 2;
  symbol.output_options = OUTPUT_BIND;
  for (int module_width : {1, 3}) {
    SCOPED_TRACE(module_width);
    symbol.module_width = module_width;
    symbol.rotate_angle = 0;
    Picture upright = render(symbol);
    symbol.rotate_angle = 90;
    Picture turned = render(symbol);
    // Turned 90 degrees, upright pixel (x, y) lands at (y + 1, width - 1 - x). The turned picture
    // is 2 pixels larger each way, and those extra columns and rows are not compared.
    ASSERT_EQ(turned.width, upright.height + 2);
    ASSERT_EQ(turned.height, upright.width + 2);
    for (int y = 0; y < upright.height; ++y)
      for (int x = 0; x < upright.width; ++x)
        ASSERT_EQ(turned.at(y + 1, upright.width - 1 - x), upright.at(x, y)) << x << "," << y;
  }
}

// Out-of-range module widths (zero, negative and 101) must give exactly the picture drawn with the
// reset record's module width.
TEST_F(PictureSettings, ModuleWidthsOutOfRangeDrawAtTwoPixels) {
  set_rows({"1101"});
  Picture two = render(symbol);
  for (int module_width : {0, -3, 101}) {
    symbol.module_width = module_width;
    EXPECT_EQ(render(symbol), two) << module_width;
  }
}

TEST_F(PictureSettings, PicturesBeyondTheSizeLimitAfterScalingAreRefused) {
  symbol.symbology = SYMBOLOGY_CODE128;
  std::strcpy(symbol.data_text, "A picture that grows");
  encode_symbol(symbol, symbol.data_text);
  // Module width 100 with bar height 32000 pushes the scaled picture past the size limit, so
  // painting returns null and sets the error text.
  symbol.module_width = 100;
  symbol.height = 32000;
  EXPECT_EQ(paint_symbol(symbol), nullptr);
  EXPECT_STREQ(symbol.error_text, "error: image size out of range");
}

// The retail layout, read from the drawing: bars, digit boxes and where
// each stands against the modules.
struct RetailCase {
  const char* what;
  int symbology;
  const char* data;
  std::vector<std::pair<int, int>> long_bars;  // modules whose bars descend
  const char* below;                           // digits under the bars, left to right
  char leading;                                // digit in the left quiet zone, or 0
  char trailing;                               // digit in the right quiet zone, or 0
  const char* above;                           // add-on digits
};

// Combines RenderTest's shared record with a RetailCase parameter, so each retail case runs as its
// own test.
class RetailLayout : public RenderTest, public ::testing::WithParamInterface<RetailCase> {};

TEST_P(RetailLayout, FollowsTheGs1Drawing) {
  const RetailCase& c = GetParam();
  symbol.symbology = c.symbology;
  std::strcpy(symbol.data_text, c.data);
  encode_symbol(symbol, symbol.data_text);
  symbol.char_size = 16;
  symbol.retail_layout = true;
  // long long matches the drawing's coordinate type, which std::max and the comparisons with bar
  // edges need.
  const long long module = 3;
  symbol.module_width = static_cast<int>(module);
  Drawing drawing;
  ASSERT_TRUE(lay_out_symbol(symbol, drawing));
  // The left quiet zone in pixels; module indices are counted from where it ends.
  const long long margin = module * symbol.white_space_width;

  // Bars: all begin at the top but add-on bars; guard bars end 5 modules
  // below the others.
  long long top = 0;
  long long short_bottom = 0;
  for (const FilledRect& bar : drawing.rects) {
    short_bottom = std::max(short_bottom, bar.bottom);
  }
  // The lowest bar bottom is where the guard bars end; the other bars end 5 modules higher, which
  // is 15 pixels at module width 3.
  short_bottom -= 5 * module;
  std::string addon_bars;
  for (const FilledRect& bar : drawing.rects) {
    // Module index of the bar's left edge. For example, left 33 with a margin of 30 is module 1.
    long long first = (bar.left - margin) / module;
    bool descends = std::any_of(c.long_bars.begin(), c.long_bars.end(),
                                [&](auto span) { return first >= span.first && first < span.second; });
    // Add-on bars start after the 95 main modules and a 9-module gap. UPC-E's main part is 44
    // modules shorter, so its add-on starts at module 60.
    bool in_addon = *c.above != '\0' && first >= 95 + 9 - (c.symbology == SYMBOLOGY_UPCE ? 44 : 0);
    if (in_addon) {
      // Add-on bars start lower than the main bars, leaving room for their digits at the top.
      EXPECT_GT(bar.top, top) << "add-on bar at module " << first;
      EXPECT_EQ(bar.bottom, short_bottom + 5 * module);
      continue;
    }
    EXPECT_EQ(bar.top, top) << first;
    EXPECT_EQ(bar.bottom, descends ? short_bottom + 5 * module : short_bottom) << "bar at module " << first;
  }

  // Digits: under the bars each centred on its 7 modules, in the quiet
  // zones right and left of the guards, add-on digits above their bars.
  std::string below, above;
  char leading = 0, trailing = 0;
  long long previous_right = 0;
  // Each run holds one digit. A box top of 0 marks an add-on digit. Below the bars, a box left of
  // the margin is the leading digit. A left-aligned format, or one with no horizontal flag, marks
  // the trailing digit, and the rest are digits under the bars.
  for (const TextRun& run : drawing.texts) {
    ASSERT_EQ(run.text.size(), 1u);
    long long left = run.box.left - margin;
    if (run.box.top == top) {
      above += run.text;
      // Add-on digits must end no lower than the smallest bar bottom, so they stay above the
      // add-on bars.
      EXPECT_LE(run.box.bottom, std::min_element(drawing.rects.begin(), drawing.rects.end(),
                                                 [](auto& a, auto& b) { return a.bottom < b.bottom; })
                                    ->bottom);
      continue;
    }
    EXPECT_GT(run.box.top, short_bottom) << "below the bars";
    if (left < 0) {
      leading = run.text[0];
      EXPECT_TRUE(run.format & DT_RIGHT);
      EXPECT_LE(run.box.right, margin);
    } else if (run.format & DT_LEFT || (run.format & (DT_CENTER | DT_RIGHT)) == 0) {
      trailing = run.text[0];
      // The trailing digit must start right of the last digit placed under the bars.
      EXPECT_GE(run.box.left, previous_right);
    } else {
      below += run.text;
      // Centring on 7 modules is checked as a box exactly 7 modules wide that starts on a module
      // edge.
      EXPECT_EQ(run.box.right - run.box.left, 7 * module);
      EXPECT_EQ(left % module, 0);
      EXPECT_GE(run.box.left, previous_right) << "digits stand side by side";
      previous_right = run.box.right;
    }
  }
  EXPECT_EQ(below, c.below);
  EXPECT_EQ(leading, c.leading);
  EXPECT_EQ(trailing, c.trailing);
  EXPECT_EQ(above, c.above);
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, RetailLayout,
    ::testing::Values(
        RetailCase{"EAN-13", SYMBOLOGY_EAN, "400638133393", {{0, 3}, {45, 50}, {92, 95}}, "006381333931", '4', 0, ""},
        RetailCase{"EAN-13 with EAN-5", SYMBOLOGY_EAN, "400638133393+51234", {{0, 3}, {45, 50}, {92, 95}},
                   "006381333931", '4', 0, "51234"},
        RetailCase{"ISBN with EAN-2", SYMBOLOGY_ISBN, "9780306406157+12", {{0, 3}, {45, 50}, {92, 95}},
                   "780306406157", '9', 0, "12"},
        RetailCase{"EAN-8", SYMBOLOGY_EAN, "9638507", {{0, 3}, {31, 36}, {64, 67}}, "96385074", 0, 0, ""},
        RetailCase{"UPC-A", SYMBOLOGY_UPCA, "03600029145", {{0, 10}, {45, 50}, {85, 95}}, "3600029145", '0', '2',
                   ""},
        RetailCase{"UPC-E", SYMBOLOGY_UPCE, "123456", {{0, 3}, {45, 51}}, "123456", '0', '5', ""}),
    [](const ::testing::TestParamInfo<RetailCase>& info) {
      // Test names keep the letters and digits of the case title and turn every other character
      // into an underscore; "EAN-13 with EAN-5" becomes EAN_13_with_EAN_5.
      std::string name;
      for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// For each pair, switching retail_layout on must leave the picture unchanged; the wide border and
// bottom text would make any change in layout visible.
TEST_F(PictureSettings, OtherSymbologiesAndAddOnsAloneIgnoreTheRetailLayout) {
  for (auto [symbology, data] : {std::pair{SYMBOLOGY_CODE128, "12345"}, std::pair{SYMBOLOGY_EAN, "12345"}}) {
    SCOPED_TRACE(data);
    reset_symbol(symbol);
    symbol.symbology = symbology;
    std::strcpy(symbol.data_text, data);
    encode_symbol(symbol, symbol.data_text);
    symbol.char_size = 14;
    symbol.text_align = DT_CENTER | DT_BOTTOM;
    symbol.border_width = 10;
    Picture plain = render(symbol);
    symbol.retail_layout = true;
    EXPECT_EQ(render(symbol), plain);
  }
}

}  // namespace
