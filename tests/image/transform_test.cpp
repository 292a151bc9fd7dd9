// Geometric transforms: right-angle turns, flips and crops against Pillow,
// worked examples, alpha and selection planes, and failures that leave
// the image as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image/tximage.h"
#include "tests/image/bmp_test_util.h"
#include "tests/image/codec_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

using image_test::OpenImage;
using image_test::top_down_rgb;

// The RGBQUAD order is blue, green, red, so GREEN has green 200 and nothing else.
constexpr RGBQUAD WHITE = {255, 255, 255, 0};
constexpr RGBQUAD GREEN = {0, 200, 0, 0};

// The reserved byte is ignored, since the comparisons concern colour only.
bool same_rgb(RGBQUAD a, RGBQUAD b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed;
}

void fill_random(TxImage& image, unsigned seed) {
  // Seeding rand makes the same seed give the same picture. Palette entries are drawn before the
  // pixels, and indexed images get random indices where other images get random colours.
  std::srand(seed);
  for (DWORD i = 0; i < image.GetNumColors(); ++i) {
    image.SetPaletteColor(static_cast<BYTE>(i), BYTE(std::rand()), BYTE(std::rand()), BYTE(std::rand()));
  }
  for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
      if (image.IsIndexed()) {
        image.SetPixelIndex(x, y, static_cast<BYTE>(std::rand()));
      } else {
        image.SetPixelColor(x, y, RGBQUAD{BYTE(std::rand()), BYTE(std::rand()), BYTE(std::rand()), 0});
      }
    }
  }
}

TxImage random_image(DWORD width, DWORD height, DWORD bpp, unsigned seed) {
  TxImage image(width, height, bpp);
  fill_random(image, seed);
  return image;
}

TxImage uniform(DWORD width, DWORD height, RGBQUAD colour) {
  // These images are always 24-bit, whatever colour is given.
  TxImage image(width, height, 24);
  for (long y = 0; y < static_cast<long>(height); ++y) {
    for (long x = 0; x < static_cast<long>(width); ++x) image.SetPixelColor(x, y, colour);
  }
  return image;
}

// Size and pixels of one Pillow output, parsed from its "width height" header line.
struct PillowResult {
  long width = 0;
  long height = 0;
  std::vector<BYTE> rgb;
};

// Pillow's transpose or crop of the image's RGB rendering, one result per
// operation ("transpose ROTATE_90", "crop left top right bottom").
std::vector<PillowResult> pillow_results(const TxImage& image, const std::vector<std::string>& operations,
                                         const ScratchFolder& scratch) {
  // The image goes out as top-down RGB. The Python program applies each operation to it and writes
  // result i to source.i as a "width height" line followed by the raw bytes.
  const std::string source = scratch.file("source.rgb");
  image_test::write_file(source, top_down_rgb(image));
  const char* program =
      "import sys\n"
      "from PIL import Image\n"
      "source, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
      "im = Image.frombytes('RGB', (width, height), open(source, 'rb').read())\n"
      "for i, operation in enumerate(sys.argv[4:]):\n"
      "    name, *args = operation.split()\n"
      "    if name == 'transpose':\n"
      "        out = im.transpose(getattr(Image.Transpose, args[0]))\n"
      "    else:\n"
      "        out = im.crop(tuple(int(a) for a in args))\n"
      "    open('%s.%d' % (source, i), 'wb').write(b'%d %d\\n' % out.size + out.tobytes())\n";
  std::vector<std::string> args = {source, std::to_string(image.GetWidth()), std::to_string(image.GetHeight())};
  args.insert(args.end(), operations.begin(), operations.end());
  std::vector<PillowResult> results;
  // If Python fails, an empty list comes back, and the caller's size check reports it.
  if (!codec_test::run_pillow(program, args)) return results;
  for (size_t i = 0; i < operations.size(); ++i) {
    const std::vector<BYTE> bytes = image_test::read_file(source + "." + std::to_string(i));
    const auto newline = std::find(bytes.begin(), bytes.end(), '\n');
    PillowResult result;
    std::sscanf(std::string(bytes.begin(), newline).c_str(), "%ld %ld", &result.width, &result.height);
    // The body starts after the newline; when the file has none, the iterator is already at the
    // end and nothing is skipped.
    result.rgb.assign(newline + (newline == bytes.end() ? 0 : 1), bytes.end());
    results.push_back(result);
  }
  return results;
}

struct Operation {
  std::string pillow;
  std::function<bool(TxImage&)> ours;
};

const std::vector<Operation>& operations() {
  // The list is built once. Pillow's ROTATE_90 turns counter-clockwise and matches RotateLeft, so
  // Rotate2's positive angles turn clockwise. Pillow's crop boxes are top-down, left and top
  // inclusive, right and bottom exclusive.
  static const std::vector<Operation> list = {
      {"transpose FLIP_TOP_BOTTOM", [](TxImage& i) { return i.Flip(); }},
      {"transpose FLIP_LEFT_RIGHT", [](TxImage& i) { return i.Mirror(); }},
      {"transpose ROTATE_90", [](TxImage& i) { return i.RotateLeft(); }},
      {"transpose ROTATE_270", [](TxImage& i) { return i.RotateRight(); }},
      {"transpose ROTATE_180", [](TxImage& i) { return i.Rotate180(); }},
      {"transpose ROTATE_270",
       [](TxImage& i) { return i.Rotate2(90, nullptr, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_COLOR); }},
      {"transpose ROTATE_90",
       [](TxImage& i) { return i.Rotate2(-90, nullptr, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_COLOR); }},
      {"transpose ROTATE_180",
       [](TxImage& i) { return i.Rotate2(180, nullptr, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_COLOR); }},
      {"crop 0 0 1 1", [](TxImage& i) { return i.Crop(0, 0, 1, 1); }},
      {"crop 3 2 20 9", [](TxImage& i) { return i.Crop(20, 9, 3, 2); }},  // corners in any order
      {"crop 1 4 36 22", [](TxImage& i) { return i.Crop(RECT{1, 4, 36, 22}); }},
  };
  return list;
}

TEST(Transforms, RightAnglesFlipsAndCropsMatchPillow) {
  if (!image_test::have_pillow()) GTEST_SKIP() << "Pillow (python3-pil) missing";
  ScratchFolder scratch;
  ASSERT_FALSE(scratch.path().empty());
  struct Picture {
    DWORD bpp, width, height;
  };
  // Sizes that leave partial bytes in 1- and 4-bit rows and cross the 64-pixel tiles.
  for (const Picture& p : {Picture{1, 37, 23}, Picture{4, 70, 67}, Picture{8, 67, 70}, Picture{24, 70, 67}}) {
    const TxImage source = random_image(p.width, p.height, p.bpp, p.bpp);
    std::vector<std::string> names;
    for (const Operation& op : operations()) names.push_back(op.pillow);
    const std::vector<PillowResult> expected = pillow_results(source, names, scratch);
    ASSERT_EQ(expected.size(), operations().size()) << "Pillow failed";
    for (size_t i = 0; i < operations().size(); ++i) {
      // Each operation starts from a fresh copy of the same source.
      TxImage image(source);
      ASSERT_TRUE(operations()[i].ours(image)) << operations()[i].pillow << ": " << image.GetLastError();
      EXPECT_EQ(image.GetBpp(), p.bpp);
      EXPECT_EQ(static_cast<long>(image.GetWidth()), expected[i].width) << operations()[i].pillow;
      EXPECT_EQ(static_cast<long>(image.GetHeight()), expected[i].height) << operations()[i].pillow;
      // Comparing the RGB rendering lets palette images match Pillow through their colours rather
      // than their indices.
      EXPECT_TRUE(top_down_rgb(image) == expected[i].rgb) << operations()[i].pillow << " at " << p.bpp << " bits";
    }
  }
}

TEST(Transforms, AlphaPlaneFollowsThePixels) {
  TxImage source = random_image(37, 23, 24, 4);
  source.AlphaCreate();
  for (long y = 0; y < 23; ++y) {
    // The bytes 7x + 3y wrap past 255 and differ from column to column, so any misplaced alpha
    // value shows up.
    for (long x = 0; x < 37; ++x) source.AlphaSet(x, y, BYTE(7 * x + 3 * y));
  }
  TxImage source_alpha;
  ASSERT_TRUE(source.AlphaSplit(&source_alpha));
  // The alpha of a transformed image is the transform of the alpha.
  for (const Operation& op : operations()) {
    TxImage image(source), alpha(source_alpha), image_alpha;
    // The same operation is applied to the image and, on its own, to the 8-bit image split from
    // its alpha. The image's alpha, split afterwards, must equal the second result.
    ASSERT_TRUE(op.ours(image) && op.ours(alpha)) << op.pillow;
    ASSERT_TRUE(image.AlphaSplit(&image_alpha)) << op.pillow;
    EXPECT_EQ(top_down_rgb(image_alpha), top_down_rgb(alpha)) << op.pillow;
  }
}

TEST(Transforms, PartExamples) {
  // Flip of 1 × 2 swaps the rows and drops the selection.
  OpenImage tall(1, 2, 24);
  tall.SetPixelColor(0, 0, RGB(1, 2, 3));
  // The plane is allocated with calloc, but its contents don't matter here: the test only checks
  // that Flip leaves the plane pointer null.
  tall.SelectionPlane = static_cast<BYTE*>(std::calloc(2, 1));
  ASSERT_TRUE(tall.Flip());
  // With rows counted from the bottom, the pixel set at row 0 ends up at row 1.
  EXPECT_EQ(tall.GetPixelColor(0, 1).rgbRed, 1);
  EXPECT_EQ(tall.SelectionPlane, nullptr);

  // Results built in a new image leave the selection behind.
  for (const Operation& op : operations()) {
    // Every operation in the list, not Flip alone, must leave the selection plane null.
    OpenImage selected(37, 23, 24);
    selected.SelectionPlane = static_cast<BYTE*>(std::calloc(37 * 23, 1));
    ASSERT_TRUE(op.ours(selected)) << op.pillow;
    EXPECT_EQ(selected.SelectionPlane, nullptr) << op.pillow;
  }

  // RotateLeft of 3 × 2: 2 × 3, pixel (0, 0) is the old (0, 1).
  TxImage wide = random_image(3, 2, 24, 1);
  TxImage turned;
  ASSERT_TRUE(wide.RotateLeft(&turned));
  EXPECT_EQ(turned.GetWidth(), 2u);
  EXPECT_EQ(turned.GetHeight(), 3u);
  // Turned pixel (0, 0) takes the value of the old (0, 1).
  EXPECT_TRUE(same_rgb(turned.GetPixelColor(0, 0), wide.GetPixelColor(0, 1)));
  // The source keeps its width, because the result went to the destination.
  EXPECT_EQ(wide.GetWidth(), 3u);  // the result went to the destination

  // Rotate(0): the corners' bounding box plus two.
  TxImage plain = random_image(5, 4, 8, 2);
  // A 5 × 4 image becomes 7 × 6: the bounding box of its corners, 5 × 4 at angle 0, grows by two
  // each way.
  ASSERT_TRUE(plain.Rotate(0));
  EXPECT_EQ(plain.GetWidth(), 7u);
  EXPECT_EQ(plain.GetHeight(), 6u);

  // Expand(2, 1, 0, 0) of 1 × 1: 3 × 2 with the old pixel at (2, 0).
  TxImage dot = uniform(1, 1, GREEN);
  // The margins are left 2, top 1, right 0, bottom 0, so the image becomes 3 × 2. Rows count from
  // the bottom, so the old pixel sits at (2, 0) and the new top row, y 1, is white.
  ASSERT_TRUE(dot.Expand(2, 1, 0, 0, WHITE));
  EXPECT_EQ(dot.GetWidth(), 3u);
  EXPECT_EQ(dot.GetHeight(), 2u);
  EXPECT_TRUE(same_rgb(dot.GetPixelColor(2, 0), GREEN));
  EXPECT_TRUE(same_rgb(dot.GetPixelColor(2, 1), WHITE));
  EXPECT_TRUE(same_rgb(dot.GetPixelColor(0, 0), WHITE));

  // Expand(5, 5) of 2 × 2: left 1, top 1, right 2, bottom 2.
  for (DWORD bpp : {1u, 4u, 8u, 24u}) {
    // Palette entry 1 is set to green, the pixels are cleared to index 1, and entry 0 is set to
    // white, so the fill colour WHITE is in the palette. For 24 bits the image is replaced by a
    // green one.
    TxImage square(2, 2, bpp);
    square.SetPaletteColor(1, GREEN);
    if (bpp == 24) square = uniform(2, 2, GREEN);
    if (bpp < 24) square.Clear(1);
    if (bpp < 24) square.SetPaletteColor(0, WHITE);
    // Three extra columns split as left 1, right 2, and three extra rows as top 1, bottom 2; with
    // bottom-up rows the old pixels land on rows 2 and 3.
    ASSERT_TRUE(square.Expand(5, 5, WHITE)) << bpp;
    for (long y = 0; y < 5; ++y) {
      for (long x = 0; x < 5; ++x) {
        const bool inside = x >= 1 && x <= 2 && y >= 2 && y <= 3;
        EXPECT_TRUE(same_rgb(square.GetPixelColor(x, y), inside ? GREEN : WHITE)) << bpp << " " << x << "," << y;
      }
    }
  }
}

TEST(Transforms, ThumbnailsFitAndCentre) {
  struct Case {
    DWORD width, height;
    long fit_width, fit_height;
  };
  // The second is an extreme shape: each side keeps at least one pixel.
  for (const Case& c : {Case{200, 100, 50, 25}, Case{1000, 1, 50, 1}, Case{1, 1000, 1, 50}}) {
    for (bool to_destination : {false, true}) {
      TxImage image = uniform(c.width, c.height, GREEN);
      TxImage destination;
      ASSERT_TRUE(image.Thumbnail(50, 50, WHITE, to_destination ? &destination : nullptr));
      TxImage& thumbnail = to_destination ? destination : image;
      ASSERT_EQ(thumbnail.GetWidth(), 50u);
      ASSERT_EQ(thumbnail.GetHeight(), 50u);
      if (to_destination) {
        EXPECT_EQ(image.GetWidth(), c.width);
      }
      // For a fitted height of 25, bottom = 50 - 25 - 12 = 13, leaving 13 rows below the picture
      // and 12 above. A fitted width of 1 gives left = 49 / 2 = 24.
      const long left = (50 - c.fit_width) / 2;
      const long bottom = 50 - c.fit_height - (50 - c.fit_height) / 2;
      for (long y = 0; y < 50; ++y) {
        for (long x = 0; x < 50; ++x) {
          const bool inside = x >= left && x < left + c.fit_width && y >= bottom && y < bottom + c.fit_height;
          ASSERT_TRUE(same_rgb(thumbnail.GetPixelColor(x, y), inside ? GREEN : WHITE))
              << c.width << "x" << c.height << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(Transforms, AnyAngleRotationTurnsAboutTheCentre) {
  TxImage image = uniform(11, 11, GREEN);
  image.SetPixelColor(5, 5, RGBQUAD{0, 0, 255, 0});
  RGBQUAD replacement = {1, 2, 3, 0};
  TxImage same_size;
  // The arguments after the replacement colour enable the exact path and keep the size. Centre (5,
  // 5) stays red, and corner (0, 0) falls outside the rotated source and takes the replacement
  // colour.
  ASSERT_TRUE(image.Rotate2(45, &same_size, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_COLOR, &replacement, true, true));
  EXPECT_EQ(same_size.GetWidth(), 11u);
  EXPECT_EQ(same_size.GetPixelColor(5, 5).rgbRed, 255);
  EXPECT_TRUE(same_rgb(same_size.GetPixelColor(0, 0), replacement));
  TxImage grown;
  ASSERT_TRUE(image.Rotate2(45, &grown, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_COLOR, &replacement));
  // 11 √2 = 15.56; adding 0.5 and flooring gives 16.
  EXPECT_EQ(grown.GetWidth(), 16u);  // floor(11 √2 + 0.5)
  EXPECT_EQ(grown.GetHeight(), 16u);
  // An exact quarter turn with the exact path off still lands on the pixels.
  TxImage quarter, right;
  // With the exact path off, the general sampler at 90 degrees must still give the same pixels as
  // RotateRight.
  ASSERT_TRUE(image.Rotate2(90, &quarter, TxImage::INTERP_NEAREST, TxImage::OVERFLOW_COLOR, nullptr, false));
  ASSERT_TRUE(image.RotateRight(&right));
  EXPECT_EQ(top_down_rgb(quarter), top_down_rgb(right));
}

TEST(Transforms, SkewAndCircleChangeOnlySelectedPixels) {
  OpenImage image(8, 8, 24);
  fill_random(image, 6);
  const TxImage before(image);
  image.SelectionPlane = static_cast<BYTE*>(std::calloc(64, 1));
  for (long y = 2; y < 6; ++y) {
    // The plane selects columns and rows 2 to 5, and the box is set by hand to match, as left 2,
    // top 6, right 6, bottom 2.
    for (long x = 2; x < 6; ++x) image.SelectionPlane[y * 8 + x] = 255;
  }
  image.Info.SelectionBox = RECT{2, 6, 6, 2};
  // A horizontal slope of 1 with the other arguments zero moves only the selected pixels, and the
  // plane is kept afterwards.
  ASSERT_TRUE(image.Skew(1, 0, 0, 0, false));
  for (long y = 0; y < 8; ++y) {
    for (long x = 0; x < 8; ++x) {
      const bool selected = x >= 2 && x < 6 && y >= 2 && y < 6;
      // Selected pixels come from x + (y - 0) along the row.
      const RGBQUAD want = selected ? before.GetPixelColor(x + y, y) : before.GetPixelColor(x, y);
      EXPECT_TRUE(same_rgb(image.GetPixelColor(x, y), want)) << x << "," << y;
    }
  }
  EXPECT_NE(image.SelectionPlane, nullptr);

  // CircleTransform(0, 0, 0) without selection: the radius is the distance
  // from the centre (4, 4) to the corner, trunc(√32) = 5.
  TxImage circle(before);
  // Zero arguments and no selection make the centre (4, 4) and the radius 5. A pixel 4 from the
  // centre reads from 4 × 4 / 5 = 3.2 past it, which lands in column 7.
  ASSERT_TRUE(circle.CircleTransform(0, 0, 0));
  EXPECT_TRUE(same_rgb(circle.GetPixelColor(4, 4), before.GetPixelColor(4, 4)));
  EXPECT_TRUE(same_rgb(circle.GetPixelColor(0, 4), before.GetPixelColor(7, 4)));  // r 4: 16 / 5 = 3.2 past the centre
  EXPECT_TRUE(same_rgb(circle.GetPixelColor(0, 1), before.GetPixelColor(0, 0)));  // r 5: outside
}

TEST(Transforms, CropRotatedRectangle) {
  TxImage image = random_image(40, 40, 24, 8);
  TxImage straight, crop;
  // An angle of 0 must match an axis-aligned crop: left 10 and top 10 with size 12 × 8 give the
  // corners 10, 10 and 22, 18.
  ASSERT_TRUE(image.CropRotatedRectangle(10, 10, 12, 8, 0, &straight));
  ASSERT_TRUE(image.Crop(10, 10, 22, 18, &crop));
  EXPECT_EQ(top_down_rgb(straight), top_down_rgb(crop));
  TxImage turned;
  // Turned by 0.3, the result still has the requested size of 12 × 8.
  ASSERT_TRUE(image.CropRotatedRectangle(10, 10, 12, 8, 0.3f, &turned)) << image.GetLastError();
  EXPECT_EQ(turned.GetWidth(), 12u);
  EXPECT_EQ(turned.GetHeight(), 8u);
}

TEST(Transforms, FailuresLeaveTheImageAndTheDestination) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::function<bool(TxImage&, TxImage*)> run;
  };
  // Every case must fail without touching the source, without touching the 2 × 3 destination, and
  // with an error message set.
  const Case cases[] = {
      {"Expand wrapping sizes", [](TxImage& i, TxImage* d) { return i.Expand(0x7FFFFFFF, 0, 0x7FFFFFFF, 0, WHITE, d); }},
      {"Expand huge margins",
       [](TxImage& i, TxImage* d) {
         return i.Expand(std::numeric_limits<long>::max(), 0, std::numeric_limits<long>::max(), 0, WHITE, d);
       }},
      {"Expand absurd canvas", [](TxImage& i, TxImage* d) { return i.Expand(100000, 100000, 100000, 100000, WHITE, d); }},
      {"Expand negative margin", [](TxImage& i, TxImage* d) { return i.Expand(1, -1, 0, 0, WHITE, d); }},
      {"Expand smaller", [](TxImage& i, TxImage* d) { return i.Expand(3L, 9L, WHITE, d); }},
      {"Crop empty", [](TxImage& i, TxImage* d) { return i.Crop(2, 0, 2, 4, d); }},
      {"Crop outside", [](TxImage& i, TxImage* d) { return i.Crop(-9, 0, -3, 4, d); }},
      {"CropRotatedRectangle outside", [](TxImage& i, TxImage* d) { return i.CropRotatedRectangle(1, 1, 90, 2, 0.5f, d); }},
      {"CropRotatedRectangle NaN", [=](TxImage& i, TxImage* d) { return i.CropRotatedRectangle(1, 1, 2, 2, nan, d); }},
      {"CropRotatedRectangle huge",
       [](TxImage& i, TxImage* d) {
         return i.CropRotatedRectangle(std::numeric_limits<long>::max(), 1, std::numeric_limits<long>::max(), 2, 0, d);
       }},
      {"Rotate NaN", [=](TxImage& i, TxImage* d) { return i.Rotate(nan, d); }},
      {"Rotate2 infinite",
       [=](TxImage& i, TxImage* d) { return i.Rotate2(inf, d, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_COLOR); }},
      {"Thumbnail zero", [](TxImage& i, TxImage* d) { return i.Thumbnail(0, 5, WHITE, d); }},
      {"Skew NaN", [=](TxImage& i, TxImage*) { return i.Skew(nan, 0); }},
      {"CircleTransform infinite", [=](TxImage& i, TxImage*) { return i.CircleTransform(2, 0, inf); }},
  };
  // The source is 4 × 4 and 24-bit.
  const TxImage source = random_image(4, 4, 24, 9);
  for (const Case& c : cases) {
    for (bool to_destination : {false, true}) {
      TxImage image(source);
      // The destination is 2 × 3 and 8-bit, so any change to it shows in its width.
      TxImage destination(2, 3, 8);
      EXPECT_FALSE(c.run(image, to_destination ? &destination : nullptr)) << c.name;
      EXPECT_EQ(top_down_rgb(image), top_down_rgb(source)) << c.name;
      EXPECT_EQ(image.GetWidth(), 4u) << c.name;
      EXPECT_EQ(destination.GetWidth(), 2u) << c.name;
      EXPECT_STRNE(image.GetLastError(), "") << c.name;
    }
  }
  // An image without pixels refuses every transform.
  TxImage empty;
  EXPECT_FALSE(empty.Flip());
  EXPECT_FALSE(empty.Mirror());
  EXPECT_FALSE(empty.RotateLeft());
  EXPECT_FALSE(empty.Rotate2(10, nullptr, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_COLOR));
  EXPECT_FALSE(empty.Crop(0, 0, 1, 1));
  EXPECT_FALSE(empty.Thumbnail(5, 5, WHITE));
  EXPECT_FALSE(empty.CircleTransform(0));
}

}  // namespace
