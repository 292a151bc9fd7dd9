// Drawing images onto device contexts: unscaled at an offset, clipped,
// stretched, tiled, composited by transparent index, transparent colour and
// alpha over a known background, keyed through a mask, with raster
// operations; refusals, and surfaces that cannot make what drawing needs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/tximage.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr COLORREF GREY = RGB(200, 200, 200);

// Letters name colours in the pictures of these tests; '.' is the grey
// background.
COLORREF letter_color(char letter) {
  switch (letter) {
    case 'r': return RGB(255, 0, 0);
    case 'g': return RGB(0, 255, 0);
    case 'b': return RGB(0, 0, 255);
    case 'k': return RGB(0, 0, 0);
    case 'w': return RGB(255, 255, 255);
    case 'y': return RGB(255, 255, 0);
    default: return GREY;
  }
}

char color_letter(COLORREF color) {
  for (char letter : std::string("rgbkwy.")) {
    if (letter_color(letter) == color) return letter;
  }
  return '?';
}

// A memory context with a grey true-colour bitmap.
class Surface {
 public:
  Surface(int width, int height)
      : context_(CreateCompatibleDC(nullptr)), width_(width), height_(height) {
    HDC screen = GetDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    previous_ = SelectObject(context_, bitmap_);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(context_, x, y, GREY);
  }
  ~Surface() {
    SelectObject(context_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(context_);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HDC dc() const { return context_; }
  COLORREF at(int x, int y) const { return GetPixel(context_, x, y); }
  std::string picture() const {
    std::string rows;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) rows += color_letter(at(x, y));
      rows += '\n';
    }
    return rows;
  }

 private:
  HDC context_;
  HBITMAP bitmap_ = nullptr;
  HBITMAP previous_ = nullptr;
  int width_;
  int height_;
};

// A 24-bit image of the picture, its first text row the image's top row.
TxImage image_of(const std::vector<std::string>& rows) {
  const long height = static_cast<long>(rows.size());
  const long width = static_cast<long>(rows[0].size());
  TxImage image(width, height, 24);
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) image.SetPixelColor(x, height - 1 - y, letter_color(rows[y][x]));
  }
  return image;
}

TEST(DrawOnContext, UnscaledStretchedAndClipped) {
  const TxImage source = image_of({"rgb", "kwy"});
  struct Case {
    const char* name;
    long x, y, cx, cy;
    RECT clip;
    bool clipped;
    const char* rows;
  };
  const Case cases[] = {
      {"at an offset", 2, 1, -1, -1, {}, false, "........\n..rgb...\n..kwy...\n........\n"},
      {"given its own size", 2, 1, 3, 2, {}, false, "........\n..rgb...\n..kwy...\n........\n"},
      {"hanging over the edges", 6, -1, -1, -1, {}, false, "......kw\n........\n........\n........\n"},
      {"clipped", 2, 1, -1, -1, {3, 0, 4, 3}, true, "........\n...g....\n...w....\n........\n"},
      {"stretched by 2", 1, 0, 6, 4, {}, false, ".rrggbb.\n.rrggbb.\n.kkwwyy.\n.kkwwyy.\n"},
      {"stretched and clipped", 1, 0, 6, 4, {0, 1, 4, 3}, true, "........\n.rrg....\n.kkw....\n........\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxImage image(source);
    Surface surface(8, 4);
    RECT clip = c.clip;
    EXPECT_EQ(image.Draw(surface.dc(), c.x, c.y, c.cx, c.cy, c.clipped ? &clip : nullptr, false), 1);
    EXPECT_EQ(surface.picture(), c.rows);
    // The clip region is widened back to what it was.
    RECT box{};
    GetClipBox(surface.dc(), &box);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 4);
  }
}

TEST(DrawOnContext, ShrinkingByHalfAndSmoothStretching) {
  TxImage four = image_of({"rgbk", "wyrg", "bkwy", "rgbk"});
  Surface halved(2, 2);
  EXPECT_EQ(four.Draw(halved.dc(), 0, 0, 2, 2, nullptr, false), 1);
  // Columns 0 and 2; of the rows, the second and fourth from the top.
  EXPECT_EQ(halved.picture(), "wr\nrb\n");

  // Black and white stretched to four columns: the inner columns mix them.
  TxImage pair = image_of({"kw"});
  Surface smooth(4, 1);
  EXPECT_EQ(pair.Draw(smooth.dc(), 0, 0, 4, 1, nullptr, true), 1);
  EXPECT_EQ(smooth.at(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(smooth.at(1, 0), RGB(0, 0, 0));
  EXPECT_NEAR(GetRValue(smooth.at(2, 0)), 128, 1);
  EXPECT_EQ(smooth.at(3, 0), RGB(255, 255, 255));
}

TEST(DrawOnContext, ThroughTheContextsClipRegion) {
  TxImage image = image_of({"rrrr", "rrrr"});
  Surface surface(4, 2);
  HRGN region = CreateRectRgn(1, 0, 3, 1);
  SelectClipRgn(surface.dc(), region);
  DeleteObject(region);
  // The composite path and the direct one both keep inside it.
  EXPECT_EQ(image.Draw(surface.dc()), 1);
  EXPECT_EQ(surface.picture(), ".rr.\n....\n");
  image.SetTransIndex(0);
  image.SetTransColor({0, 255, 0, 0});
  Surface composited(4, 2);
  region = CreateRectRgn(0, 1, 1, 2);
  SelectClipRgn(composited.dc(), region);
  DeleteObject(region);
  EXPECT_EQ(image.Draw(composited.dc()), 1);
  EXPECT_EQ(composited.picture(), "....\nr...\n");
}

TEST(DrawOnContext, TilesCoverTheRectangleCutAtItsEdges) {
  TxImage image = image_of({"rg", "bk"});
  Surface surface(8, 5);
  RECT area{1, 1, 6, 4};
  EXPECT_EQ(image.Tile(surface.dc(), &area), 1);
  EXPECT_EQ(surface.picture(), "........\n.rgrgr..\n.bkbkb..\n.rgrgr..\n........\n");
  EXPECT_EQ(image.Tile(surface.dc(), nullptr), 0);
  EXPECT_EQ(image.Tile(nullptr, &area), 0);
  // A vast rectangle costs no more than the surface.
  RECT vast{-2000000000, -2000000000, 2000000000, 2000000000};
  TxImage dot = image_of({"y"});
  EXPECT_EQ(dot.Tile(surface.dc(), &vast), 1);
  EXPECT_EQ(surface.picture(), "yyyyyyyy\nyyyyyyyy\nyyyyyyyy\nyyyyyyyy\nyyyyyyyy\n");
}

TEST(DrawOnContext, TransparencyComposesOverTheBackground) {
  // By index: an 8-bit image whose index 1 is transparent.
  TxImage indexed(3, 1, 8);
  indexed.SetPaletteColor(0, RGB(255, 0, 0));
  indexed.SetPaletteColor(1, RGB(0, 255, 0));
  indexed.SetPixelIndex(0, 0, 0);
  indexed.SetPixelIndex(1, 0, 1);
  indexed.SetPixelIndex(2, 0, 0);
  indexed.SetTransIndex(1);
  Surface by_index(3, 1);
  EXPECT_EQ(indexed.Draw(by_index.dc()), 1);
  EXPECT_EQ(by_index.picture(), "r.r\n");

  // By colour: a true-colour image whose green is transparent, stretched.
  TxImage coloured = image_of({"grg"});
  coloured.SetTransIndex(0);
  coloured.SetTransColor({0, 255, 0, 0});
  Surface by_colour(6, 1);
  EXPECT_EQ(coloured.Draw(by_colour.dc(), 0, 0, 6, 1, nullptr, false), 1);
  EXPECT_EQ(by_colour.picture(), "..rr..\n");
}

TEST(DrawOnContext, AlphaBlendsByPlaneAlphaMaxAndPalette) {
  // Black over grey 200: each channel becomes 200 × (255 - a) / 256.
  struct Case {
    const char* name;
    BYTE plane;       // alpha of the pixel, 255 without a plane
    bool with_plane;
    BYTE alpha_max;
    bool palette_alpha;
    BYTE entry_alpha;  // the palette entry's alpha
    BYTE expected;
  };
  const Case cases[] = {
      {"opaque", 255, true, 255, false, 0, 0},
      {"half", 128, true, 255, false, 0, 99},
      {"clear", 0, true, 255, false, 0, 200},
      {"alpha max", 255, true, 63, false, 0, 150},
      {"alpha max and plane", 128, true, 127, false, 0, 149},
      {"palette alpha", 255, false, 255, true, 127, 100},
      {"palette alpha clear", 255, false, 255, true, 0, 200},
      {"palette alpha and plane", 128, true, 255, true, 127, 149},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxImage image(2, 1, 8);
    image.SetPaletteColor(0, RGB(0, 0, 0));
    image.SetPaletteColor(1, RGB(255, 255, 255));
    RGBQUAD entry = image.GetPaletteColor(0);
    entry.rgbReserved = c.entry_alpha;
    image.SetPaletteColor(0, entry);
    image.SetPixelIndex(0, 0, 0);
    image.SetPixelIndex(1, 0, 1);
    if (c.with_plane) {
      image.AlphaCreate();
      image.AlphaSet(255);
      image.AlphaSet(0, 0, c.plane);
    }
    image.AlphaSetMax(c.alpha_max);
    image.AlphaPaletteEnable(c.palette_alpha);
    Surface surface(2, 1);
    EXPECT_EQ(image.Draw(surface.dc()), 1);
    EXPECT_EQ(surface.at(0, 0), RGB(c.expected, c.expected, c.expected));
  }
  // A true-colour image ignores the palette alpha switch.
  TxImage red = image_of({"r"});
  red.AlphaPaletteEnable(true);
  Surface surface(1, 1);
  EXPECT_EQ(red.Draw(surface.dc()), 1);
  EXPECT_EQ(surface.picture(), "r\n");
}

TEST(DrawOnContext, MaskKeysOutTheTransparentColour) {
  TxImage image = image_of({"rgb", "ggk"});
  image.SetTransIndex(0);
  image.SetTransColor({0, 255, 0, 0});
  Surface unscaled(5, 3);
  EXPECT_EQ(image.Draw2(unscaled.dc(), 1, 1), 1);
  EXPECT_EQ(unscaled.picture(), ".....\n.r.b.\n...k.\n");
  Surface stretched(6, 4);
  EXPECT_EQ(image.Draw2(stretched.dc(), 0, 0, 6, 4), 1);
  EXPECT_EQ(stretched.picture(), "rr..bb\nrr..bb\n....kk\n....kk\n");

  // The context's own text and background colours take no part, and stay.
  Surface coloured(5, 3);
  SetTextColor(coloured.dc(), RGB(255, 0, 0));
  SetBkColor(coloured.dc(), RGB(0, 0, 255));
  EXPECT_EQ(image.Draw2(coloured.dc(), 1, 1), 1);
  EXPECT_EQ(coloured.picture(), ".....\n.r.b.\n...k.\n");
  EXPECT_EQ(SetTextColor(coloured.dc(), 0), RGB(255, 0, 0));
  EXPECT_EQ(SetBkColor(coloured.dc(), 0), RGB(0, 0, 255));

  // Without a transparent index the image is copied whole.
  image.SetTransIndex(-1);
  Surface copied(3, 2);
  EXPECT_EQ(image.Draw2(copied.dc(), RECT{0, 0, 3, 2}), 1);
  EXPECT_EQ(copied.picture(), "rgb\nggk\n");

  // An indexed image keys its palette entry.
  TxImage indexed(2, 1, 1);
  indexed.SetPaletteColor(0, RGB(0, 0, 0));
  indexed.SetPaletteColor(1, RGB(255, 255, 0));
  indexed.SetPixelIndex(1, 0, 1);
  indexed.SetTransIndex(0);
  Surface keyed(2, 1);
  EXPECT_EQ(indexed.Draw2(keyed.dc()), 1);
  EXPECT_EQ(keyed.picture(), ".y\n");
}

TEST(DrawOnContext, RasterOperations) {
  TxImage image = image_of({"yw"});
  Surface anded(2, 1);
  SetPixel(anded.dc(), 0, 0, RGB(0, 255, 255));
  EXPECT_EQ(image.Draw3(anded.dc()), 1);
  EXPECT_EQ(anded.at(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(anded.at(1, 0), GREY);  // white AND grey

  // Stretch takes any operation, and draws a disabled image.
  image.Enable(false);
  Surface inverted(4, 1);
  EXPECT_EQ(image.Stretch(inverted.dc(), 0, 0, 4, 1, NOTSRCCOPY), 1);
  EXPECT_EQ(inverted.picture(), "bbkk\n");
  EXPECT_EQ(image.Draw(inverted.dc()), 0);
  EXPECT_EQ(image.Draw2(inverted.dc()), 0);
  EXPECT_EQ(image.Draw3(inverted.dc()), 0);
  // A negative width mirrors.
  Surface mirrored(2, 1);
  EXPECT_EQ(image.Stretch(mirrored.dc(), RECT{2, 0, 0, 1}), 1);
  EXPECT_EQ(mirrored.picture(), "wy\n");
}

TEST(DrawOnContext, RefusalsDrawNothing) {
  TxImage image = image_of({"rg"});
  TxImage empty;
  Surface surface(3, 1);
  const std::string untouched = surface.picture();
  struct Case {
    const char* name;
    long result;
  };
  const Case cases[] = {
      {"empty image", empty.Draw(surface.dc())},
      {"null context", image.Draw(nullptr)},
      {"zero width", image.Draw(surface.dc(), 0, 0, 0, 1)},
      {"zero height", image.Draw(surface.dc(), 0, 0, 1, 0)},
      {"absurd position", image.Draw(surface.dc(), 1L << 40, 0)},
      {"absurd size", image.Draw(surface.dc(), 0, 0, 1L << 40, 1)},
      {"Draw2 null context", image.Draw2(nullptr)},
      {"Draw2 empty image", empty.Draw2(surface.dc())},
      {"Draw3 zero width", image.Draw3(surface.dc(), 0, 0, 0, 1)},
      {"Stretch null context", image.Stretch(nullptr, 0, 0, 1, 1)},
      {"Stretch empty image", empty.Stretch(surface.dc(), 0, 0, 1, 1)},
      {"Stretch absurd size", image.Stretch(surface.dc(), 0, 0, 1L << 40, 1)},
      {"Tile empty image", empty.Tile(surface.dc(), nullptr)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.result, 0);
  }
  EXPECT_EQ(surface.picture(), untouched);
  // Outside the surface: nothing to draw, which is no failure.
  EXPECT_EQ(image.Draw(surface.dc(), 10, 10), 1);
  image.SetTransIndex(0);
  EXPECT_EQ(image.Draw(surface.dc(), -10, 0), 1);
  EXPECT_EQ(image.Draw2(surface.dc(), 10, 10), 1);
  EXPECT_EQ(surface.picture(), untouched);
}

TEST(DrawOnContext, SurfaceFailuresReleaseWhatWasMadeAndReturn0) {
  TxImage keyed = image_of({"rg"});
  keyed.SetTransIndex(0);
  TxImage plain = image_of({"rg"});
  Surface surface(4, 1);
  const std::string untouched = surface.picture();
  const int objects = live_gdi_objects();
  // Room for no new object, then for one: each step that needs more fails.
  for (int room = 0; room < 3; ++room) {
    SCOPED_TRACE(room);
    set_gdi_object_quota(objects + room);
    EXPECT_EQ(keyed.Draw(surface.dc()), room >= 2 ? 1 : 0);
    EXPECT_EQ(plain.Draw(surface.dc(), 0, 0, 4, 1, nullptr, false), room >= 2 ? 1 : 0);
    EXPECT_EQ(keyed.Draw2(surface.dc()), 0);
    EXPECT_EQ(live_gdi_objects(), objects);
    if (room < 2) {
      EXPECT_EQ(surface.picture(), untouched);
    }
  }
  set_gdi_object_quota(-1);
  EXPECT_EQ(keyed.Draw2(surface.dc()), 1);
}

}  // namespace
