// DIB sections and CreateDIBitmap: the caller's bytes and the surface's
// pixel calls see the same pixels, indexed sections keep their table, and
// bad formats and spent quotas make nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "tests/platform/gdi/canvas.h"

namespace {

// A header followed by room for a full 256-entry colour table, so info() can hand the whole struct
// to calls that expect a BITMAPINFO.
struct InfoWithColors {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];

  BITMAPINFO* info() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// Builds an uncompressed, one-plane header; a positive height means bottom-up rows. Table entry i
// is blue i, green 0, red 255 - i, so index 7 reads as RGB(248, 0, 7). A colors_used of 0 leaves
// the table length to the depth, e.g. 16 entries at 4 bits.
InfoWithColors dib_format(int width, int height, WORD bits, DWORD colors_used = 0) {
  InfoWithColors format{};
  format.header = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, colors_used, 0};
  for (int i = 0; i < 256; ++i) format.colors[i] = {static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), 0};
  return format;
}

// A section selected into a memory context for the test's length.
struct SelectedSection {
  // Members initialise in declaration order, and bits is declared first. Its nullptr default is
  // therefore set before CreateDIBSection writes the pixel pointer through &bits, rather than
  // overwriting it afterwards.
  explicit SelectedSection(InfoWithColors& format)
      : context(CreateCompatibleDC(nullptr)),
        section(CreateDIBSection(context, format.info(), DIB_RGB_COLORS, &bits, nullptr, 0)) {
    previous = SelectObject(context, section);
  }
  // Puts the earlier bitmap back before deleting the section, because DeleteObject refuses a
  // bitmap still selected into a context; the context goes last.
  ~SelectedSection() {
    SelectObject(context, previous);
    DeleteObject(section);
    DeleteDC(context);
  }
  void* bits = nullptr;
  HDC context;
  HBITMAP section;
  HBITMAP previous = nullptr;
};

TEST(DibSection, CallerBytesAndPixelCallsMeetInEveryFormat) {
  // 3 x 2 bottom-up sections; the caller writes the bottom row's first
  // pixel, the surface sets the top row's last one.
  struct Case {
    WORD bits;
    std::vector<BYTE> bottom_left;   // bytes the caller writes at offset 0
    COLORREF bottom_left_color;      // what GetPixel then sees at (0, 1)
    COLORREF top_right_set;          // SetPixel(2, 0, this)
    COLORREF top_right_stored;       // the colour it keeps
    std::size_t top_right_offset;    // where the top row's pixel lands
    std::vector<BYTE> top_right_bytes;
  };
  // Rows are bottom-up, so offset 0 is row y = 1 and the top row follows. Rows pad to four bytes:
  // width 3 gives 12-byte rows at 32 and 24 bits and 4-byte rows at 8, 4 and 1 bits. At 4 bits
  // pixel 0 is the high nibble. At 1 bit, RGB(250, 0, 9) is nearer entry 1 (16 + 64 = 80) than
  // entry 0 (25 + 81 = 106), so RGB(254, 0, 1) is kept and bit 5 of byte 4 is set, giving 0x20.
  const Case cases[] = {
      {32, {1, 2, 3, 0}, RGB(3, 2, 1), RGB(10, 20, 30), RGB(10, 20, 30), 12 + 8, {30, 20, 10, 0}},
      {24, {1, 2, 3}, RGB(3, 2, 1), RGB(10, 20, 30), RGB(10, 20, 30), 12 + 6, {30, 20, 10}},
      // Entry i is red 255 - i, blue i: index 7 is red 248, blue 7.
      {8, {7}, RGB(248, 0, 7), RGB(250, 0, 5), RGB(250, 0, 5), 4 + 2, {5}},
      {4, {0x70}, RGB(248, 0, 7), RGB(246, 0, 9), RGB(246, 0, 9), 4 + 1, {0x90}},
      // Two entries: red 255 (0) and red 254, blue 1 (1).
      {1, {0x80}, RGB(254, 0, 1), RGB(250, 0, 9), RGB(254, 0, 1), 4, {0x20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    InfoWithColors format = dib_format(3, 2, c.bits);
    SelectedSection selected(format);
    ASSERT_NE(selected.section, nullptr);
    ASSERT_NE(selected.bits, nullptr);
    BYTE* bytes = static_cast<BYTE*>(selected.bits);
    // Writes straight into the section's memory with no surface call, so GetPixel can only see
    // this pixel if both share one storage.
    std::memcpy(bytes, c.bottom_left.data(), c.bottom_left.size());
    EXPECT_EQ(GetPixel(selected.context, 0, 1), c.bottom_left_color);
    // SetPixel returns the colour actually kept, which at 1 bit is the nearest table entry, not
    // the one asked for.
    EXPECT_EQ(SetPixel(selected.context, 2, 0, c.top_right_set), c.top_right_stored);
    EXPECT_EQ(std::vector<BYTE>(bytes + c.top_right_offset, bytes + c.top_right_offset + c.top_right_bytes.size()),
              c.top_right_bytes);

    BITMAP description{};
    ASSERT_EQ(GetObjectA(selected.section, sizeof description, &description), static_cast<int>(sizeof description));
    EXPECT_EQ(description.bmBits, selected.bits);
    EXPECT_EQ(description.bmBitsPixel, c.bits);
    EXPECT_EQ(description.bmWidthBytes % 4, 0);
  }
}

TEST(DibSection, TopDownSectionsKeepTheirFirstRowOnTop) {
  // A negative height makes rows top-down, so (0, 0) is the first bytes of memory, stored blue,
  // green, red: 7 at byte 0 and 9 at byte 2.
  InfoWithColors format = dib_format(2, -2, 24);
  SelectedSection selected(format);
  ASSERT_NE(selected.section, nullptr);
  SetPixel(selected.context, 0, 0, RGB(9, 8, 7));
  const BYTE* bytes = static_cast<const BYTE*>(selected.bits);
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[2], 9);
}

TEST(DibSection, GetDIBitsOfItsOwnDepthGivesItsTableAndIndices) {
  InfoWithColors format = dib_format(3, 2, 8, 20);
  SelectedSection selected(format);
  ASSERT_NE(selected.section, nullptr);
  BYTE* bytes = static_cast<BYTE*>(selected.bits);
  const BYTE indices[] = {19, 3, 0, 0, 4, 5, 6, 0};
  std::memcpy(bytes, indices, sizeof indices);
  // The section is taken out of the context before GetDIBits reads it; the test's last step
  // selects it back.
  SelectObject(selected.context, selected.previous);

  InfoWithColors out = dib_format(3, 2, 8);
  // Fills the output table with 0xAB so entries the call leaves unwritten stand apart from the
  // zeros it writes past the section's 20 entries.
  std::memset(out.colors, 0xAB, sizeof out.colors);
  BYTE copied[8] = {};
  ASSERT_EQ(GetDIBits(selected.context, selected.section, 0, 2, copied, out.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::memcmp(copied, indices, 3), 0);
  EXPECT_EQ(std::memcmp(copied + 4, indices + 4, 3), 0);
  EXPECT_EQ(out.colors[19].rgbBlue, 19);
  EXPECT_EQ(out.colors[19].rgbRed, 236);
  EXPECT_EQ(out.colors[20].rgbRed, 0);  // past the section's 20 entries
  // Another depth goes through colours.
  InfoWithColors wide = dib_format(3, 2, 24);
  BYTE pixels[24] = {};
  // At 24 bits each index goes through the table: bottom-left index 19 becomes blue 19, red 236,
  // in two 12-byte rows.
  ASSERT_EQ(GetDIBits(selected.context, selected.section, 0, 2, pixels, wide.info(), DIB_RGB_COLORS), 2);
  EXPECT_EQ(pixels[0], 19);
  EXPECT_EQ(pixels[2], 236);
  // Keeps the context's own bitmap in previous again, so the destructor restores it and can then
  // delete the section.
  selected.previous = SelectObject(selected.context, selected.section);
}

TEST(DibSection, RefusesWhatItCannotMake) {
  struct Case {
    const char* what;
    void (*spoil)(InfoWithColors&);
  };
  // 100000 x 100000 at 8 bits is 10^10 bytes, more than 32 bits can count.
  const Case cases[] = {
      {"16 bits", [](InfoWithColors& f) { f.header.biBitCount = 16; }},
      {"run-length", [](InfoWithColors& f) { f.header.biCompression = BI_RLE8; }},
      {"two planes", [](InfoWithColors& f) { f.header.biPlanes = 2; }},
      {"core header", [](InfoWithColors& f) { f.header.biSize = sizeof(BITMAPCOREHEADER); }},
      {"no width", [](InfoWithColors& f) { f.header.biWidth = 0; }},
      {"no height", [](InfoWithColors& f) { f.header.biHeight = 0; }},
      {"lowest height", [](InfoWithColors& f) { f.header.biHeight = INT_MIN; }},
      {"absurd size", [](InfoWithColors& f) { f.header.biWidth = f.header.biHeight = 100000; }},
  };
  const int objects = live_gdi_objects();
  for (const Case& c : cases) {
    InfoWithColors format = dib_format(3, 2, 8);
    c.spoil(format);
    // bits starts non-null, so the check below shows each failure clears the out pointer.
    void* bits = &format;
    EXPECT_EQ(CreateDIBSection(nullptr, format.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
  }
  InfoWithColors format = dib_format(3, 2, 8);
  void* bits = nullptr;
  HDC released = CreateCompatibleDC(nullptr);
  DeleteDC(released);
  EXPECT_EQ(CreateDIBSection(released, format.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, format.info(), DIB_PAL_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, format.info(), DIB_RGB_COLORS, &bits, &format, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(live_gdi_objects(), objects);
}

TEST(DibSection, ASpentQuotaMakesNoObject) {
  const int objects = live_gdi_objects();
  // A quota equal to the current count leaves room for no new section, context or region; -1 lifts
  // it again.
  set_gdi_object_quota(objects);
  InfoWithColors format = dib_format(3, 2, 8);
  void* bits = &format;
  EXPECT_EQ(CreateDIBSection(nullptr, format.info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  EXPECT_EQ(CreateRectRgn(0, 0, 1, 1), nullptr);
  set_gdi_object_quota(-1);
  EXPECT_EQ(live_gdi_objects(), objects);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_NE(region, nullptr);
  DeleteObject(region);
}

TEST(CreateDIBitmap, ConvertsTheBitsToTheContextsFormat) {
  // 2 x 2, 8 bits, bottom up: indices 1, 2 below 3, 4.
  InfoWithColors format = dib_format(2, 2, 8);
  const BYTE bits[] = {1, 2, 0, 0, 3, 4, 0, 0};
  Canvas canvas(1, 1);
  // A screen context gives a 32-bit device bitmap with no caller-visible bits, hence bmBits is
  // null.
  HBITMAP colour = CreateDIBitmap(canvas.screen(), &format.header, CBM_INIT, bits, format.info(), DIB_RGB_COLORS);
  ASSERT_NE(colour, nullptr);
  BITMAP description{};
  GetObjectA(colour, sizeof description, &description);
  EXPECT_EQ(description.bmBitsPixel, 32);
  EXPECT_EQ(description.bmBits, nullptr);
  HDC context = CreateCompatibleDC(nullptr);
  HBITMAP previous = SelectObject(context, colour);
  // Bottom-left is index 1 (red 254, blue 1) and top-right index 4 (red 251, blue 4).
  EXPECT_EQ(GetPixel(context, 0, 1), RGB(254, 0, 1));
  EXPECT_EQ(GetPixel(context, 1, 0), RGB(251, 0, 4));
  SelectObject(context, previous);

  // A fresh memory context makes monochrome bitmaps; without CBM_INIT
  // the pixels are black.
  HBITMAP mono = CreateDIBitmap(context, &format.header, 0, nullptr, nullptr, DIB_RGB_COLORS);
  ASSERT_NE(mono, nullptr);
  GetObjectA(mono, sizeof description, &description);
  EXPECT_EQ(description.bmBitsPixel, 1);

  const int objects = live_gdi_objects();
  InfoWithColors other = dib_format(3, 2, 8);
  // Refused: a 3 x 2 info against the 2 x 2 header, CBM_INIT without bits, palette indices, no
  // context and an oversized bitmap; none may add to the object count.
  EXPECT_EQ(CreateDIBitmap(context, &format.header, CBM_INIT, bits, other.info(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(context, &format.header, CBM_INIT, nullptr, format.info(), DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(context, &format.header, CBM_INIT, bits, format.info(), DIB_PAL_COLORS), nullptr);
  EXPECT_EQ(CreateDIBitmap(nullptr, &format.header, CBM_INIT, bits, format.info(), DIB_RGB_COLORS), nullptr);
  InfoWithColors huge = dib_format(100000, 100000, 1);
  EXPECT_EQ(CreateDIBitmap(canvas.screen(), &huge.header, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
  EXPECT_EQ(live_gdi_objects(), objects);
  DeleteObject(mono);
  DeleteObject(colour);
  DeleteDC(context);
}

}  // namespace
