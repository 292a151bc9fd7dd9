/*
 * Tests true-colour bitmaps and pixel operations: how compatible bitmaps describe themselves, that
 * new bitmaps and DIB sections read black even in released memory or new large memory, which sizes
 * are refused, and how SetPixel, GetPixel, FloodFill, FillRect and BitBlt behave at and beyond the
 * bitmap's edges. Most tests draw on a Canvas, a bitmap selected into a memory context that starts
 * white. number_pixels gives each pixel a distinct value, so a BitBlt result can be checked pixel
 * by pixel against the source position it should have come from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/platform/gdi/canvas.h"

namespace {

// Reinterprets a bitmap handle as a brush handle, so FillRect can be handed an object of the wrong
// kind.
HBRUSH cast_brush(HBITMAP bitmap) { return reinterpret_cast<HBRUSH>(bitmap); }

TEST(GdiBitmaps, CompatibleBitmapsAreBlackTrueColourAndDescribeThemselves) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 5, 3);
  ASSERT_NE(bitmap, nullptr);
  BITMAP description{};
  // A zero size with a null buffer reports the size needed; a buffer one byte short gets 0 and is
  // not filled.
  EXPECT_EQ(GetObjectA(bitmap, 0, nullptr), int{sizeof(BITMAP)});
  EXPECT_EQ(GetObjectA(bitmap, sizeof(BITMAP) - 1, &description), 0);
  ASSERT_EQ(GetObjectA(bitmap, sizeof description, &description), int{sizeof description});
  EXPECT_EQ(description.bmWidth, 5);
  EXPECT_EQ(description.bmHeight, 3);
  EXPECT_EQ(description.bmBitsPixel, 32);
  EXPECT_EQ(description.bmPlanes, 1);
  // 5 pixels times 4 bytes makes 20 bytes a row, already a multiple of four, so no padding.
  EXPECT_EQ(description.bmWidthBytes, 20);

  HBITMAP stock = SelectObject(memory, bitmap);
  // Reading the far corner through a selected context shows a compatible bitmap starts black.
  EXPECT_EQ(GetPixel(memory, 4, 2), 0x000000u);
  SelectObject(memory, stock);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// New bitmaps take the memory of released ones; they are black all the same,
// whichever way they are read or partly painted first.
TEST(GdiBitmaps, BitmapsInTheMemoryOfReleasedOnesAreBlack) {
  HDC screen = GetDC(nullptr);
  // The Canvas is destroyed when the lambda returns, so its white pixels sit in released memory
  // just before the next bitmap is made.
  auto white_and_released = [&](int width, int height) {
    Canvas canvas(width, height);  // filled white
  };
  auto all_black = [&](HBITMAP bitmap, int width, int height) {
    // 40 x 30 x 4 is 4800 bytes; the 0xAB fill makes any byte GetDIBits does not write fail the
    // all-zero check.
    std::vector<BYTE> rows(4 * static_cast<std::size_t>(width) * height, 0xAB);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // GetDIBits returns the number of rows it copied, which must be the full height.
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS), height);
    return std::all_of(rows.begin(), rows.end(), [](BYTE b) { return b == 0; });
  };
  white_and_released(40, 30);
  HBITMAP read_first = CreateCompatibleBitmap(screen, 40, 30);
  EXPECT_TRUE(all_black(read_first, 40, 30));
  DeleteObject(read_first);

  // Painted in part first: whole rows, part of a row, one pixel; the rest
  // stays black.
  white_and_released(40, 30);
  HBITMAP painted = CreateCompatibleBitmap(screen, 40, 30);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP previous = SelectObject(memory, painted);
  const RECT band{0, 2, 40, 4};
  const RECT part{5, 10, 9, 11};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(memory, &band, red);
  FillRect(memory, &part, red);
  SetPixel(memory, 20, 20, RGB(0, 0, 255));
  // The red band in rows 2 and 3 is copied to rows 25 and 26, which is why those rows are also
  // expected red below.
  BitBlt(memory, 0, 25, 40, 2, memory, 0, 2, SRCCOPY);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      // For example (6, 10) lies in part and is red, while (10, 10) lies outside every painted
      // area and must read black.
      const bool in_red = (y >= 2 && y < 4) || (y >= 25 && y < 27) || (y == 10 && x >= 5 && x < 9);
      const COLORREF expected = in_red ? RGB(255, 0, 0) : (x == 20 && y == 20 ? RGB(0, 0, 255) : 0);
      ASSERT_EQ(GetPixel(memory, x, y), expected) << x << "," << y;
    }
  }
  SelectObject(memory, previous);
  DeleteObject(red);
  DeleteObject(painted);

  // A smaller bitmap, and a DIB section, in the same memory.
  white_and_released(40, 30);
  // 7 x 5 x 4 is only 140 bytes, small enough to fit inside the 4800 bytes just released.
  HBITMAP smaller = CreateCompatibleBitmap(screen, 7, 5);
  EXPECT_TRUE(all_black(smaller, 7, 5));
  DeleteObject(smaller);
  white_and_released(40, 30);
  BITMAPINFO section_info{};
  section_info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, 30, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // A DIB section hands back its pixel memory in bits, so its bytes are checked directly rather
  // than through GetDIBits.
  HBITMAP section = CreateDIBSection(screen, &section_info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  const BYTE* bytes = static_cast<const BYTE*>(bits);
  EXPECT_TRUE(std::all_of(bytes, bytes + 40 * 30 * 4, [](BYTE b) { return b == 0; }));
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Pixel memory larger than any released so far is new memory, mapped rather
// than taken from the heap: bitmaps and sections in it start black too.
TEST(GdiBitmaps, LargeNewBitmapsAndSectionsStartBlack) {
  HDC screen = GetDC(nullptr);
  constexpr int width = 1100, height = 1000;
  // 1100 x 1000 x 4 is 4,400,000 bytes of pixel memory.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ASSERT_NE(bitmap, nullptr);
  std::vector<BYTE> rows(4 * static_cast<std::size_t>(width) * height, 0xAB);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(GetDIBits(screen, bitmap, 0, height, rows.data(), &info, DIB_RGB_COLORS), height);
  EXPECT_TRUE(std::all_of(rows.begin(), rows.end(), [](BYTE b) { return b == 0; }));
  void* bits = nullptr;
  // Widening to 1200 makes the section 4,800,000 bytes, larger than the bitmap just made.
  info.bmiHeader.biWidth = width + 100;
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  const BYTE* bytes = static_cast<const BYTE*>(bits);
  EXPECT_TRUE(std::all_of(bytes, bytes + 4 * std::size_t{width + 100} * height, [](BYTE b) { return b == 0; }));
  DeleteObject(section);
  DeleteObject(bitmap);
  ReleaseDC(nullptr, screen);
}

TEST(GdiBitmaps, SizesOutOfRangeMakeNoBitmap) {
  HDC screen = GetDC(nullptr);
  // Zero or negative sides fail, and so do the two large sizes: 40000 x 40000 x 4 is 6.4 billion
  // bytes and 2^30 x 2 x 4 is 2^33, both beyond 2^32.
  const int sizes[][2] = {{0, 1}, {1, 0}, {-1, 5}, {5, -1}, {40000, 40000}, {1 << 30, 2}};
  for (const auto& size : sizes) {
    EXPECT_EQ(CreateCompatibleBitmap(screen, size[0], size[1]), nullptr) << size[0] << "x" << size[1];
  }
  ReleaseDC(nullptr, screen);
}

TEST(GdiPixels, SetAndGetStayInsideTheBitmap) {
  Canvas canvas(3, 2);
  HDC dc = canvas.context();
  EXPECT_EQ(SetPixel(dc, 2, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 2, 1), RGB(1, 2, 3));
  // SetPixel returns the colour it stored, here the green part with the high byte dropped.
  EXPECT_EQ(SetPixel(dc, 0, 0, 0xFF00FF00), 0x0000FF00u);  // the high byte is not a colour
  // Each point lies one step past a different edge of the 3 x 2 bitmap.
  for (POINT outside : {POINT{-1, 0}, POINT{3, 0}, POINT{0, 2}, POINT{0, -1}}) {
    EXPECT_EQ(SetPixel(dc, outside.x, outside.y, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(dc, outside.x, outside.y), CLR_INVALID);
  }
  // A fresh memory context holds only the stock bitmap: nothing to draw on.
  HDC fresh = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetPixel(fresh, 0, 0, 0), CLR_INVALID);
  // The screen context holds no bitmap, so reading from it fails the same way.
  EXPECT_EQ(GetPixel(canvas.screen(), 0, 0), CLR_INVALID);
  DeleteDC(fresh);
}

TEST(GdiPixels, FloodFillPaintsTheBrushUpToTheBoundaryColour) {
  // A black 6 x 5 bitmap with a red wall in column 3 (open at the bottom
  // row) and a red pixel at (1, 1) inside the left part.
  Canvas canvas(6, 5);
  HDC dc = canvas.context();
  // Canvas starts white, so every pixel is first set to black to leave red as the only other
  // colour.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, 0);
  const COLORREF red = RGB(255, 0, 0);
  for (int y = 0; y < 4; ++y) SetPixel(dc, 3, y, red);
  SetPixel(dc, 1, 1, red);

  EXPECT_EQ(FloodFill(dc, 3, 0, red), FALSE);  // starts on the boundary
  EXPECT_EQ(FloodFill(dc, 6, 0, red), FALSE);  // outside
  // The fill reaches columns 4 and 5 through the open bottom row, so every pixel that is not red
  // ends white, including the black ones right of the wall.
  ASSERT_EQ(FloodFill(dc, 0, 0, red), TRUE);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) {
      bool wall = (x == 3 && y < 4) || (x == 1 && y == 1);
      EXPECT_EQ(GetPixel(dc, x, y), wall ? red : 0x00FFFFFF) << x << "," << y;
    }
  }
}

TEST(GdiPixels, FloodFillWithAWhiteBoundaryWhitensANewBitmap) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
  HBITMAP stock = SelectObject(dc, bitmap);
  // A new compatible bitmap is all black and has no white pixel, so the fill covers all 1200
  // pixels.
  EXPECT_EQ(FloodFill(dc, 2, 2, 0x00FFFFFF), TRUE);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(GetPixel(dc, x, y), 0x00FFFFFFu);
  SelectObject(dc, stock);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
}

TEST(GdiPixels, FillRectPaintsTheBrushInsideTheRectangleCutAtTheEdges) {
  Canvas canvas(6, 5);
  HDC dc = canvas.context();
  const COLORREF teal = RGB(0, 128, 128);
  HBRUSH brush = CreateSolidBrush(teal | 0x02000000);  // the high byte is not a colour
  struct Case {
    RECT rect;
    int left, top, right, bottom;  // what is painted, right and bottom exclusive
  };
  // Cases: wholly inside; hanging over the top left and cut at 0, 0; hanging over the bottom right
  // and cut at 6, 5; zero width, inverted corners and wholly right of the bitmap, which paint
  // nothing yet still return TRUE.
  const Case cases[] = {{{1, 1, 4, 3}, 1, 1, 4, 3},  {{-3, -2, 2, 1}, 0, 0, 2, 1}, {{4, 3, 60, 50}, 4, 3, 6, 5},
                        {{3, 2, 3, 4}, 0, 0, 0, 0},  {{4, 4, 2, 2}, 0, 0, 0, 0},   {{7, 0, 9, 5}, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << " .. " << c.rect.right << "," << c.rect.bottom);
    // RGB(1, 2, 3) is on no pixel, so this fill whitens the whole canvas and each case sees only
    // its own painting.
    FloodFill(dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(FillRect(dc, &c.rect, brush), TRUE);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        ASSERT_EQ(GetPixel(dc, x, y), inside ? teal : 0x00FFFFFFu) << x << "," << y;
      }
  }
  RECT rect{0, 0, 2, 2};
  // A null rectangle, a bitmap handle and a released brush each fail, and the check on pixel (0,
  // 0) shows none of them painted.
  EXPECT_EQ(FillRect(dc, nullptr, brush), FALSE);
  EXPECT_EQ(FillRect(dc, &rect, cast_brush(canvas.bitmap())), FALSE);  // not a brush
  EXPECT_EQ(DeleteObject(brush), TRUE);
  EXPECT_EQ(FillRect(dc, &rect, brush), FALSE);  // released
  EXPECT_EQ(GetPixel(dc, 0, 0), 0x00FFFFFFu);
}

// A 6 x 5 canvas whose pixel (x, y) has colour 10 * y + x + 1.
void number_pixels(HDC dc) {
  // Values are distinct and never zero; for example (4, 3) holds 35.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, static_cast<COLORREF>(10 * y + x + 1));
}

TEST(GdiPixels, BitBltCopiesAsIfThroughACopyAndCutsAtBothEdges) {
  struct Case {
    const char* name;
    int x, y, width, height, source_x, source_y;
  };
  const Case cases[] = {{"down, overlapping", 0, 1, 6, 4, 0, 0},     {"up, overlapping", 0, 0, 6, 4, 0, 1},
                        {"right in one row", 2, 2, 4, 1, 0, 2},      {"left in one row", 0, 3, 5, 1, 1, 3},
                        {"past every edge", -2, 3, 10, 10, 1, -1},  {"nothing inside", 7, 0, 3, 3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(6, 5);
    HDC dc = canvas.context();
    number_pixels(dc);
    ASSERT_EQ(BitBlt(dc, c.x, c.y, c.width, c.height, dc, c.source_x, c.source_y, SRCCOPY), TRUE);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) {
        // Destination (x, y) takes source (sx, sy) only when it lies in the copied block and the
        // source lies in the bitmap; in "past every edge", (0, 4) takes source (3, 0) and so
        // expects 4.
        const int sx = x - c.x + c.source_x;
        const int sy = y - c.y + c.source_y;
        const bool copied = x - c.x >= 0 && x - c.x < c.width && y - c.y >= 0 && y - c.y < c.height && sx >= 0 &&
                            sx < 6 && sy >= 0 && sy < 5;
        // Expected values come from the original numbering, so overlapping copies must read each
        // source pixel before it is overwritten.
        const COLORREF expected = copied ? 10 * sy + sx + 1 : 10 * y + x + 1;
        ASSERT_EQ(GetPixel(dc, x, y), expected) << x << "," << y;
      }
  }
}

TEST(GdiPixels, BitBltBetweenContexts) {
  Canvas from(6, 5);
  Canvas to(3, 3);
  number_pixels(from.context());
  // The 3 x 3 block is cut twice: the source holds only columns 4 to 5 and rows 3 to 4, and the 3
  // x 3 target holds only columns and rows 1 to 2, so (4, 3) holding 35 lands on (1, 1) and (5, 4)
  // holding 46 on (2, 2).
  EXPECT_EQ(BitBlt(to.context(), 1, 1, 3, 3, from.context(), 4, 3, SRCCOPY), TRUE);
  EXPECT_EQ(GetPixel(to.context(), 1, 1), 35u);
  EXPECT_EQ(GetPixel(to.context(), 2, 2), 46u);
  EXPECT_EQ(GetPixel(to.context(), 0, 0), 0x00FFFFFFu);
  // The screen context has no bitmap: it gives no pixels, and nothing is painted.
  EXPECT_EQ(BitBlt(to.context(), 0, 0, 1, 1, from.screen(), 0, 0, SRCCOPY), TRUE);
  // A null destination context fails outright.
  EXPECT_EQ(BitBlt(nullptr, 0, 0, 1, 1, from.context(), 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(GetPixel(to.context(), 0, 0), 0x00FFFFFFu);
}

}  // namespace
