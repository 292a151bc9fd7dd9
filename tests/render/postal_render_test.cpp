// Postal symbols encoded and painted: the fixed pixel height of each module
// row, checked pixel for pixel against the rows of the worked examples.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/renderer.h"
#include "tests/render/picture.h"

namespace {

// The five rows of a four-state bar text: "0" full, "1" ascender, "2"
// descender, "3" tracker, one bar at every second module.
std::vector<std::string> four_state_rows(const std::string& bars) {
  std::vector<std::string> rows(5, std::string(2 * bars.size() - 1, '0'));
  for (std::size_t k = 0; k < bars.size(); ++k) {
    bool ascender = bars[k] == '0' || bars[k] == '1';
    bool descender = bars[k] == '0' || bars[k] == '2';
    for (int row = 0; row < 5; ++row) {
      bool dark = row == 2 || (row < 2 ? ascender : descender);
      if (dark) rows[row][2 * k] = '1';
    }
  }
  return rows;
}

// The picture of the rows at 2 pixels per module, each row_height pixels
// high, inside the quiet zone and border bands of the record.
Picture expected_picture(const BarcodeSymbol& s, const std::vector<std::string>& rows, int row_height) {
  const int band = 2 * s.border_width;
  const int margin = 2 * (s.border_width + s.white_space_width);
  const int modules = static_cast<int>(rows[0].size());
  Picture p;
  p.width = 2 * modules + 2 * margin;
  p.height = static_cast<int>(rows.size()) * row_height + 2 * band;
  if (row_height == 0) p.height = 100;
  const bool bars = s.output_options == OUTPUT_BIND || s.output_options == OUTPUT_BOX;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      COLORREF color = s.back_color;
      if (y < band || y >= p.height - band) {
        if (bars) color = s.fore_color;
      } else if (x < band || x >= p.width - band) {
        if (s.output_options == OUTPUT_BOX) color = s.fore_color;
      } else if (x >= margin && x < p.width - margin) {
        int height = row_height == 0 ? p.height - 2 * band : row_height;
        if (rows[(y - band) / height][(x - margin) / 2] == '1') color = s.fore_color;
      }
      p.pixels.push_back(color);
    }
  }
  return p;
}

std::string alternate(int modules) {
  std::string row;
  for (int i = 0; i < modules; ++i) row += i % 2 == 0 ? '1' : '0';
  return row;
}

using PostalRender = RenderTest;

TEST_F(PostalRender, FixedRowHeights) {
  const std::string postnet_top = "100000001010000010001000001010000010000010001000100000100010001";
  struct Case {
    const char* what;
    int symbology;
    const char* data;
    int border;
    int options;
    std::vector<std::string> rows;
    int row_height;  // 0: one row over the whole 100-pixel module area
  } cases[] = {
      {"POSTNET", 40, "12345", 0, 0, {postnet_top, alternate(63)}, 10},
      {"PLANET", 83, "", 2, OUTPUT_BIND, {"1000001010101", alternate(13)}, 10},
      {"FIM", 49, "c", 1, OUTPUT_BOX, {"110101011"}, 0},
      {"RM4SCC", 70, "SN34RD1A", 0, 0,
       four_state_rows("1" "0303" "0231" "2310" "2301" "0312" "3012" "3210" "2121" "1221" "0"), 4},
      {"Australia Post", 64, "39987520", 1, OUTPUT_BOX,
       four_state_rows("1301011030302221120200330212131030213"), 4},
      {"reply paid", 66, "39987520", 0, 0, four_state_rows("1311121030302221120200313310303031013"), 4},
      {"OneCode", 85, "01234567094987654321", 3, OUTPUT_BIND,
       four_state_rows("13301332331231133232313321022012020300000313011113200321120302323"), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_symbol(symbol);
    symbol.symbology = c.symbology;
    symbol.border_width = c.border;
    symbol.output_options = c.options;
    std::strcpy(symbol.data_text, c.data);
    Picture p = read_picture(render_symbol(symbol));
    Picture expected = expected_picture(symbol, c.rows, c.row_height);
    ASSERT_EQ(p.width, expected.width);
    ASSERT_EQ(p.height, expected.height);
    Difference d = difference(p, expected);
    EXPECT_EQ(d.count, 0) << "differs in x " << d.left << "-" << d.right << ", y " << d.top << "-" << d.bottom;
  }
}

}  // namespace
