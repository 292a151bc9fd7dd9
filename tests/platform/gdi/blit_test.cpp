// Blits and DIB transfers: raster operations, stretching, mirroring, the
// colour rules between monochrome and colour bitmaps, clip regions, and
// rows handed over as DIBs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/gdi/canvas.h"

namespace {

constexpr COLORREF WHITE = 0x00FFFFFF;
constexpr COLORREF BLACK = 0x00000000;

// One colour per pixel, from a picture of letters: each letter is a colour.
COLORREF letter_color(char letter) {
  switch (letter) {
    case 'r': return RGB(255, 0, 0);
    case 'g': return RGB(0, 255, 0);
    case 'b': return RGB(0, 0, 255);
    case 'k': return BLACK;
    case 'y': return RGB(255, 255, 0);
    case 'c': return RGB(0, 255, 255);
    case 'm': return RGB(255, 0, 255);
    default: return WHITE;
  }
}

char color_letter(COLORREF color) {
  for (char letter : std::string("rgbkycm")) {
    if (letter_color(letter) == color) return letter;
  }
  return color == WHITE ? '.' : '?';
}

void paint(const Canvas& canvas, const std::vector<std::string>& rows) {
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) SetPixel(canvas.context(), x, y, letter_color(rows[y][x]));
  }
}

std::string picture(HDC context, int width, int height) {
  std::string rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows += color_letter(GetPixel(context, x, y));
    rows += '\n';
  }
  return rows;
}

TEST(Blits, EveryRasterOperationCombinesSourceDestinationAndBrush) {
  const COLORREF source = RGB(0xF0, 0x0F, 0x55);
  const COLORREF destination = RGB(0xCC, 0x33, 0xAA);
  const COLORREF brush = WHITE;  // the context's brush
  struct Case {
    const char* name;
    DWORD op;
    COLORREF expected;
  };
  const Case cases[] = {
      {"SRCCOPY", SRCCOPY, source},
      {"SRCAND", SRCAND, source & destination},
      {"SRCPAINT", SRCPAINT, source | destination},
      {"SRCINVERT", SRCINVERT, source ^ destination},
      {"SRCERASE", SRCERASE, source & ~destination & WHITE},
      {"NOTSRCCOPY", NOTSRCCOPY, ~source & WHITE},
      {"NOTSRCERASE", NOTSRCERASE, ~(source | destination) & WHITE},
      {"MERGECOPY", MERGECOPY, source & brush},
      {"MERGEPAINT", MERGEPAINT, (~source | destination) & WHITE},
      {"PATCOPY", PATCOPY, brush},
      {"PATINVERT", PATINVERT, brush ^ destination},
      {"DSTINVERT", DSTINVERT, ~destination & WHITE},
      {"BLACKNESS", BLACKNESS, BLACK},
      {"WHITENESS", WHITENESS, WHITE},
  };
  Canvas from(1, 1);
  Canvas to(1, 1);
  SetPixel(from.context(), 0, 0, source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPixel(to.context(), 0, 0, destination);
    EXPECT_TRUE(BitBlt(to.context(), 0, 0, 1, 1, from.context(), 0, 0, c.op));
    EXPECT_EQ(GetPixel(to.context(), 0, 0), c.expected);
  }
  // An operation that reads no source needs no source context.
  EXPECT_TRUE(BitBlt(to.context(), 0, 0, 1, 1, nullptr, 0, 0, BLACKNESS));
  EXPECT_EQ(GetPixel(to.context(), 0, 0), BLACK);
  EXPECT_FALSE(BitBlt(to.context(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
  EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, from.context(), 0, 0, SRCCOPY));
}

TEST(Blits, StretchRepeatsDropsAndMirrors) {
  Canvas source(4, 2);
  paint(source, {"rgby", "bkcm"});
  struct Case {
    const char* name;
    int x, y, width, height;
    int source_x, source_y, source_width, source_height;
    const char* rows;  // the 6 x 4 target, white before
  };
  const Case cases[] = {
      {"by two", 0, 0, 4, 4, 0, 0, 2, 2, "rrgg..\nrrgg..\nbbkk..\nbbkk..\n"},
      {"by a half", 1, 1, 2, 1, 0, 0, 4, 2, "......\n.rb...\n......\n......\n"},
      {"mirrored across", 4, 0, -4, 1, 0, 0, 4, 1, "ybgr..\n......\n......\n......\n"},
      {"mirrored upside down", 0, 2, 4, -2, 0, 0, 4, 2, "bkcm..\nrgby..\n......\n......\n"},
      {"partly outside the source", 0, 0, 3, 1, 2, 0, 3, 1, "by....\n......\n......\n......\n"},
      {"partly outside the target", 4, 3, 4, 2, 0, 0, 4, 2, "......\n......\n......\n....rg\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas target(6, 4);
    EXPECT_TRUE(StretchBlt(target.context(), c.x, c.y, c.width, c.height, source.context(), c.source_x, c.source_y,
                           c.source_width, c.source_height, SRCCOPY));
    EXPECT_EQ(picture(target.context(), 6, 4), c.rows);
  }
}

TEST(Blits, OverlappingBoxesOfOneBitmapCopyThePictureAsItWas) {
  Canvas canvas(4, 2);
  paint(canvas, {"rgby", "bkcm"});
  EXPECT_TRUE(BitBlt(canvas.context(), 1, 0, 3, 2, canvas.context(), 0, 0, SRCCOPY));
  EXPECT_EQ(picture(canvas.context(), 4, 2), "rrgb\nbbkc\n");
  EXPECT_TRUE(BitBlt(canvas.context(), 0, 0, 4, 1, canvas.context(), 0, 1, SRCCOPY));
  EXPECT_EQ(picture(canvas.context(), 4, 2), "bbkc\nbbkc\n");
  // Downwards over its own source, and row copies that double a band.
  Canvas tall(4, 3);
  paint(tall, {"rgby", "bkcm", "yyyy"});
  EXPECT_TRUE(BitBlt(tall.context(), 0, 1, 4, 2, tall.context(), 0, 0, SRCCOPY));
  EXPECT_EQ(picture(tall.context(), 4, 3), "rgby\nrgby\nbkcm\n");
  EXPECT_TRUE(BitBlt(tall.context(), 1, 2, 3, 1, tall.context(), 0, 0, SRCCOPY));
  EXPECT_EQ(picture(tall.context(), 4, 3), "rgby\nrgby\nbrgb\n");
}

// Whole rows copied within one bitmap, then changed one at a time by every
// kind of write: each row keeps the pixels it was given.
TEST(Blits, RowsCopiedWholeKeepTheirPixelsWhenEitherChanges) {
  Canvas canvas(3, 6);
  HDC dc = canvas.context();
  paint(canvas, {"rgb"});
  for (int done = 1; done < 6; done *= 2) EXPECT_TRUE(BitBlt(dc, 0, done, 3, std::min(done, 6 - done), dc, 0, 0, SRCCOPY));
  EXPECT_EQ(picture(dc, 3, 6), "rgb\nrgb\nrgb\nrgb\nrgb\nrgb\n");
  SetPixel(dc, 1, 0, BLACK);  // the row the others were copied from
  SetPixel(dc, 0, 3, letter_color('y'));
  EXPECT_EQ(picture(dc, 3, 6), "rkb\nrgb\nrgb\nygb\nrgb\nrgb\n");
  EXPECT_TRUE(BitBlt(dc, 0, 5, 3, 1, dc, 0, 3, SRCCOPY));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 3, 1, dc, 0, 2, SRCCOPY));
  RECT whole_row{0, 1, 3, 2};
  HBRUSH cyan = CreateSolidBrush(letter_color('c'));
  FillRect(dc, &whole_row, cyan);
  DeleteObject(cyan);
  SetPixel(dc, 2, 2, letter_color('m'));
  SetPixel(dc, 1, 5, BLACK);
  EXPECT_EQ(picture(dc, 3, 6), "rgb\nccc\nrgm\nygb\nrgb\nykb\n");
  // A copy onto the row it was copied from, and a row copied from a copy.
  EXPECT_TRUE(BitBlt(dc, 0, 4, 3, 1, dc, 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dc, 0, 0, 3, 1, dc, 0, 4, SRCCOPY));
  EXPECT_TRUE(BitBlt(dc, 0, 1, 3, 1, dc, 0, 4, SRCCOPY));
  SetPixel(dc, 0, 4, BLACK);
  EXPECT_EQ(picture(dc, 3, 6), "rgb\nrgb\nrgm\nygb\nkgb\nykb\n");
}

// A bitmap made in the memory a released one of its size leaves is black
// everywhere, including rows copied before they were ever painted.
TEST(Blits, ABitmapInReusedMemoryReadsBlackUntilPainted) {
  { Canvas painted(3, 4); }
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 4);
  HBITMAP previous = SelectObject(dc, bitmap);
  EXPECT_TRUE(BitBlt(dc, 0, 2, 3, 1, dc, 0, 1, SRCCOPY));
  SetPixel(dc, 1, 0, letter_color('r'));
  EXPECT_TRUE(BitBlt(dc, 0, 3, 3, 1, dc, 0, 0, SRCCOPY));
  SetPixel(dc, 0, 2, letter_color('g'));
  EXPECT_EQ(picture(dc, 3, 4), "krk\nkkk\ngkk\nkrk\n");
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST(Blits, MonochromeMasksFollowTheContextColours) {
  Canvas colour(3, 1);
  paint(colour, {"rgr"});
  HDC mask_context = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  HBITMAP previous = SelectObject(mask_context, mask);

  // Colour to monochrome: the source's background colour becomes white.
  SetBkColor(colour.context(), RGB(255, 0, 0));
  EXPECT_TRUE(BitBlt(mask_context, 0, 0, 3, 1, colour.context(), 0, 0, SRCCOPY));
  EXPECT_EQ(picture(mask_context, 3, 1), ".k.\n");

  // Monochrome to colour: black takes the target's text colour, white its
  // background colour.
  Canvas target(3, 1);
  SetTextColor(target.context(), RGB(0, 0, 255));
  SetBkColor(target.context(), RGB(0, 255, 255));
  EXPECT_TRUE(BitBlt(target.context(), 0, 0, 3, 1, mask_context, 0, 0, SRCCOPY));
  EXPECT_EQ(picture(target.context(), 3, 1), "cbc\n");

  SelectObject(mask_context, previous);
  DeleteObject(mask);
  DeleteDC(mask_context);
}

TEST(Clipping, RegionsNarrowAndWidenWhatBlitsReach) {
  Canvas source(6, 4);
  paint(source, {"kkkkkk", "kkkkkk", "kkkkkk", "kkkkkk"});
  Canvas target(6, 4);
  RECT box{};
  EXPECT_EQ(GetClipBox(target.context(), &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);

  // Two rectangles: columns 0-1 of rows 0-1, and columns 3-5 of rows 2-3.
  const RECT first{0, 0, 2, 2};
  const RECT second{3, 2, 6, 4};
  HRGN one = CreateRectRgnIndirect(&first);
  HRGN other = CreateRectRgnIndirect(&second);
  EXPECT_EQ(ExtSelectClipRgn(target.context(), one, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(ExtSelectClipRgn(target.context(), other, RGN_OR), COMPLEXREGION);
  EXPECT_EQ(GetClipBox(target.context(), &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 6);
  EXPECT_EQ(box.bottom, 4);
  const RECT gap{2, 0, 6, 2};
  const RECT corner{5, 3, 9, 9};
  EXPECT_FALSE(RectVisible(target.context(), &gap));
  EXPECT_TRUE(RectVisible(target.context(), &corner));

  EXPECT_TRUE(BitBlt(target.context(), 0, 0, 6, 4, source.context(), 0, 0, SRCCOPY));
  EXPECT_EQ(picture(target.context(), 6, 4), "kk....\nkk....\n...kkk\n...kkk\n");

  // The context keeps its own copy: deleting the regions changes nothing;
  // a null region with RGN_COPY removes the clipping.
  EXPECT_TRUE(DeleteObject(one));
  EXPECT_TRUE(DeleteObject(other));
  EXPECT_EQ(ExtSelectClipRgn(target.context(), nullptr, RGN_AND), RGN_ERROR);
  EXPECT_EQ(ExtSelectClipRgn(target.context(), nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(RectVisible(target.context(), &gap));

  // The screen shows nothing.
  EXPECT_EQ(GetClipBox(target.screen(), &box), NULLREGION);
  EXPECT_EQ(box.right, 0);
  EXPECT_FALSE(RectVisible(target.screen(), &first));
  EXPECT_EQ(GetClipBox(nullptr, &box), RGN_ERROR);
  EXPECT_EQ(GetClipBox(target.context(), nullptr), RGN_ERROR);
}

// A bottom-up 24-bit DIB of 3 x 2 pixels: "rgb" over "kyc".
struct SmallDib {
  BITMAPINFO info{};
  BYTE rows[2][12] = {
      {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0},    // bottom row: k y c
      {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0},      // top row: r g b
  };
  SmallDib() { info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0}; }
};

TEST(DibTransfers, RowsFromMemoryLandUprightAtTheirPlace) {
  SmallDib dib;
  Canvas target(5, 4);
  EXPECT_EQ(SetDIBitsToDevice(target.context(), 1, 1, 3, 2, 0, 0, 0, 2, dib.rows, &dib.info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(picture(target.context(), 5, 4), ".....\n.rgb.\n.kyc.\n.....\n");

  // A band of one row, the DIB's top one (row 1 from the bottom).
  Canvas band(3, 2);
  EXPECT_EQ(SetDIBitsToDevice(band.context(), 0, 0, 3, 2, 0, 0, 1, 1, dib.rows[1], &dib.info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(picture(band.context(), 3, 2), "rgb\n...\n");

  Canvas stretched(6, 4);
  EXPECT_EQ(StretchDIBits(stretched.context(), 0, 0, 6, 4, 0, 0, 3, 2, dib.rows, &dib.info, DIB_RGB_COLORS,
                          SRCCOPY),
            2);
  EXPECT_EQ(picture(stretched.context(), 6, 4), "rrggbb\nrrggbb\nkkyycc\nkkyycc\n");
  // A source box counts rows from the bottom of a bottom-up DIB.
  Canvas bottom(3, 1);
  StretchDIBits(bottom.context(), 0, 0, 2, 1, 1, 0, 2, 1, dib.rows, &dib.info, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(picture(bottom.context(), 3, 1), "yc.\n");

  // A top-down DIB of the same rows shows them the other way up.
  dib.info.bmiHeader.biHeight = -2;
  Canvas top_down(3, 2);
  SetDIBitsToDevice(top_down.context(), 0, 0, 3, 2, 0, 0, 0, 2, dib.rows, &dib.info, DIB_RGB_COLORS);
  EXPECT_EQ(picture(top_down.context(), 3, 2), "kyc\nrgb\n");
}

TEST(DibTransfers, IndexedRowsAndRefusals) {
  struct {
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    RGBQUAD colors[2] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // red, blue
  } indexed;
  const auto* info = reinterpret_cast<const BITMAPINFO*>(&indexed);
  const BYTE row[4] = {0, 1, 1, 0};
  Canvas target(4, 1);
  EXPECT_EQ(SetDIBitsToDevice(target.context(), 0, 0, 4, 1, 0, 0, 0, 1, row, info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(picture(target.context(), 4, 1), "rbbr\n");

  EXPECT_EQ(SetDIBitsToDevice(target.context(), 0, 0, 4, 1, 0, 0, 0, 1, nullptr, info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(target.context(), 0, 0, 4, 1, 0, 0, 0, 1, row, nullptr, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(target.context(), 0, 0, 4, 1, 0, 0, 0, 1, row, info, DIB_PAL_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(target.context(), 0, 0, 4, 1, 0, 0, 1, 1, row, info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 4, 1, 0, 0, 0, 1, row, info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(StretchDIBits(nullptr, 0, 0, 4, 1, 0, 0, 4, 1, row, info, DIB_RGB_COLORS, SRCCOPY), 0);
  // Boxes far outside the bitmap, of any size, draw nothing.
  EXPECT_EQ(StretchDIBits(target.context(), -2000000000, 0, 2000000000, 1, 0, 0, 4, 1, row, info,
                          DIB_RGB_COLORS, SRCCOPY),
            1);
  EXPECT_EQ(picture(target.context(), 4, 1), "rbbr\n");
}

TEST(ContextSettings, EarlierValuesAndStockFonts) {
  Canvas canvas(1, 1);
  EXPECT_EQ(SetBkColor(canvas.context(), RGB(1, 2, 3)), WHITE);
  EXPECT_EQ(SetBkColor(canvas.context(), BLACK), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(nullptr, BLACK), CLR_INVALID);
  EXPECT_EQ(SetStretchBltMode(canvas.context(), COLORONCOLOR), BLACKONWHITE);
  EXPECT_EQ(SetStretchBltMode(canvas.context(), HALFTONE), COLORONCOLOR);
  EXPECT_EQ(SetStretchBltMode(canvas.context(), 9), 0);
  EXPECT_EQ(SetStretchBltMode(nullptr, COLORONCOLOR), 0);

  const int live = live_gdi_objects();
  HGDIOBJ gui = GetStockObject(DEFAULT_GUI_FONT);
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), gui);
  EXPECT_EQ(GetStockObject(SYSTEM_FONT), GetCurrentObject(canvas.context(), OBJ_FONT));
  EXPECT_EQ(GetStockObject(99), nullptr);
  // Stock objects ignore deletion and do not count.
  EXPECT_TRUE(DeleteObject(gui));
  LOGFONTA font{};
  EXPECT_EQ(GetObjectA(gui, sizeof font, &font), static_cast<int>(sizeof font));
  EXPECT_LT(font.lfHeight, 0);
  EXPECT_EQ(live_gdi_objects(), live);
}

}  // namespace
