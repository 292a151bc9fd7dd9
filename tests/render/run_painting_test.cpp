// The renderer paints rectangles of one colour; a reference painter kept
// here sets every pixel on its own, as the renderer once did. Both must give
// the same picture, pixel for pixel, for every kind of layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/symbology.h"
#include "render/renderer.h"
#include "render/rotation.h"
#include "tests/render/picture.h"

namespace {

// ---- the reference: one SetPixel per pixel --------------------------------

struct ReferenceGeometry {
  // All sizes are long long so that border and quiet zone products at 32-bit extremes cannot
  // overflow. band is the frame thickness in pixels, and margin is the left pixel of the module
  // area, frame and quiet zone together.
  long long width, height, band, margin, row_height;
  bool separators;
};

// Only the exact option values count: options 1 or 6 give no frame at all.
bool bind_or_box(const BarcodeSymbol& s) { return s.output_options == OUTPUT_BIND || s.output_options == OUTPUT_BOX; }

// Module rows of these symbologies have a fixed height in pixels.
int fixed_row_height(int symbology) {
  switch (symbology) {
    case SYMBOLOGY_CODE16K: return 16;
    case SYMBOLOGY_POSTNET: case SYMBOLOGY_PLANET: return 10;
    case 55: case 56: return 6;
    case 58: case 71: return 2;
    case SYMBOLOGY_AUSPOST: case SYMBOLOGY_AUSPOST_REPLY: case SYMBOLOGY_AUSPOST_ROUTING:
    case SYMBOLOGY_AUSPOST_REDIRECT: case SYMBOLOGY_RM4SCC: case 84: case SYMBOLOGY_ONECODE: return 4;
    // 0 means the row height comes from the record's height, shared among the rows.
    default: return 0;
  }
}

ReferenceGeometry reference_geometry(const BarcodeSymbol& s) {
  ReferenceGeometry g{};
  // The frame is 2 pixels a border module on every side, and each module is 2 pixels wide, as in
  // the margin and width below.
  g.band = 2LL * s.border_width;
  g.margin = 2LL * (s.border_width + static_cast<long long>(s.white_space_width));
  g.width = 2LL * (s.width + 2LL * (s.border_width + static_cast<long long>(s.white_space_width)));
  if (int fixed = fixed_row_height(s.symbology)) {
    // Fixed rows stack below 2 bands of 2 * border pixels each. For example, Code 16K with border
    // 2 and five rows gives 8 + 5 * 16 = 88 pixels, with separators whatever the options.
    g.height = 4LL * s.border_width + static_cast<long long>(fixed) * s.row_count;
    g.separators = s.symbology == SYMBOLOGY_CODE16K;
  } else {
    // A height of 0 gives 100 pixels; otherwise the height and both borders are doubled into
    // pixels.
    g.height = s.height == 0 ? 100 : 2LL * (s.height + 2LL * s.border_width);
    g.separators = s.row_count > 1 && bind_or_box(s);
  }
  // Integer division leaves the remainder below the last row. A border over half the height makes
  // the area negative, and no rows gives 0; both paint only background.
  g.row_height = s.row_count > 0 ? (g.height - 4LL * s.border_width) / s.row_count : 0;
  // With no positive row height, separator lines would divide by zero or fill the area, so they
  // are turned off.
  if (g.row_height <= 0) g.separators = false;
  return g;
}

COLORREF reference_pixel(const BarcodeSymbol& s, const ReferenceGeometry& g, long long x, long long y) {
  // The top and bottom bands are tested first, so they also own the corners.
  if (y < g.band || y >= g.height - g.band) return bind_or_box(s) ? s.fore_color : s.back_color;
  if (x < g.band || x >= g.width - g.band) return s.output_options == OUTPUT_BOX ? s.fore_color : s.back_color;
  if (x < g.margin || x >= g.width - g.margin) return s.back_color;
  if (g.row_height <= 0) return s.back_color;
  long long offset_y = y - g.band;
  // Each row's first 2 pixel rows, counted from the top band, are a separator line in the
  // foreground colour.
  if (g.separators && offset_y % g.row_height < 2) return s.fore_color;
  long long row = offset_y / g.row_height;
  long long column = (x - g.margin) / 2;
  // Rows in the remainder below the last row, and columns past the width, are background; the
  // limits also keep indexes inside module_rows.
  bool dark = row < std::min(s.row_count, MAX_ROWS) && column < std::min(s.width, MAX_MODULES) &&
              s.module_rows[row][column] == '1';
  return dark ? s.fore_color : s.back_color;
}

void reference_text(HDC context, const BarcodeSymbol& s, const ReferenceGeometry& g) {
  LOGFONTA font{};
  // The context's current font is copied, and only weight, style, height and face are replaced.
  GetObjectA(GetCurrentObject(context, OBJ_FONT), sizeof font, &font);
  font.lfWeight = FW_NORMAL;
  font.lfItalic = 0;
  font.lfUnderline = 0;
  font.lfHeight = s.char_size;
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  // An empty font name falls back to "arial"; snprintf keeps the name terminated within
  // LF_FACESIZE.
  std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", s.font_name[0] == '\0' ? "arial" : s.font_name);
  HFONT created = CreateFontIndirectA(&font);
  HFONT previous = SelectObject(context, created);
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, s.fore_color);
  SIZE extent{};
  GetTextExtentPoint32A(context, s.data_text, static_cast<int>(std::strlen(s.data_text)), &extent);
  // The rectangle reaches one text height beyond the inner edges of the top and bottom bands. A
  // top-aligned line ends at the top band's inner edge, and a bottom-aligned line starts at the
  // bottom band's inner edge.
  RECT rect{static_cast<LONG>(g.band), static_cast<LONG>(g.band - extent.cy), static_cast<LONG>(g.width - g.band),
            static_cast<LONG>(g.height - g.band + extent.cy)};
  // Only data_text is measured for the rectangle, but prefix and suffix are drawn around it.
  std::string text = std::string(s.prefix) + s.data_text + s.suffix;
  // DT_SINGLELINE is needed for DT_VCENTER and DT_BOTTOM to take effect.
  DrawTextA(context, text.c_str(), -1, &rect, static_cast<UINT>(s.text_align) | DT_SINGLELINE);
  // The previous font goes back into the context before the created one is deleted, so the context
  // never holds a deleted font.
  SelectObject(context, previous);
  DeleteObject(created);
}

// The picture of the record as painted pixel by pixel; the caller releases
// the bitmap.
HBITMAP reference_picture(const BarcodeSymbol& s) {
  ReferenceGeometry g = reference_geometry(s);
  HDC screen = GetDC(nullptr);
  HDC context = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, static_cast<int>(g.width), static_cast<int>(g.height));
  HBITMAP stock = SelectObject(context, bitmap);
  FloodFill(context, 2, 2, 0x00FFFFFF);
  for (long long y = 0; y < g.height; ++y)
    for (long long x = 0; x < g.width; ++x)
      SetPixel(context, static_cast<int>(x), static_cast<int>(y), reference_pixel(s, g, x, y));
  // Text is drawn only for a nonzero character size, before any rotation, so it turns with the
  // bars.
  if (s.char_size != 0) reference_text(context, s, g);
  HBITMAP finished = bitmap;
  // In C++ -360 % 360 is 0, so every whole number of turns skips rotation.
  if (s.rotate_angle % 360 != 0) {
    finished = rotate_bitmap(context, static_cast<int>(g.width), static_cast<int>(g.height), s.rotate_angle);
  }
  // The stock bitmap is selected back first, so the unrotated bitmap is no longer in the context
  // when it is deleted.
  SelectObject(context, stock);
  if (finished != bitmap) DeleteObject(bitmap);
  DeleteDC(context);
  ReleaseDC(nullptr, screen);
  return finished;
}

// ---- the table ------------------------------------------------------------

struct Layout {
  const char* name;
  int symbology;
  const char* data;
  int border;
  int quiet_zone;
  int options;
  int rotation;
  int char_size;
  int align;
  COLORREF fore;
  COLORREF back;
};

constexpr COLORREF INK = RGB(20, 40, 160);
constexpr COLORREF PAPER = RGB(250, 240, 200);
constexpr int CODE11 = SYMBOLOGY_CODE11;
constexpr int CODE128 = SYMBOLOGY_CODE128;

// Each layout fills one record for render_symbol; the empty data of "failed encoding" checks the
// frame of a record without rows.
const Layout layouts[] = {
    {"defaults", CODE11, "123", 0, 20, 0, 0, 0, 0, BLACK, WHITE},
    {"code 128", CODE128, "TRESSLIN-0123456789X", 0, 20, 0, 0, 0, 0, BLACK, WHITE},
    {"option 1 with border", CODE128, "abc", 5, 10, 1, 0, 0, 0, BLACK, WHITE},
    {"bind", CODE128, "abc", 5, 10, OUTPUT_BIND, 0, 0, 0, BLACK, WHITE},
    {"box", CODE128, "abc", 5, 10, OUTPUT_BOX, 0, 0, 0, BLACK, WHITE},
    {"option 6", CODE128, "abc", 5, 10, 6, 0, 0, 0, BLACK, WHITE},
    {"box without quiet zone", CODE128, "abc", 3, 0, OUTPUT_BOX, 0, 0, 0, INK, PAPER},
    {"colours", CODE128, "Colour 42", 4, 6, OUTPUT_BOX, 0, 0, 0, INK, PAPER},
    {"same colours", CODE128, "abc", 2, 3, OUTPUT_BOX, 0, 0, 0, INK, INK},
    {"turned 90", CODE128, "abc", 2, 5, OUTPUT_BIND, 90, 0, 0, INK, PAPER},
    {"turned 30", CODE128, "abc", 2, 5, OUTPUT_BOX, 30, 0, 0, BLACK, WHITE},
    {"turned -45", CODE128, "abc", 0, 5, 0, -45, 0, 0, INK, PAPER},
    {"text bottom", CODE128, "text below", 10, 10, 0, 0, 14, DT_CENTER | DT_BOTTOM, BLACK, WHITE},
    {"text top", CODE128, "text above", 10, 10, OUTPUT_BOX, 0, 14, DT_LEFT | DT_TOP, INK, PAPER},
    {"text centre", CODE128, "over bars", 0, 10, 0, 0, 20, DT_CENTER | DT_VCENTER, INK, PAPER},
    {"text turned 90", CODE128, "turned", 10, 10, 0, 90, 14, DT_RIGHT | DT_BOTTOM, BLACK, WHITE},
    {"huge quiet zone", CODE128, "abc", 1, 3000, OUTPUT_BOX, 0, 0, 0, BLACK, WHITE},
    {"huge quiet zone turned", CODE128, "abc", 0, 400, 0, 30, 0, 0, INK, PAPER},
    {"failed encoding", CODE128, "", 2, 4, OUTPUT_BOX, 0, 0, 0, BLACK, WHITE},
};

using RunPainting = RenderTest;

void expect_same_picture(HBITMAP painted, const BarcodeSymbol& s) {
  ASSERT_NE(painted, nullptr);
  // The reference is built after painting, from the same record, so it uses the width and rows
  // that encoding left there.
  HBITMAP reference = reference_picture(s);
  Picture expected = read_picture(reference);
  Picture actual = read_picture(painted);
  DeleteObject(reference);
  ASSERT_EQ(actual.width, expected.width);
  ASSERT_EQ(actual.height, expected.height);
  Difference d = difference(actual, expected);
  // On a mismatch, the count and the bounding box of the differing pixels show where the two
  // painters part.
  EXPECT_EQ(d.count, 0) << "differing pixels in " << d.left << "," << d.top << " .. " << d.right << "," << d.bottom;
}

TEST_F(RunPainting, EveryLayoutMatchesThePixelByPixelPicture) {
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    reset_symbol(symbol);
    symbol.symbology = layout.symbology;
    std::strcpy(symbol.data_text, layout.data);
    symbol.border_width = layout.border;
    symbol.white_space_width = layout.quiet_zone;
    symbol.output_options = layout.options;
    symbol.rotate_angle = layout.rotation;
    symbol.char_size = layout.char_size;
    symbol.text_align = layout.align;
    symbol.fore_color = layout.fore;
    symbol.back_color = layout.back;
    // render_symbol encodes data_text and then paints, so each layout also passes through the
    // encoder.
    HBITMAP painted = render_symbol(symbol);
    expect_same_picture(painted, symbol);
  }
}

// Rows written directly: stacked rows in the 100-pixel group with separator
// lines, a remainder below the last row, rows too many for the height, and
// a border too large for any row.
TEST_F(RunPainting, StackedRowsMatchThePixelByPixelPicture) {
  struct Case {
    const char* name;
    int symbology;
    int rows;
    int border;
    int options;
  };
  const Case cases[] = {{"two rows bound", CODE128, 2, 0, OUTPUT_BIND},
                        {"three rows boxed, remainder", CODE128, 3, 0, OUTPUT_BOX},
                        {"eight rows, no separators", CODE128, 8, 1, 0},
                        {"rows taller than the area", CODE128, 8, 24, OUTPUT_BIND},
                        {"border over half the height", CODE128, 2, 30, OUTPUT_BOX},
                        {"16-pixel rows with separators", SYMBOLOGY_CODE16K, 5, 2, OUTPUT_BIND},
                        {"4-pixel postal rows", SYMBOLOGY_RM4SCC, 5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset_symbol(symbol);
    symbol.symbology = c.symbology;
    symbol.row_count = c.rows;
    symbol.width = 37;
    // Two of every five modules are dark, shifted by three modules per row, so neighbouring rows
    // differ and a wrong row index shows.
    for (int r = 0; r < c.rows; ++r)
      for (int m = 0; m < symbol.width; ++m) symbol.module_rows[r][m] = (m * 7 + r * 3) % 5 < 2 ? '1' : '0';
    symbol.border_width = c.border;
    symbol.white_space_width = 4;
    symbol.output_options = c.options;
    symbol.fore_color = INK;
    symbol.back_color = PAPER;
    expect_same_picture(paint_symbol(symbol), symbol);
  }
}

}  // namespace
