// The whole picture of a Code 16K symbol as the host gets it: the layout the
// dispatcher forces (quiet zone 16, border 2, bind), 16-pixel rows and a
// separator line at the top of each.
#include <gtest/gtest.h>

#include <cstring>

#include "render/renderer.h"
#include "tests/render/picture.h"

namespace {

using Code16KPicture = RenderTest;

// Every pixel worked out from the record's rows.
Picture expected_picture(const BarcodeSymbol& s) {
  const int band = 4, margin = 4 + 32, row_height = 16;
  Picture p;
  p.width = 2 * (70 + 2 * 18);
  p.height = 2 * band + row_height * s.row_count;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      COLORREF color = WHITE;
      bool module_area = x >= margin && x < p.width - margin;
      int offset_y = y - band;
      if (y < band || y >= p.height - band) {
        color = BLACK;
      } else if (module_area && offset_y % row_height < 2) {
        color = BLACK;
      } else if (module_area && s.module_rows[offset_y / row_height][(x - margin) / 2] == '1') {
        color = BLACK;
      }
      p.pixels.push_back(color);
    }
  }
  return p;
}

TEST_F(Code16KPicture, EveryPixel) {
  symbol.symbology = 23;
  symbol.white_space_width = 40;
  symbol.border_width = 0;
  std::strcpy(symbol.data_text, "Code 16K 12345678");
  Picture picture = read_picture(render_symbol(symbol));
  ASSERT_EQ(symbol.row_count, 4);
  ASSERT_EQ(picture.width, 212);
  ASSERT_EQ(picture.height, 8 + 4 * 16);
  Difference d = difference(picture, expected_picture(symbol));
  EXPECT_EQ(d.count, 0) << "from (" << d.left << ", " << d.top << ") to (" << d.right << ", " << d.bottom << ")";
}

}  // namespace
