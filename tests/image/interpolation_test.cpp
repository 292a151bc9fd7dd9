// Interpolated reads: every kernel against its formula, every overflow method
// on each side of the image, the point and area samplers, and TxPoint2 and
// TxRect2.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "image/tximage.h"

namespace {

using Interp = TxImage::InterpolationMethod;
using Overflow = TxImage::OverflowMethod;

// Seven digits, enough at float precision for the 2e-5 tolerance the kernels are held to.
constexpr double PI = 3.1415927;
// RGBQUAD runs blue, green, red, reserved. The reserved 9 lets a check tell this replacement apart
// from the same colour with alpha 0.
constexpr RGBQUAD RED = {0, 0, 255, 9};
constexpr RGBQUAD WHITE_CLEAR = {255, 255, 255, 0};

// RGBQUAD has no equality operator; all four bytes are compared, reserved included.
bool same(RGBQUAD a, RGBQUAD b) {
  return a.rgbBlue == b.rgbBlue && a.rgbGreen == b.rgbGreen && a.rgbRed == b.rgbRed && a.rgbReserved == b.rgbReserved;
}

std::string text(RGBQUAD c) {
  return std::to_string(c.rgbBlue) + "," + std::to_string(c.rgbGreen) + "," + std::to_string(c.rgbRed) + "," +
         std::to_string(c.rgbReserved);
}

// A 24-bit image whose pixel (x, y) has blue 10x + 1, green 20y + 2, red x + y.
TxImage numbered(long width, long height) {
  // Pixel (3, 2) of a 4 × 3 image gets blue 31, green 42 and red 5. The values stay below 256 for
  // the sizes used here.
  TxImage image(static_cast<DWORD>(width), static_cast<DWORD>(height), 24);
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < width; ++x) {
      image.SetPixelColor(x, y, RGBQUAD{BYTE(10 * x + 1), BYTE(20 * y + 2), BYTE(x + y), 0});
    }
  }
  return image;
}

TEST(Kernels, MatchTheirFormulasAtSamplePoints) {
  struct Case {
    const char* name;
    float (*kernel)(float);
    double (*formula)(double);
  };
  const Case cases[] = {
      {"box", TxImage::KernelBox, [](double x) { return x >= -0.5 && x < 0.5 ? 1.0 : 0.0; }},
      {"linear", TxImage::KernelLinear, [](double x) { return x >= -1 && x < 1 ? 1 - std::fabs(x) : 0.0; }},
      {"bspline", TxImage::KernelBSpline,
       [](double x) {
         const double t = std::fabs(x);
         // Cubic B-spline: (4 − 6t² + 3t³)/6 inside 1, (2 − t)³/6 out to 2.
         return t < 1 ? (4 - 6 * t * t + 3 * t * t * t) / 6 : t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0.0;
       }},
      {"cubic", TxImage::KernelCubic,
       [](double x) {
         const double t = std::fabs(x);
         // The generalized cubic with a = −1: t³ − 2t² + 1 inside 1.
         return t < 1 ? 1 - 2 * t * t + t * t * t : t < 2 ? 4 - 8 * t + 5 * t * t - t * t * t : 0.0;
       }},
      {"generalized cubic -0.5", [](float x) { return TxImage::KernelGeneralizedCubic(x, -0.5f); },
       [](double x) {
         // Keys' cubic with parameter a, compared at a = −0.5.
         const double t = std::fabs(x), a = -0.5;
         return t < 1 ? (a + 2) * t * t * t - (a + 3) * t * t + 1 : t < 2 ? a * (t - 1) * (t - 2) * (t - 2) : 0.0;
       }},
      {"lanczos 6", [](float x) { return TxImage::KernelLanczosSinc(x, 6); },
       [](double x) {
         // sinc(x) windowed by sinc(x/6), and zero beyond six either side.
         if (std::fabs(x) > 6) return 0.0;
         return x == 0 ? 1.0 : std::sin(PI * x / 6) / (PI * x / 6) * std::sin(PI * x) / (PI * x);
       }},
      {"hermite", TxImage::KernelHermite,
       [](double x) {
         const double t = std::fabs(x);
         // The bounds are half-open, but the polynomial is 0 at both ends, so the difference never
         // shows.
         return x >= -1 && x < 1 ? 2 * t * t * t - 3 * t * t + 1 : 0.0;
       }},
      {"hamming", TxImage::KernelHamming,
       [](double x) {
         const double t = std::fabs(x);
         // 0.92(2t − 3)t² + 1 inside 1.
         return x >= -1 && x < 1 ? 0.92 * (2 * t - 3) * t * t + 1 : 0.0;
       }},
      {"sinc", TxImage::KernelSinc, [](double x) { return x == 0 ? 1.0 : std::sin(PI * x) / (PI * x); }},
      {"blackman", TxImage::KernelBlackman,
       [](double x) { return 0.42 + 0.5 * std::cos(PI * x) + 0.08 * std::cos(2 * PI * x); }},
      {"gaussian", TxImage::KernelGaussian, [](double x) { return std::exp(-2 * x * x) * std::sqrt(2 / PI); }},
      {"quadratic", TxImage::KernelQuadratic,
       [](double x) {
         const double t = std::fabs(x);
         // Zero at t = 1.5 on both sides, since (t − 1.5)² vanishes there.
         return t < 0.5 ? 0.75 - t * t : (t < 1.5 && x != 1.5) ? 0.5 * (t - 1.5) * (t - 1.5) : 0.0;
       }},
      {"mitchell", TxImage::KernelMitchell,
       [](double x) {
         const double t = std::fabs(x);
         // Mitchell–Netravali with B = C = 1/3: inside 1, (12 − 3 − 2)/6 gives 7/6 and (6 − 2/3)/6
         // gives 8/9.
         return t < 1 ? (7.0 / 6) * t * t * t - 2 * t * t + 8.0 / 9
                : t < 2 ? -(7.0 / 18) * t * t * t + 2 * t * t - (10.0 / 3) * t + 16.0 / 9 : 0.0;
       }},
      {"catrom", TxImage::KernelCatrom,
       [](double x) {
         const double t = std::fabs(x);
         // Catmull–Rom, the same curve as the generalized cubic at a = −0.5.
         return t < 1 ? 0.5 * (3 * t * t * t - 5 * t * t + 2) : t < 2 ? 0.5 * (-t * t * t + 5 * t * t - 8 * t + 4) : 0.0;
       }},
      // J1(π x) / 2x; J1(π/2) = 0.5668240889, J1(5π/2) = 0.2112634310, J1(π) = 0.2846153432.
      {"bessel", TxImage::KernelBessel,
       [](double x) {
         // J1(z) behaves as z/2 near 0, so J1(πx)/2x tends to π/4. The other branches hold the
         // reference values for 0.5, 2.5 and 1 only.
         if (x == 0) return PI / 4;
         if (std::fabs(x) == 0.5) return 0.5668240889;
         if (std::fabs(x) == 2.5) return 0.2112634310 / 5;
         return 0.2846153432 / 2;
       }},
  };
  // The Bessel formula knows only these points, so that kernel is checked at them alone.
  const float bessel_points[] = {0, 0.5f, -0.5f, 2.5f, 1};
  // Both sides of each knot, the box's half-open edges, and 7, which lies past the widest support
  // of 6.
  const float points[] = {0, 0.25f, -0.25f, 0.5f, -0.5f, 0.75f, 1, -1, 1.3f, -1.6f, 1.5f, 2, -2.5f, 5.5f, 7};
  for (const Case& c : cases) {
    const bool bessel = std::string(c.name) == "bessel";
    for (float x : bessel ? std::vector<float>(std::begin(bessel_points), std::end(bessel_points))
                          : std::vector<float>(std::begin(points), std::end(points))) {
      // 2e-5 allows for float arithmetic in the kernels against double in the formulas.
      EXPECT_NEAR(c.kernel(x), c.formula(x), 2e-5) << c.name << " at " << x;
    }
  }
  // The kernel's values at its knots, exactly.
  EXPECT_EQ(TxImage::KernelCubic(0), 1.0f);
  EXPECT_EQ(TxImage::KernelCubic(1), 0.0f);
  EXPECT_EQ(TxImage::KernelLanczosSinc(7, 6), 0.0f);
  // The box is half-open: −0.5 belongs to it, +0.5 does not.
  EXPECT_EQ(TxImage::KernelBox(0.5f), 0.0f);
  EXPECT_EQ(TxImage::KernelBox(-0.5f), 1.0f);
}

TEST(Kernels, BesselOfOrderOneOnBothSidesOfEight) {
  // Reference values of J1.
  const std::pair<float, double> values[] = {{1, 0.4400505857}, {2.5f, 0.4970941025}, {7.5f, 0.1352484276},
                                             {8, 0.2346363469}, {10, 0.0434727462}, {20, 0.0668331242}};
  // Also checks odd symmetry, J1(−x) = −J1(x).
  for (const auto& [x, j1] : values) {
    EXPECT_NEAR(TxImage::KernelBessel_Order1(x), j1, 1e-5) << x;
    EXPECT_NEAR(TxImage::KernelBessel_Order1(-x), -j1, 1e-5) << x;
  }
  EXPECT_EQ(TxImage::KernelBessel_Order1(0), 0.0f);
}

TEST(Overflow, EveryMethodOnEverySide) {
  // Valid x runs 0 to 3 and valid y 0 to 2.
  TxImage image = numbered(4, 3);
  RGBQUAD replacement = RED;
  struct Case {
    Overflow method;
    long x, y;
    long expected_x, expected_y;  // -1: the replacement colour
  };
  // Wrap takes the modulo, so −5 on a width of 4 gives 3 and 7 on a height of 3 gives 1. Mirror
  // maps a negative v to −v, and v past the end to 2·size − 1 − v: x 5 gives 8 − 1 − 5 = 2, y 3
  // gives 2. Method 7 has no meaning and gives the replacement. A pixel inside is returned as is
  // under any method.
  const Case cases[] = {
      {TxImage::OVERFLOW_WRAP, -1, 1, 3, 1},   {TxImage::OVERFLOW_WRAP, 4, 1, 0, 1},
      {TxImage::OVERFLOW_WRAP, 1, -1, 1, 2},   {TxImage::OVERFLOW_WRAP, 1, 3, 1, 0},
      {TxImage::OVERFLOW_WRAP, -5, 7, 3, 1},   {TxImage::OVERFLOW_CLAMP, -1, 1, 0, 1},
      {TxImage::OVERFLOW_CLAMP, 9, 1, 3, 1},   {TxImage::OVERFLOW_CLAMP, 1, -7, 1, 0},
      {TxImage::OVERFLOW_CLAMP, 1, 3, 1, 2},   {TxImage::OVERFLOW_MIRROR, -1, 1, 1, 1},
      {TxImage::OVERFLOW_MIRROR, 4, 1, 3, 1},  {TxImage::OVERFLOW_MIRROR, 5, 1, 2, 1},
      {TxImage::OVERFLOW_MIRROR, 1, -2, 1, 2}, {TxImage::OVERFLOW_MIRROR, 1, 3, 1, 2},
      {TxImage::OVERFLOW_COLOR, -1, 1, -1, -1}, {TxImage::OVERFLOW_COLOR, 1, 3, -1, -1},
      {TxImage::OVERFLOW_BACKGROUND, 4, 0, -1, -1}, {TxImage::OVERFLOW_TRANSPARENT, 0, -1, -1, -1},
      {Overflow(7), -1, -1, -1, -1},           {TxImage::OVERFLOW_COLOR, 2, 2, 2, 2},
  };
  for (const Case& c : cases) {
    const RGBQUAD expected = c.expected_x < 0 ? RED : image.GetPixelColor(c.expected_x, c.expected_y);
    const RGBQUAD got = image.GetPixelColorWithOverflow(c.x, c.y, c.method, &replacement);
    EXPECT_TRUE(same(got, expected)) << c.method << " at " << c.x << "," << c.y << ": " << text(got);
    long x = c.x, y = c.y;
    // Only methods that map to a pixel have coordinates to check; the colour methods are skipped.
    image.OverflowCoordinates(x, y, c.method);
    if (c.expected_x >= 0) {
      EXPECT_TRUE(x == c.expected_x && y == c.expected_y) << c.method << " " << x << "," << y;
    }
  }
  // Without a replacement: white with alpha 0.
  EXPECT_TRUE(same(image.GetPixelColorWithOverflow(-1, 0, TxImage::OVERFLOW_COLOR, nullptr), WHITE_CLEAR));

  // Float coordinates: fmod for the modulo, clamping to the last pixel.
  float fx = -0.5f, fy = 7.25f;
  // fmod keeps the sign, so −0.5 becomes 3.5 once the width is added. 7.25 mod 3 is 1.25.
  image.OverflowCoordinates(fx, fy, TxImage::OVERFLOW_WRAP);
  EXPECT_FLOAT_EQ(fx, 3.5f);
  EXPECT_FLOAT_EQ(fy, 1.25f);
  fx = 9.5f, fy = -2;
  // 9.5 clamps to 3, the last pixel, not to the width 4.
  image.OverflowCoordinates(fx, fy, TxImage::OVERFLOW_CLAMP);
  EXPECT_FLOAT_EQ(fx, 3);
  EXPECT_FLOAT_EQ(fy, 0);
}

TEST(Overflow, BackgroundAndTransparentColours) {
  RGBQUAD replacement = RED;
  TxImage colour = numbered(2, 2);
  // On a 24-bit image, the transparent colour serves as both background and transparent result.
  colour.SetTransIndex(0);
  colour.SetTransColor(RGBQUAD{1, 2, 3, 0});
  EXPECT_TRUE(same(colour.GetPixelColorWithOverflow(-1, 0, TxImage::OVERFLOW_BACKGROUND, &replacement),
                   RGBQUAD{1, 2, 3, 0}));
  EXPECT_TRUE(same(colour.GetPixelColorWithOverflow(-1, 0, TxImage::OVERFLOW_TRANSPARENT, &replacement),
                   RGBQUAD{1, 2, 3, 0}));
  // Once an alpha plane exists, transparent gives the replacement's colour with alpha 0 instead.
  colour.AlphaCreate();
  EXPECT_TRUE(same(colour.GetPixelColorWithOverflow(-1, 0, TxImage::OVERFLOW_TRANSPARENT, &replacement),
                   RGBQUAD{0, 0, 255, 0}));

  // On an indexed image, the background is the palette entry at the transparent index. With no
  // index (−1), the replacement is used.
  TxImage indexed(2, 2, 8);
  indexed.SetPaletteColor(5, RGBQUAD{7, 8, 9, 0});
  indexed.SetTransIndex(5);
  EXPECT_TRUE(same(indexed.GetPixelColorWithOverflow(2, 0, TxImage::OVERFLOW_BACKGROUND, &replacement),
                   RGBQUAD{7, 8, 9, 0}));
  indexed.SetTransIndex(-1);
  EXPECT_TRUE(same(indexed.GetPixelColorWithOverflow(2, 0, TxImage::OVERFLOW_BACKGROUND, &replacement), RED));
}

TEST(Overflow, EmptyImageGivesTheReplacementAndLeavesCoordinates) {
  TxImage empty;
  RGBQUAD replacement = RED;
  long x = -3, y = 9;
  // With no size to wrap against, the coordinates are left as given.
  empty.OverflowCoordinates(x, y, TxImage::OVERFLOW_WRAP);
  EXPECT_EQ(x, -3);
  EXPECT_EQ(y, 9);
  for (Interp method : {TxImage::INTERP_NEAREST, TxImage::INTERP_BILINEAR, TxImage::INTERP_LANCZOS}) {
    EXPECT_TRUE(same(empty.GetPixelColorInterpolated(-3, 9, method, TxImage::OVERFLOW_WRAP, &replacement), RED));
  }
  EXPECT_TRUE(same(empty.GetAreaColorInterpolated(1, 1, 3, 3, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_WRAP,
                                                  &replacement),
                   RED));
}

TEST(Interpolated, PartExamples) {
  TxImage image = numbered(4, 3);
  RGBQUAD red = RED;
  // Three pixels out: the colour method gives the replacement, while clamp gives the edge pixel.
  EXPECT_TRUE(same(image.GetPixelColorInterpolated(-3, 0, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_COLOR, &red), RED));
  EXPECT_TRUE(same(image.GetPixelColorInterpolated(-3, 0, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP, &red),
                   image.GetPixelColor(0, 0)));
  // Half way between (0, 0) and (1, 0): weights 128/256 each.
  const RGBQUAD p0 = image.GetPixelColor(0, 0), p1 = image.GetPixelColor(1, 0);
  const RGBQUAD half = image.GetPixelColorInterpolated(0.5f, 0, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP);
  // Blues 1 and 11 give (128 + 1408) >> 8 = 6; reds 0 and 1 give 128 >> 8 = 0.
  EXPECT_EQ(half.rgbBlue, (128 * p0.rgbBlue + 128 * p1.rgbBlue) >> 8);
  EXPECT_EQ(half.rgbRed, (128 * p0.rgbRed + 128 * p1.rgbRed) >> 8);
  // Nearest rounds half up and truncates towards zero.
  EXPECT_TRUE(same(image.GetPixelColorInterpolated(1.5f, 0, TxImage::INTERP_NEAREST, TxImage::OVERFLOW_COLOR),
                   image.GetPixelColor(2, 0)));
  // 1.5 + 0.5 = 2 picks pixel 2; −0.7 + 0.5 = −0.2 truncates to 0.
  EXPECT_TRUE(same(image.GetPixelColorInterpolated(-0.7f, 0, TxImage::INTERP_NEAREST, TxImage::OVERFLOW_COLOR),
                   image.GetPixelColor(0, 0)));
  // 17 is bilinear.
  EXPECT_TRUE(same(image.GetPixelColorInterpolated(1.3f, 0.6f, Interp(17), TxImage::OVERFLOW_COLOR),
                   image.GetPixelColorInterpolated(1.3f, 0.6f, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_COLOR)));
}

TEST(Interpolated, KernelSumOverTheNeighbourhood) {
  // Bicubic at (1.3, 1.6) in a 6 × 6 image: all 16 pixels inside.
  TxImage image = numbered(6, 6);
  // Extreme values near the sample push the cubic sum past 0 or 255, so the clamp below is
  // exercised.
  image.SetPixelColor(2, 2, RGBQUAD{250, 3, 200, 0});
  const float x = 1.3f, y = 1.6f;
  float sums[3] = {0, 0, 0};
  // The 16 taps around (1.3, 1.6) are x and y from 0 to 3, weighted by KernelCubic of the
  // distance: i = 0 gives KernelCubic(−1.3).
  for (int j = 0; j < 4; ++j) {
    float row[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
      const RGBQUAD c = image.GetPixelColor(i, j);
      const float w = TxImage::KernelCubic(static_cast<float>(i) - x);
      row[0] += w * c.rgbBlue, row[1] += w * c.rgbGreen, row[2] += w * c.rgbRed;
    }
    const float w = TxImage::KernelCubic(static_cast<float>(j) - y);
    for (int c = 0; c < 3; ++c) sums[c] += w * row[c];
  }
  const RGBQUAD got = image.GetPixelColorInterpolated(x, y, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_COLOR);
  // Truncates inside the range, so the expected bytes round the same way as the image's result
  // must.
  const auto clamp = [](float v) { return v <= 0 ? 0 : v >= 255 ? 255 : static_cast<int>(v); };
  EXPECT_EQ(got.rgbBlue, clamp(sums[0]));
  EXPECT_EQ(got.rgbGreen, clamp(sums[1]));
  EXPECT_EQ(got.rgbRed, clamp(sums[2]));
  EXPECT_EQ(got.rgbReserved, 0);  // no alpha plane
}

TEST(Interpolated, AlphaPlaneIsInterpolatedToo) {
  TxImage image = numbered(4, 4);
  image.AlphaCreate();
  image.AlphaSet(1, 1, 0);
  image.AlphaSet(2, 1, 200);
  // Bilinear: half of 0 and 200. Bicubic along the row 255, 0, 200, 255 with
  // weights -0.125, 0.625, 0.625, -0.125: 61.25.
  EXPECT_EQ(image.GetPixelColorInterpolated(1.5f, 1, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP).rgbReserved, 100);
  // 61.25 truncates to 61.
  EXPECT_EQ(image.GetPixelColorInterpolated(1.5f, 1, TxImage::INTERP_BICUBIC, TxImage::OVERFLOW_CLAMP).rgbReserved, 61);
}

TEST(Interpolated, UnusableCoordinatesCountAsOutside) {
  TxImage image = numbered(4, 3);
  RGBQUAD red = RED;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float huge = 1e30f;
  // Every method number from 1 to 17 and every overflow number from 1 to 6, with each bad value on
  // either axis. Even wrap and clamp must give the replacement rather than map the coordinate
  // inside.
  for (int method = 1; method <= 17; ++method) {
    for (int overflow = 1; overflow <= 6; ++overflow) {
      for (float v : {nan, inf, -inf, huge, -huge}) {
        const RGBQUAD a = image.GetPixelColorInterpolated(v, 1, Interp(method), Overflow(overflow), &red);
        const RGBQUAD b = image.GetPixelColorInterpolated(1, v, Interp(method), Overflow(overflow), &red);
        EXPECT_TRUE(same(a, RED) && same(b, RED)) << method << " " << overflow << " " << v;
      }
    }
  }
  // The area sampler refuses a NaN centre and a huge size in the same way.
  EXPECT_TRUE(same(image.GetAreaColorInterpolated(nan, 1, 3, 3, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_WRAP, &red),
                   RED));
  EXPECT_TRUE(same(image.GetAreaColorInterpolated(1, 1, huge, huge, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_WRAP,
                                                  &red),
                   RED));
}

TEST(AreaColor, AveragesCoveredPixelsAndDegenerateAreasSampleTheCentre) {
  TxImage image = numbered(4, 4);
  // The area from 0.5 to 2.5 covers pixels 1 and 2 wholly on both axes.
  const RGBQUAD area =
      image.GetAreaColorInterpolated(1.5f, 1.5f, 2, 2, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP);
  int blue = 0, green = 0;
  for (long y = 1; y <= 2; ++y) {
    for (long x = 1; x <= 2; ++x) blue += image.GetPixelColor(x, y).rgbBlue, green += image.GetPixelColor(x, y).rgbGreen;
  }
  // Blues 11, 21, 11, 21 sum to 64 and average 16; greens 22, 22, 42, 42 sum to 128 and average
  // 32.
  EXPECT_EQ(area.rgbBlue, blue / 4);
  EXPECT_EQ(area.rgbGreen, green / 4);
  // Only one side wider than a pixel: covered parts sampled at their centres.
  const RGBQUAD strip =
      image.GetAreaColorInterpolated(1.5f, 1, 2, 1, TxImage::INTERP_NEAREST, TxImage::OVERFLOW_CLAMP);
  // Blues 11 and 21 average 16.
  EXPECT_EQ(strip.rgbBlue, (image.GetPixelColor(1, 1).rgbBlue + image.GetPixelColor(2, 1).rgbBlue) / 2);
  // Zero width or height: no division by zero, the centre's point sample.
  for (const auto& [w, h] : {std::pair{3.0f, 0.0f}, std::pair{0.0f, 3.0f}, std::pair{-3.0f, 5.0f}}) {
    EXPECT_TRUE(same(image.GetAreaColorInterpolated(1.25f, 1.5f, w, h, TxImage::INTERP_BILINEAR,
                                                    TxImage::OVERFLOW_CLAMP),
                     image.GetPixelColorInterpolated(1.25f, 1.5f, TxImage::INTERP_BILINEAR, TxImage::OVERFLOW_CLAMP)))
        << w << "x" << h;
  }
}

TEST(Geometry, PointsAndRectangles) {
  // The 3-4-5 triangle, first from a point and then from two coordinates.
  EXPECT_FLOAT_EQ(TxPoint2(0, 0).Distance(TxPoint2(3, 4)), 5);
  EXPECT_FLOAT_EQ(TxPoint2(1, 1).Distance(4, 5), 5);
  // Disjoint rectangles give an all-zero rectangle.
  const TxRect2 none = TxRect2(0, 0, 1, 1).CrossSection(TxRect2(2, 2, 3, 3));
  EXPECT_TRUE(none.MinCorner.x == 0 && none.MinCorner.y == 0 && none.MaxCorner.x == 0 && none.MaxCorner.y == 0);
  EXPECT_FLOAT_EQ(TxRect2(0, 0, 2, 3).Surface(), 6);
  // (0, 0, 2, 3) meets (1, −1, 5, 2) in (1, 0, 2, 2), which is 1 wide, 2 high and centred at (1.5,
  // 1).
  const TxRect2 cross = TxRect2(0, 0, 2, 3).CrossSection(TxRect2(1, -1, 5, 2));
  EXPECT_FLOAT_EQ(cross.Width(), 1);
  EXPECT_FLOAT_EQ(cross.Height(), 2);
  EXPECT_FLOAT_EQ(cross.Center().x, 1.5f);
  EXPECT_FLOAT_EQ(cross.Center().y, 1);
  // Rectangles that only touch keep the touching edge's extent.
  EXPECT_FLOAT_EQ(TxRect2(0, 0, 1, 4).CrossSection(TxRect2(1, 1, 2, 3)).Height(), 2);
}

}  // namespace
