// Resizing: Resample2 against its per-pixel formulas and its row loops
// against the single interpolated read, Resample's modes, QIShrink, and
// failures that leave the image as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/tximage.h"

namespace {

using Interp = TxImage::InterpolationMethod;
using Overflow = TxImage::OverflowMethod;

// The seed makes each call repeatable, and it fills every palette entry that GetNumColors reports
// before setting the pixels. Indexed images take a random index per pixel, and deeper ones take
// random blue, green and red with a reserved byte of 0.
TxImage random_image(long width, long height, DWORD bpp, unsigned seed) {
  TxImage image(static_cast<DWORD>(width), static_cast<DWORD>(height), bpp);
  std::srand(seed);
  for (DWORD i = 0; i < image.GetNumColors(); ++i) {
    image.SetPaletteColor(static_cast<BYTE>(i), BYTE(std::rand()), BYTE(std::rand()), BYTE(std::rand()));
  }
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      if (bpp <= 8) {
        image.SetPixelIndex(x, y, static_cast<BYTE>(std::rand()));
      } else {
        image.SetPixelColor(x, y, RGBQUAD{BYTE(std::rand()), BYTE(std::rand()), BYTE(std::rand()), 0});
      }
    }
  }
  return image;
}

// Blue, green, red of every pixel, bottom row first.
std::vector<BYTE> bgr(const TxImage& image) {
  std::vector<BYTE> out;
  for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
      const RGBQUAD c = image.GetPixelColor(x, y, false);
      out.insert(out.end(), {c.rgbBlue, c.rgbGreen, c.rgbRed});
    }
  }
  return out;
}

// The per-pixel formulas, written out with clamped reads outside the image.
struct Formulas {
  const TxImage& image;
  // These initialisers read image, so image must stay declared before them.
  long width = static_cast<long>(image.GetWidth());
  long height = static_cast<long>(image.GetHeight());

  RGBQUAD at(long x, long y) const {
    return image.GetPixelColor(std::clamp(x, 0L, width - 1), std::clamp(y, 0L, height - 1), false);
  }
  // Truncates, stepping one further down for negatives, so -0.25 gives -1 and 1.75 gives 1.
  static long integer(float v) { return v < 0 ? static_cast<long>(v) - 1 : static_cast<long>(v); }
  // Clamps to 0..255 and then truncates, so 254.7 gives 254 and -3 gives 0.
  static BYTE level(float v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<BYTE>(v); }
  static BYTE channel(const RGBQUAD& c, int k) { return k == 0 ? c.rgbBlue : k == 1 ? c.rgbGreen : c.rgbRed; }

  // Rounds by adding 0.5 and truncating, and at clamps the result, so -0.3 reads pixel 0.
  RGBQUAD nearest(float x, float y) const { return at(static_cast<long>(x + 0.5f), static_cast<long>(y + 0.5f)); }

  // Inside the image it uses 8-bit fixed-point weights that add up to 256. At x = 1.25 and y = 0
  // this gives a = 64, b = 0 and w11 = 0, so the left neighbour weighs 192 and the right one 64.
  // Near an edge, where the 2 × 2 block would leave the image, it uses float weights on clamped
  // reads and passes the sum through level instead.
  RGBQUAD bilinear(float x, float y) const {
    const long xi = integer(x), yi = integer(y);
    BYTE out[3];
    if (xi >= 0 && xi + 1 < width && yi >= 0 && yi + 1 < height) {
      const long a = static_cast<long>((x - static_cast<float>(xi)) * 256);
      const long b = static_cast<long>((y - static_cast<float>(yi)) * 256);
      const long w11 = a * b / 256;
      for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<BYTE>(((256 - a - b + w11) * channel(at(xi, yi), k) + (a - w11) * channel(at(xi + 1, yi), k) +
                                    (b - w11) * channel(at(xi, yi + 1), k) + w11 * channel(at(xi + 1, yi + 1), k)) /
                                   256);
      }
    } else {
      const float t = x - static_cast<float>(xi), u = y - static_cast<float>(yi);
      for (int k = 0; k < 3; ++k) {
        float sum = 0;
        sum += (1 - t - u + t * u) * channel(at(xi, yi), k);
        sum += (t - t * u) * channel(at(xi + 1, yi), k);
        sum += (u - t * u) * channel(at(xi, yi + 1), k);
        sum += t * u * channel(at(xi + 1, yi + 1), k);
        out[k] = level(sum);
      }
    }
    return RGBQUAD{out[0], out[1], out[2], 0};
  }

  // The kernel is 1 at distance 0 and 0 at distances 1 and 2 (1 - 2 + 1 and 4 - 16 + 20 - 8), so
  // at whole-pixel positions the source passes through unchanged.
  static float cubic(float d) {
    const float t = std::fabs(d);
    return t < 1 ? 1 - 2 * t * t + t * t * t : t < 2 ? 4 - 8 * t + 5 * t * t - t * t * t : 0;
  }

  // Rows of the 4 × 4 neighbourhood summed first, then the rows.
  RGBQUAD bicubic(float x, float y) const {
    // The neighbourhood spans xi - 1 to xi + 2 and yi - 1 to yi + 2, and at clamps each read, so
    // pixels beyond an edge repeat the edge.
    const long xi = integer(x), yi = integer(y);
    float sums[3] = {0, 0, 0};
    for (long j = 0; j < 4; ++j) {
      float row[3] = {0, 0, 0};
      for (long i = 0; i < 4; ++i) {
        const RGBQUAD c = at(xi - 1 + i, yi - 1 + j);
        for (int k = 0; k < 3; ++k) row[k] += cubic(static_cast<float>(xi - 1 + i) - x) * channel(c, k);
      }
      for (int k = 0; k < 3; ++k) sums[k] += cubic(static_cast<float>(yi - 1 + j) - y) * row[k];
    }
    return RGBQUAD{level(sums[0]), level(sums[1]), level(sums[2]), 0};
  }

  // The average of a w × h area (both above 1), weighted by cover.
  RGBQUAD area(float xc, float yc, float w, float h) const {
    const float left = xc - w / 2, right = xc + w / 2, bottom = yc - h / 2, top = yc + h / 2;
    // Pixel p spans p - 0.5 to p + 0.5, and cover is the length of that span inside low..high, or
    // 0 when they do not overlap.
    const auto cover = [](long p, float low, float high) {
      const float pl = static_cast<float>(p) - 0.5f, ph = static_cast<float>(p) + 0.5f;
      return std::max(0.0f, std::min(high, ph) - std::max(low, pl));
    };
    float sums[3] = {0, 0, 0};
    // The loop takes each pixel the box touches. With xc = 0.2 and w = 1.4, left is -0.5 and right
    // is 0.9, so x runs from 0 to 1 with covers 1.0 and 0.4, adding up to w. Clamped reads count
    // pixels past an edge as the edge pixel.
    for (long y = static_cast<long>(std::floor(bottom + 0.5f)); y <= static_cast<long>(std::floor(top + 0.5f)); ++y) {
      for (long x = static_cast<long>(std::floor(left + 0.5f)); x <= static_cast<long>(std::floor(right + 0.5f)); ++x) {
        const float weight = cover(x, left, right) * cover(y, bottom, top);
        for (int k = 0; k < 3; ++k) sums[k] += weight * channel(at(x, y), k);
      }
    }
    const float surface = (right - left) * (top - bottom);
    return RGBQUAD{level(sums[0] / surface), level(sums[1] / surface), level(sums[2] / surface), 0};
  }
};

TEST(Resample2, MatchesThePerPixelFormulasExactly) {
  const TxImage source = random_image(7, 5, 24, 11);
  const Formulas formulas{source};
  struct Case {
    Interp method;
    long width, height;
  };
  const Case cases[] = {{TxImage::INTERP_NEAREST, 13, 11}, {TxImage::INTERP_NEAREST, 3, 2},
                        {TxImage::INTERP_BILINEAR, 13, 11}, {TxImage::INTERP_BILINEAR, 14, 10},
                        {TxImage::INTERP_BICUBIC, 13, 11},  {TxImage::INTERP_BICUBIC, 14, 10},
                        {TxImage::INTERP_BILINEAR, 3, 2},   {TxImage::INTERP_BICUBIC, 3, 2}};
  for (const Case& c : cases) {
    for (bool with_alpha : {false, true}) {  // the row loops, and the per-pixel rule
      TxImage image(source);
      if (with_alpha) image.AlphaCreate();
      ASSERT_TRUE(image.Resample2(c.width, c.height, c.method, TxImage::OVERFLOW_CLAMP));
      ASSERT_EQ(image.GetWidth(), static_cast<DWORD>(c.width));
      // xs and ys are source pixels per output pixel. 13 × 11 gives about 0.54 and 0.45, and 3 × 2
      // gives about 2.33 and 2.5.
      const float xs = 7.0f / static_cast<float>(c.width), ys = 5.0f / static_cast<float>(c.height);
      for (long y = 0; y < c.height; ++y) {
        for (long x = 0; x < c.width; ++x) {
          // Centres are aligned, so output 0 of 13 maps to 0.5 × 0.538 - 0.5 ≈ -0.23 in the
          // source.
          const float sx = (static_cast<float>(x) + 0.5f) * xs - 0.5f;
          const float sy = (static_cast<float>(y) + 0.5f) * ys - 0.5f;
          // Area averaging is expected only when both axes shrink, whatever the method. 3 × 2
          // therefore checks area for nearest, bilinear and bicubic alike, while 14 × 10 (scale
          // 0.5) uses each method's own formula.
          const RGBQUAD want = xs > 1 && ys > 1                        ? formulas.area(sx, sy, xs, ys)
                               : c.method == TxImage::INTERP_NEAREST  ? formulas.nearest(sx, sy)
                               : c.method == TxImage::INTERP_BILINEAR ? formulas.bilinear(sx, sy)
                                                                      : formulas.bicubic(sx, sy);
          const RGBQUAD got = image.GetPixelColor(x, y, false);
          ASSERT_TRUE(got.rgbBlue == want.rgbBlue && got.rgbGreen == want.rgbGreen && got.rgbRed == want.rgbRed)
              << c.method << " " << c.width << "x" << c.height << (with_alpha ? " alpha" : "") << " at " << x << ","
              << y;
        }
      }
    }
  }
}

TEST(Resample2, RowLoopsGiveThePixelsOfTheSingleRead) {
  // A 24-bit image without alpha goes through the row loops; with an alpha
  // plane every pixel is one interpolated read.
  const TxImage source = random_image(23, 17, 24, 5);
  const std::pair<long, long> sizes[] = {{46, 34}, {31, 40}, {11, 8}, {7, 5}, {60, 9}};
  // Every method value from 1 to 17 is tried with each non-clamping overflow mode. The sizes
  // enlarge, shrink, keep the size and mix the two, as in 60 × 9.
  for (int method = 1; method <= 17; ++method) {
    for (int overflow : {TxImage::OVERFLOW_COLOR, TxImage::OVERFLOW_WRAP, TxImage::OVERFLOW_MIRROR}) {
      for (const auto& [w, h] : sizes) {
        TxImage fast(source), rule(source);
        rule.AlphaCreate();
        ASSERT_TRUE(fast.Resample2(w, h, Interp(method), Overflow(overflow)));
        ASSERT_TRUE(rule.Resample2(w, h, Interp(method), Overflow(overflow)));
        // Only blue, green and red are compared, since rule carries an alpha plane that fast does
        // not have.
        ASSERT_EQ(bgr(fast), bgr(rule)) << method << " " << overflow << " " << w << "x" << h;
      }
    }
  }
}

TEST(Resample2, CarriesAlphaAndIndexedImages) {
  TxImage image = random_image(4, 4, 24, 3);
  image.AlphaCreate();
  for (long x = 0; x < 4; ++x) image.AlphaSet(x, 0, BYTE(60 * x));
  TxImage wide;
  ASSERT_TRUE(image.Resample2(8, 4, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP, &wide));
  ASSERT_TRUE(wide.AlphaIsValid());
  // x = 3 samples at 1.25: a quarter of the way from alpha 60 to 120.
  EXPECT_EQ(wide.AlphaGet(3, 0), 75);
  EXPECT_EQ(image.GetWidth(), 4u);  // a destination leaves the image alone

  TxImage indexed = random_image(6, 6, 8, 4);
  // A bicubic resize of an 8-bit image must keep 8 bits per pixel and take the new size.
  ASSERT_TRUE(indexed.Resample2(3, 9, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_CLAMP));
  EXPECT_EQ(indexed.GetBpp(), 8);
  EXPECT_EQ(indexed.GetWidth(), 3u);
  EXPECT_EQ(indexed.GetHeight(), 9u);
}

TEST(Resize, FailuresLeaveTheImageAndTheDestination) {
  const TxImage source = random_image(4, 4, 24, 7);
  const std::vector<BYTE> pixels = bgr(source);
  struct Case {
    const char* name;
    bool (*run)(TxImage& image, TxImage* destination);
    const char* message;
  };
  // Each call must fail, leave the image's pixels and its 2-pixel-wide destination untouched, and
  // set an error message. Only the QIShrink enlargement also checks the text, since 5 exceeds the
  // width of 4.
  const Case cases[] = {
      {"Resample2 zero width",
       [](TxImage& i, TxImage* d) { return i.Resample2(0, 4, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP, d); },
       nullptr},
      {"Resample2 absurd size",
       [](TxImage& i, TxImage* d) {
         return i.Resample2(100000, 100000, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP, d);
       },
       nullptr},
      {"Resample zero height", [](TxImage& i, TxImage* d) { return i.Resample(10, 0, 1, d); }, nullptr},
      {"Resample negative", [](TxImage& i, TxImage* d) { return i.Resample(-3, 2, 1, d); }, nullptr},
      {"QIShrink enlarge", [](TxImage& i, TxImage* d) { return i.QIShrink(5, 2, d); }, "QIShrink can't enlarge image"},
      {"QIShrink zero", [](TxImage& i, TxImage* d) { return i.QIShrink(0, 2, d); }, nullptr},
      {"QIShrink negative", [](TxImage& i, TxImage* d) { return i.QIShrink(2, -1, d); }, nullptr},
  };
  for (const Case& c : cases) {
    for (bool to_destination : {false, true}) {
      TxImage image(source);
      TxImage destination(2, 3, 8);
      // Each case runs both in place and into a destination.
      EXPECT_FALSE(c.run(image, to_destination ? &destination : nullptr)) << c.name;
      EXPECT_EQ(bgr(image), pixels) << c.name;
      EXPECT_EQ(destination.GetWidth(), 2u) << c.name;
      EXPECT_NE(std::string(image.GetLastError()), "") << c.name;
      if (c.message != nullptr) {
        EXPECT_STREQ(image.GetLastError(), c.message);
      }
    }
  }
  // An image with no pixels refuses all three resizers.
  TxImage empty;
  EXPECT_FALSE(empty.Resample2(3, 3, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP));
  EXPECT_FALSE(empty.Resample(3, 3, 1));
  EXPECT_FALSE(empty.QIShrink(1, 1));
}

TEST(Resize, SameSizeCopiesIntoTheDestination) {
  TxImage image = random_image(5, 3, 24, 8);
  TxImage destination;
  // At the same size, each resizer still fills the destination with an exact copy.
  EXPECT_TRUE(image.Resample(5, 3, 1, &destination));
  EXPECT_EQ(bgr(destination), bgr(image));
  TxImage second;
  EXPECT_TRUE(image.Resample2(5, 3, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_CLAMP, &second));
  EXPECT_EQ(bgr(second), bgr(image));
}

TEST(Resample, NearestAreaAndBilinearModes) {
  TxImage image = random_image(4, 4, 24, 9);
  image.AlphaCreate();
  image.AlphaSet(2, 2, 77);
  // Nearest: pixel (x, y) from (trunc(x × 0.5), trunc(y × 0.5)); alpha the same way.
  TxImage large;
  ASSERT_TRUE(image.Resample(8, 8, 1, &large));
  EXPECT_EQ(bgr(large).size(), 8u * 8 * 3);
  for (long y = 0; y < 8; ++y) {
    for (long x = 0; x < 8; ++x) {
      const RGBQUAD want = image.GetPixelColor(x / 2, y / 2, false), got = large.GetPixelColor(x, y, false);
      ASSERT_TRUE(want.rgbBlue == got.rgbBlue && want.rgbRed == got.rgbRed) << x << "," << y;
      ASSERT_EQ(large.AlphaGet(x, y), image.AlphaGet(x / 2, y / 2));
    }
  }
  // Area averaging of a 24-bit reduction: the plain average of 2 × 2 blocks.
  TxImage small;
  // The integer average truncates, so blues 10, 11, 12 and 14 give 11.
  ASSERT_TRUE(image.Resample(2, 2, 0, &small));
  for (long y = 0; y < 2; ++y) {
    for (long x = 0; x < 2; ++x) {
      long blue = 0;
      for (long j = 0; j < 2; ++j) {
        for (long i = 0; i < 2; ++i) blue += image.GetPixelColor(2 * x + i, 2 * y + j).rgbBlue;
      }
      EXPECT_EQ(small.GetPixelColor(x, y).rgbBlue, blue / 4) << x << "," << y;
    }
  }
  // Bilinear enlargement: pixel 1 of 4 lies half way between source pixels 0 and 1.
  TxImage row = random_image(2, 1, 24, 10);
  // Reusing large as the destination replaces its 8 × 8 contents with the 4 × 1 result. The last
  // pixel lies past source pixel 1 and must equal it.
  ASSERT_TRUE(row.Resample(4, 1, 3, &large));
  const int p0 = row.GetPixelColor(0, 0).rgbGreen, p1 = row.GetPixelColor(1, 0).rgbGreen;
  EXPECT_EQ(large.GetPixelColor(1, 0).rgbGreen, static_cast<int>(0.5f * p0 + 0.5f * p1));
  EXPECT_EQ(large.GetPixelColor(3, 0).rgbGreen, p1);
}

TEST(Resample, BSplineSumsSixteenClampedPixels) {
  TxImage image = random_image(3, 3, 24, 13);
  TxImage large;
  ASSERT_TRUE(image.Resample(5, 4, 2, &large));
  // Unlike Resample2, this maps x × scale - 0.5 without the half-pixel offset, so x = 0 gives fx =
  // -0.5 and ix = -1, and the reads then clamp to column 0.
  const float xs = 3.0f / 5, ys = 3.0f / 4;
  for (long y = 0; y < 4; ++y) {
    for (long x = 0; x < 5; ++x) {
      const float fx = static_cast<float>(x) * xs - 0.5f, fy = static_cast<float>(y) * ys - 0.5f;
      const long ix = static_cast<long>(std::floor(fx)), iy = static_cast<long>(std::floor(fy));
      float blue = 0;
      for (long m = -1; m <= 2; ++m) {
        for (long n = -1; n <= 2; ++n) {
          const RGBQUAD c = image.GetPixelColor(std::clamp(ix + n, 0L, 2L), std::clamp(iy + m, 0L, 2L));
          // The vertical weight takes m minus the fraction, while the horizontal one takes the
          // fraction minus n. The sum is capped at 255 and then truncated to a byte.
          blue += TxImage::KernelBSpline(static_cast<float>(m) - (fy - static_cast<float>(iy))) *
                  TxImage::KernelBSpline((fx - static_cast<float>(ix)) - static_cast<float>(n)) * c.rgbBlue;
        }
      }
      EXPECT_EQ(large.GetPixelColor(x, y).rgbBlue, static_cast<BYTE>(std::min(255.0f, blue))) << x << "," << y;
    }
  }
}

TEST(Resize, EscapeStopsBeforeTheNextRow) {
  for (bool rule : {false, true}) {  // the row loops, and the per-pixel rule
    TxImage image = random_image(6, 6, 24, 14);
    if (rule) image.AlphaCreate();
    // With the escape flag set beforehand, Resample2 is expected to still succeed at the new size
    // while leaving every row unfilled, so a sampled column stays blue 0 from bottom to top.
    image.SetEscape(1);
    ASSERT_TRUE(image.Resample2(12, 12, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP));
    EXPECT_EQ(image.GetWidth(), 12u);
    for (long y = 0; y < 12; ++y) EXPECT_EQ(image.GetPixelColor(5, y).rgbBlue, 0) << y;
  }
}

TEST(QIShrink, AveragesTheSourcePixelsOfEachCell) {
  TxImage image(4, 1, 24);
  const BYTE blues[] = {10, 20, 31, 40};
  for (long x = 0; x < 4; ++x) image.SetPixelColor(x, 0, RGBQUAD{blues[x], 0, 0, 0});
  ASSERT_TRUE(image.QIShrink(2, 1));
  // Blues 10 and 20 average to 15, and 31 and 40 give 71 / 2 = 35 after truncation.
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbBlue, 15);
  EXPECT_EQ(image.GetPixelColor(1, 0).rgbBlue, 35);

  // 3 × 3 into 2 × 2, with alpha: the cells take 2 and 1 pixels per axis.
  TxImage square = random_image(3, 3, 8, 12);
  square.AlphaCreate();
  square.AlphaSet(0, 0, 0);
  TxImage small;
  ASSERT_TRUE(square.QIShrink(2, 2, &small));
  ASSERT_TRUE(small.AlphaIsValid());
  // Cell (0, 0) covers four source pixels with alphas 0, 255, 255 and 255, giving 765 / 4 = 191,
  // while cell (1, 1) covers a single untouched pixel.
  EXPECT_EQ(small.AlphaGet(0, 0), (0 + 255 * 3) / 4);
  EXPECT_EQ(small.AlphaGet(1, 1), 255);
  EXPECT_EQ(small.GetBpp(), 8);
}

}  // namespace
