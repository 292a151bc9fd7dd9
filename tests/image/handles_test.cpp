// Bitmaps, global memory blocks and icons made from images and read back,
// blocks made by hand that lie about what they hold, and a surface that
// refuses to make what is asked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/tximage.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "tests/image/bmp_test_util.h"

namespace {

using image_test::BmpSpec;
using image_test::build_bmp;
using image_test::OpenBmpCodec;
using image_test::top_down_rgb;

// An image of the depth with a palette of its own and every pixel set.
TxImage patterned(DWORD bpp) {
  // Seven by five pixels, so rows are not a whole number of bytes at low depths and row padding
  // gets exercised.
  TxImage image(7, 5, bpp);
  const DWORD colours = image.GetNumColors();
  for (DWORD i = 0; i < colours; ++i) {
    // Each entry gets its three bytes from i, wrapping past 255, so entries differ: entry 2 gets
    // 74, 253, 22 and entry 7 gets 3, 248, 77.
    image.SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(i * 37), static_cast<BYTE>(255 - i),
                          static_cast<BYTE>(i * 11));
  }
  for (long y = 0; y < 5; ++y) {
    for (long x = 0; x < 7; ++x) {
      // A palette-free depth reports no colours, so the loop above painted nothing and the pixels
      // get direct colours instead.
      if (colours != 0) {
        // The index shifts by three per row. At 1 bit, pixel (2, 1) gets (2 + 3) % 2 = 1, so every
        // available index appears somewhere in the picture.
        image.SetPixelIndex(x, y, static_cast<BYTE>((x + 3 * y) % colours));
      } else {
        image.SetPixelColor(x, y, RGBQUAD{static_cast<BYTE>(x * 30), static_cast<BYTE>(y * 50), 77, 0});
      }
    }
  }
  return image;
}

// Copies the bytes into a new block that GHND makes moveable and zero-filled. It locks the block
// only long enough to write, so the lock count is back at zero before the code under test locks
// it. The caller owns the block and frees it.
HGLOBAL block_of(const std::vector<BYTE>& bytes) {
  HGLOBAL block = GlobalAlloc(GHND, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

TEST(Handles, GlobalBlocksGiveBackTheSamePixelsAtEveryDepth) {
  // Counting live blocks before and after catches a block leaked by either call.
  const int blocks = live_global_blocks();
  for (DWORD bpp : {1u, 4u, 8u, 24u}) {
    SCOPED_TRACE(bpp);
    TxImage image = patterned(bpp);
    // A resolution other than the default, so the read back shows that the DPI travels inside the
    // block.
    image.SetXDPI(200);
    HGLOBAL block = image.CopyToHandle();
    ASSERT_NE(block, nullptr);
    // The block is the whole packed DIB of header, palette and pixels, exactly the image's
    // GetSize.
    EXPECT_EQ(GlobalSize(block), static_cast<SIZE_T>(image.GetSize()));
    TxImage back;
    ASSERT_TRUE(back.CreateFromHANDLE(block));
    EXPECT_EQ(back.GetBpp(), bpp);
    EXPECT_EQ(back.GetType(), static_cast<DWORD>(FORMAT_UNKNOWN));
    EXPECT_EQ(back.GetXDPI(), 200);
    EXPECT_EQ(top_down_rgb(back), top_down_rgb(image));
    // Takes away the 40-byte header and the palette, leaving the pixel bytes. The two images then
    // match byte for byte, not only in colour.
    EXPECT_EQ(std::memcmp(back.GetBits(0), image.GetBits(0), image.GetSize() - 40 - image.GetPaletteSize()), 0);
    EXPECT_EQ(GlobalFree(block), nullptr);  // unlocked again
  }
  EXPECT_EQ(live_global_blocks(), blocks);
}

TEST(Handles, BitmapsGiveBackTheSamePixels) {
  // Every bitmap made here is deleted, so the count must end where it started.
  const int objects = live_gdi_objects();
  HDC screen = GetDC(nullptr);
  for (DWORD bpp : {1u, 4u, 8u, 24u}) {
    SCOPED_TRACE(bpp);
    TxImage image = patterned(bpp);
    // Without a context: a DIB section of the image's own depth.
    HBITMAP section = image.MakeBitmap();
    ASSERT_NE(section, nullptr);
    TxImage from_section;
    ASSERT_TRUE(from_section.CreateFromHBITMAP(section));
    EXPECT_EQ(from_section.GetBpp(), bpp);
    EXPECT_EQ(top_down_rgb(from_section), top_down_rgb(image));
    EXPECT_EQ(DeleteObject(section), TRUE);
    // With the screen: a true-colour bitmap of the same colours.
    HBITMAP device = image.MakeBitmap(screen);
    ASSERT_NE(device, nullptr);
    TxImage from_device;
    ASSERT_TRUE(from_device.CreateFromHBITMAP(device));
    // The device-compatible bitmap reads back at 24 bits whatever depth the image had.
    EXPECT_EQ(from_device.GetBpp(), 24);
    EXPECT_EQ(top_down_rgb(from_device), top_down_rgb(image));
    EXPECT_EQ(DeleteObject(device), TRUE);
  }
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(live_gdi_objects(), objects);
}

TEST(Handles, IconsCarryTheAlphaPlane) {
  const int objects = live_gdi_objects();
  TxImage image = patterned(24);
  image.AlphaCreate();
  image.AlphaSet(2, 1, 0);
  image.AlphaSet(6, 4, 0);
  // The mask: white (transparent) where alpha is 0, rows top down, 2-byte
  // padded.
  std::vector<BYTE> mask_rows(2 * 5, 0);
  for (long y = 0; y < 5; ++y) {
    for (long x = 0; x < 7; ++x) {
      // Image row y is stored bottom-up, so it lands in mask row 4 − y, and pixel x is bit 0x80 >>
      // x. For pixel (2, 1), byte 6 gets 0x20.
      if (image.AlphaGet(x, y) == 0) mask_rows[2 * (4 - y)] |= static_cast<BYTE>(0x80 >> x);
    }
  }
  HBITMAP mask = CreateBitmap(7, 5, 1, 1, mask_rows.data());
  HDC screen = GetDC(nullptr);
  HBITMAP colour = image.MakeBitmap(screen);
  ReleaseDC(nullptr, screen);
  ICONINFO parts{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&parts);
  // The icon keeps its own copies of the two bitmaps, so they are deleted at once and the object
  // count stays even.
  DeleteObject(mask);
  DeleteObject(colour);
  ASSERT_NE(icon, nullptr);

  TxImage back;
  ASSERT_TRUE(back.CreateFromHICON(icon));
  EXPECT_EQ(top_down_rgb(back), top_down_rgb(image));
  // The alpha plane comes back from the mask, with 0 where the mask bit was set.
  ASSERT_TRUE(back.AlphaIsValid());
  for (long y = 0; y < 5; ++y) {
    for (long x = 0; x < 7; ++x) EXPECT_EQ(back.AlphaGet(x, y), image.AlphaGet(x, y)) << x << "," << y;
  }
  EXPECT_TRUE(DestroyIcon(icon));
  // The destroyed handle no longer reads. A failed read also leaves `back` invalid even though it
  // held an image a moment before.
  EXPECT_FALSE(back.CreateFromHICON(icon));
  EXPECT_FALSE(back.CreateFromHICON(nullptr));
  EXPECT_FALSE(back.IsValid());
  // A monochrome icon has no colour bitmap to become the image.
  HBITMAP both_halves = CreateBitmap(4, 8, 1, 1, nullptr);
  ICONINFO mono{TRUE, 0, 0, both_halves, nullptr};
  HICON mono_icon = CreateIconIndirect(&mono);
  EXPECT_FALSE(back.CreateFromHICON(mono_icon));
  DestroyIcon(mono_icon);
  DeleteObject(both_halves);
  EXPECT_EQ(live_gdi_objects(), objects);
}

TEST(Handles, CraftedBlocksAreReadOnlyAsFarAsTheyReach) {
  // Five palette entries in blue, green, red, reserved order. Entry 3 is read as RGB(12, 11, 10)
  // and entry 4 as RGB(15, 14, 13).
  const std::vector<BYTE> five_entries = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0, 13, 14, 15, 0};
  struct Case {
    const char* what;
    std::vector<BYTE> block;
    const char* error;  // null: read, with the expected first pixel
    COLORREF first_pixel;
  };
  auto dib = [](BmpSpec spec) {
    spec.file_header = false;
    return build_bmp(spec);
  };
  // A valid 2 × 2 DIB cut to 20 bytes, shorter than even its 40-byte info header.
  std::vector<BYTE> twenty = dib({.width = 2, .height = 2, .bpp = 8});
  twenty.resize(20);
  // Error texts must match exactly. For readable blocks, `first_pixel` is the colour of the top
  // row's first pixel. With the core header, palette entries are three bytes each, {9, 8, 7} and
  // {6, 5, 4}. Pixel byte 0x80 sets index 1, which gives RGB(4, 5, 6). For 5-6-5, the bytes E0 07
  // form 0x07E0, which is all green bits: 63 scaled to 252.
  const Case cases[] = {
      {"20 bytes", twenty, "Error reading BMP info", 0},
      {"5000 colours", dib({.width = 2, .height = 1, .bpp = 8, .colours_used = 5000, .pixels = {0, 0, 0, 0}}),
       "Error reading BMP info", 0},
      {"124-byte header",
       dib({.header_size = 124, .width = 1, .height = 1, .bpp = 8, .colours_used = 5, .palette = five_entries,
            .pixels = {3, 0, 0, 0}}),
       nullptr, RGB(12, 11, 10)},
      {"5 entries", dib({.width = 2, .height = 1, .bpp = 8, .colours_used = 5, .palette = five_entries,
                         .pixels = {4, 1, 0, 0}}),
       nullptr, RGB(15, 14, 13)},
      {"core header", dib({.header_size = 12, .width = 1, .height = 1, .bpp = 1,
                           .palette = {9, 8, 7, 6, 5, 4}, .pixels = {0x80, 0, 0, 0}}),
       nullptr, RGB(4, 5, 6)},
      {"24 bits run-length", dib({.width = 1, .height = 1, .bpp = 24, .compression = BI_RLE8, .pixels = {1, 2, 3, 0}}),
       "unknown compression", 0},
      {"32 bits run-length", dib({.width = 1, .height = 1, .bpp = 32, .compression = BI_RLE4, .pixels = {1, 2, 3, 0}}),
       "unknown compression", 0},
      {"8 bits bit fields", dib({.width = 1, .height = 1, .bpp = 8, .compression = BI_BITFIELDS, .pixels = {0, 0, 0, 0}}),
       "compression type not supported", 0},
      {"2 bits", dib({.width = 1, .height = 1, .bpp = 2, .pixels = {0, 0, 0, 0}}), "Error reading BMP info", 0},
      {"rows cut short", dib({.width = 4, .height = 4, .bpp = 24, .pixels = std::vector<BYTE>(20, 1)}),
       "BMP pixel data truncated", 0},
      // A run of 200 pixels in a row of 2, then the block ends mid-code
      // with the top row still to come.
      {"run past the row", dib({.width = 2, .height = 2, .bpp = 8, .compression = BI_RLE8, .colours_used = 2,
                                .palette = {0, 0, 0, 0, 50, 60, 70, 0}, .pixels = {200, 1, 0}}),
       "BMP pixel data truncated", 0},
      {"16 bits 5-6-5", dib({.width = 1, .height = 1, .bpp = 16, .compression = BI_BITFIELDS,
                             .masks = {0xF800, 0x07E0, 0x001F}, .pixels = {0xE0, 0x07, 0, 0}}),
       nullptr, RGB(0, 252, 0)},
  };
  const int blocks = live_global_blocks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HGLOBAL block = block_of(c.block);
    // The image starts valid at 3 × 3, so the failure branch shows that a refused block clears it.
    TxImage image(3, 3, 8);
    const bool read = image.CreateFromHANDLE(block);
    if (c.error != nullptr) {
      EXPECT_FALSE(read);
      EXPECT_STREQ(image.GetLastError(), c.error);
      EXPECT_FALSE(image.IsValid());
    } else {
      ASSERT_TRUE(read) << image.GetLastError();
      // The top row's first pixel.
      EXPECT_EQ(TxImage::RGBQUADtoRGB(image.GetPixelColor(0, image.GetHeight() - 1, false)), c.first_pixel);
    }
    EXPECT_EQ(GlobalFree(block), nullptr);  // unlocked on every path
  }
  EXPECT_EQ(live_global_blocks(), blocks);
}

TEST(Handles, ANormalBlockReadsAsTheBmpDecoderReadsItsFile) {
  // 2835 pixels per metre times 0.0254 metres per inch is about 72, the X DPI expected below. Rows
  // of 3 bytes are padded to 4.
  BmpSpec spec{.width = 3, .height = 2, .bpp = 8, .x_ppm = 2835, .y_ppm = 0, .colours_used = 3,
               .palette = {10, 20, 30, 0, 40, 50, 60, 0, 70, 80, 90, 0}, .pixels = {2, 1, 0, 0, 0, 1, 2, 0}};
  OpenBmpCodec decoder;
  // The BMP decoder reads the same bytes as a file; its pixels are the reference.
  ASSERT_TRUE(image_test::decode_bmp(decoder, build_bmp(spec)));
  // Without the 14-byte file header, the bytes are exactly what a DIB block holds.
  spec.file_header = false;
  HGLOBAL block = block_of(build_bmp(spec));
  TxImage image;
  ASSERT_TRUE(image.CreateFromHANDLE(block));
  EXPECT_EQ(top_down_rgb(image), top_down_rgb(decoder));
  EXPECT_EQ(image.GetXDPI(), 72);
  EXPECT_EQ(image.GetYDPI(), 96);  // 0 pixels per metre
  GlobalFree(block);
}

TEST(Handles, RefusalsOfTheSurfaceAreNotWrittenThrough) {
  TxImage empty;
  EXPECT_EQ(empty.MakeBitmap(), nullptr);
  EXPECT_EQ(empty.CopyToHandle(), nullptr);
  EXPECT_FALSE(empty.CreateFromHANDLE(nullptr));
  // A freed handle and a zero-size block must both be refused rather than read.
  HGLOBAL freed = GlobalAlloc(GHND, 100);
  GlobalFree(freed);
  EXPECT_FALSE(empty.CreateFromHANDLE(freed));
  HGLOBAL nothing = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_FALSE(empty.CreateFromHANDLE(nothing));
  GlobalFree(nothing);

  TxImage image = patterned(8);
  // The quota allows this many live objects and −1 lifts it. The count after each refusal shows
  // that whatever was made before the failure was released.
  const int objects = live_gdi_objects();
  // No room for the memory context, then none for the section beside it.
  for (int room : {0, 1}) {
    set_gdi_object_quota(objects + room);
    EXPECT_EQ(image.MakeBitmap(), nullptr) << room;
    set_gdi_object_quota(-1);
    EXPECT_EQ(live_gdi_objects(), objects) << room;
  }
  HDC screen = GetDC(nullptr);
  // With the screen, one new object is allowed and the bitmap still cannot be made.
  set_gdi_object_quota(objects + 1);
  EXPECT_EQ(image.MakeBitmap(screen), nullptr);
  set_gdi_object_quota(-1);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(live_gdi_objects(), objects);

  const int blocks = live_global_blocks();
  // One byte short of the packed DIB, so allocating the block fails. The limit is then reset to 0.
  set_global_memory_limit(static_cast<SIZE_T>(image.GetSize()) - 1);
  EXPECT_EQ(image.CopyToHandle(), nullptr);
  set_global_memory_limit(0);
  EXPECT_EQ(live_global_blocks(), blocks);
}

}  // namespace
