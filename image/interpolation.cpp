// Reading an image at fractional positions: the table of interpolation
// kernels, the overflow methods that resolve positions outside the image, and
// the point and area samplers every resampler and transform goes through.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "image/interpolation.h"

namespace interpolation {

namespace {

// Fixes the kernel's second argument at -0.5 so the function fits the single-argument weight
// signature the table stores.
float generalized_cubic(float x) { return TxImage::KernelGeneralizedCubic(x, -0.5f); }
// Fixes the second argument at 6, the same as the radius this kernel's table entry gives.
float lanczos(float x) { return TxImage::KernelLanczosSinc(x, 6.0f); }

// Each entry pairs a method with its radius in pixels on each side and its weight function.
// KernelColor reads 2 × radius taps per axis into arrays of MAX_TAPS, so no radius here may exceed
// MAX_TAPS / 2.
constexpr Kernel KERNELS[] = {
    {TxImage::INTERP_BSPLINE, 2, TxImage::KernelBSpline},
    {TxImage::INTERP_BICUBIC, 2, TxImage::KernelCubic},
    {TxImage::INTERP_BICUBIC_GENERAL, 2, generalized_cubic},
    {TxImage::INTERP_LANCZOS, 6, lanczos},
    {TxImage::INTERP_BOX, 2, TxImage::KernelBox},
    {TxImage::INTERP_HERMITE, 2, TxImage::KernelHermite},
    {TxImage::INTERP_HAMMING, 2, TxImage::KernelHamming},
    {TxImage::INTERP_SINC, 2, TxImage::KernelSinc},
    {TxImage::INTERP_BLACKMAN, 2, TxImage::KernelBlackman},
    {TxImage::INTERP_BESSEL, 2, TxImage::KernelBessel},
    {TxImage::INTERP_GAUSSIAN, 2, TxImage::KernelGaussian},
    {TxImage::INTERP_QUADRATIC, 2, TxImage::KernelQuadratic},
    {TxImage::INTERP_MITCHELL, 2, TxImage::KernelMitchell},
    {TxImage::INTERP_CATROM, 2, TxImage::KernelCatrom},
};
// Nearest and bilinear need no entry: GetPixelColorInterpolated handles nearest before any lookup,
// and treats a method with no kernel as bilinear. Adding a kernel means changing this count too.
static_assert(std::size(KERNELS) == 14, "every method but nearest and bilinear has a kernel");

}  // namespace

// A linear scan of the table; returns null for a method with no entry, which callers read as
// bilinear with radius 1.
const Kernel* find_kernel(TxImage::InterpolationMethod method) {
  for (const Kernel& kernel : KERNELS) {
    if (kernel.method == method) return &kernel;
  }
  return nullptr;
}

// Pixel n covers the cell from n - 0.5 to n + 0.5. This finds the first and last cells that [low,
// high] touches and the covered length of each. For example, low 1.2 and high 3.7 give first 1
// with cover 0.3 and last 4 with cover 0.2. The cells between them count as 1 each, so the total
// is 2.5, which equals high - low. When first equals last, both covers are high - low.
AreaSpan area_span(float low, float high) {
  AreaSpan span;
  span.first = static_cast<long>(std::floor(low + 0.5f));
  span.last = static_cast<long>(std::floor(high + 0.5f));
  const float first = static_cast<float>(span.first);
  const float last = static_cast<float>(span.last);
  span.first_cover = std::max(0.0f, std::min(high, first + 0.5f) - std::max(low, first - 0.5f));
  span.last_cover = std::max(0.0f, std::min(high, last + 0.5f) - std::max(low, last - 0.5f));
  return span;
}

}  // namespace interpolation

using namespace interpolation;

namespace {

// The default fill when no replacement colour is given: white with zero alpha.
constexpr RGBQUAD WHITE_CLEAR = {255, 255, 255, 0};

// The % operator truncates toward zero, so a negative c leaves a negative remainder, which is then
// raised by size. For example, -3 with size 5 gives 2.
long wrapped(long c, long size) {
  const long r = c % size;
  return r < 0 ? r + size : r;
}

// Called only for out-of-range c, and it returns a value from 0 to size - 1. With size 5: -3 gives
// 3, -5 gives 0, 5 gives 4 and 7 gives 2.
long mirrored(long c, long size) {
  if (c < 0) return -(c % size);
  return size - (c % size) - 1;
}

float wrapped(float c, float size) {
  const float r = std::fmod(c, size);
  return r < 0 ? r + size : r;
}

// For c at or past size the reflection runs from the far edge. For example, 6.5 with size 5 gives
// 5 - 1.5 - 1 = 2.5.
float mirrored(float c, float size) {
  if (c < 0) return std::fmod(-c, size);
  return size - std::fmod(c, size) - 1;
}

// Only these three methods move a coordinate. Every other method answers an outside read with a
// colour from OutsideColor.
bool resolves_outside_reads(TxImage::OverflowMethod overflow) {
  return overflow == TxImage::OVERFLOW_WRAP || overflow == TxImage::OVERFLOW_CLAMP ||
         overflow == TxImage::OVERFLOW_MIRROR;
}

// Neither w nor h a usable size.
bool degenerate_area(float w, float h) { return !(w > 0) || !(h > 0); }

}  // namespace

// The early return for an invalid or inside point means the modulo never runs with a size of zero.
// Mirroring moves only the axis that is out of range. Other methods leave the coordinates
// unchanged.
void TxImage::OverflowCoordinates(long& x, long& y, OverflowMethod overflow) const {
  if (!IsValid() || IsInside(x, y)) return;
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  switch (overflow) {
    case OVERFLOW_WRAP:
      x = wrapped(x, width);
      y = wrapped(y, height);
      break;
    case OVERFLOW_CLAMP:
      x = std::clamp(x, 0L, width - 1);
      y = std::clamp(y, 0L, height - 1);
      break;
    case OVERFLOW_MIRROR:
      if (x < 0 || x >= width) x = mirrored(x, width);
      if (y < 0 || y >= height) y = mirrored(y, height);
      break;
    default:
      break;
  }
}

// Unlike the integer version, this one also moves points that are inside. Wrapping an inside point
// leaves it where it is. Non-finite values are left as they are instead of going through fmod.
void TxImage::OverflowCoordinates(float& x, float& y, OverflowMethod overflow) const {
  if (!IsValid() || !std::isfinite(x) || !std::isfinite(y)) return;
  const float width = static_cast<float>(GetWidth());
  const float height = static_cast<float>(GetHeight());
  switch (overflow) {
    case OVERFLOW_WRAP:
      x = wrapped(x, width);
      y = wrapped(y, height);
      break;
    case OVERFLOW_CLAMP:
      x = std::clamp(x, 0.0f, width - 1);
      y = std::clamp(y, 0.0f, height - 1);
      break;
    case OVERFLOW_MIRROR:
      if (x < 0 || x >= width) x = mirrored(x, width);
      if (y < 0 || y >= height) y = mirrored(y, height);
      break;
    default:
      break;
  }
}

// The background method gives the transparent index's colour when the image has one. The
// transparent method gives the replacement with zero alpha when there is an alpha plane, else the
// transparent colour when there is an index. Every other case gives the replacement.
RGBQUAD TxImage::OutsideColor(OverflowMethod overflow, const RGBQUAD& replacement) const {
  if (overflow == OVERFLOW_BACKGROUND && Info.TransIndex != -1) return GetTransColor();
  if (overflow == OVERFLOW_TRANSPARENT) {
    if (AlphaPlane != nullptr) return RGBQUAD{replacement.rgbBlue, replacement.rgbGreen, replacement.rgbRed, 0};
    if (Info.TransIndex >= 0) return GetTransColor();
  }
  return replacement;
}

// Coordinates are moved first only for the wrap, clamp and mirror methods. Any point that is still
// outside afterwards gets the colour chosen by the overflow method.
RGBQUAD TxImage::GetPixelColorWithOverflow(long x, long y, OverflowMethod overflow, RGBQUAD* replacement) const {
  const RGBQUAD fill = replacement != nullptr ? *replacement : WHITE_CLEAR;
  if (!IsValid()) return fill;
  if (!IsInside(x, y) && resolves_outside_reads(overflow)) OverflowCoordinates(x, y, overflow);
  if (!IsInside(x, y)) return OutsideColor(overflow, fill);
  return BlindGetPixelColor(x, y);
}

RGBQUAD TxImage::GetPixelColorInterpolated(float x, float y, InterpolationMethod interpolation,
                                           OverflowMethod overflow, RGBQUAD* replacement) const {
  RGBQUAD fill = replacement != nullptr ? *replacement : WHITE_CLEAR;
  if (!IsValid()) return fill;
  if (!usable_coordinate(x) || !usable_coordinate(y)) return OutsideColor(overflow, fill);
  if (interpolation == INTERP_NEAREST) {
    // Adds 0.5 to each coordinate before truncating, picking the pixel whose cell holds the point.
    return GetPixelColorWithOverflow(truncated(x + 0.5f), truncated(y + 0.5f), overflow, &fill);
  }
  const Kernel* kernel = find_kernel(interpolation);
  const long radius = kernel != nullptr ? kernel->radius : 1;
  long xi = integer_part(x);
  long yi = integer_part(y);
  // The kernel reads columns xi - radius + 1 through xi + radius, so this test is true only when
  // that whole footprint misses the image. For example, with radius 2 an xi of -3 misses, while an
  // xi of -2 still reaches column 0.
  const bool far_outside = xi + radius < 0 || xi - radius + 1 >= static_cast<long>(GetWidth()) ||
                           yi + radius < 0 || yi - radius + 1 >= static_cast<long>(GetHeight());
  if (far_outside) {
    // Every method whose value lies from OVERFLOW_COLOR to OVERFLOW_TRANSPARENT counts here as a
    // fixed colour, so this test depends on the order of those values.
    if (overflow >= OVERFLOW_COLOR && overflow <= OVERFLOW_TRANSPARENT) return OutsideColor(overflow, fill);
    OverflowCoordinates(x, y, overflow);
    xi = integer_part(x);
    yi = integer_part(y);
  }
  if (kernel == nullptr) return BilinearColor(x, y, xi, yi, overflow, fill);
  return KernelColor(x, y, xi, yi, kernel->weight, radius, overflow, fill);
}

RGBQUAD TxImage::BilinearColor(float x, float y, long xi, long yi, OverflowMethod overflow,
                               const RGBQUAD& replacement) const {
  const bool near_border = xi < 0 || xi + 1 >= static_cast<long>(GetWidth()) || yi < 0 ||
                           yi + 1 >= static_cast<long>(GetHeight());
  const bool alpha = AlphaPlane != nullptr;
  // Near an edge some corners can be outside, and an indexed image has no 24-bit bytes to read
  // directly, so this path reads each corner through the overflow method. The weights are the
  // expanded forms of (1-t)(1-u), t(1-u), (1-t)u and tu.
  if (near_border || IsIndexed()) {
    RGBQUAD fill = replacement;
    const float t = x - static_cast<float>(xi);
    const float u = y - static_cast<float>(yi);
    const RGBQUAD corners[4] = {GetPixelColorWithOverflow(xi, yi, overflow, &fill),
                                GetPixelColorWithOverflow(xi + 1, yi, overflow, &fill),
                                GetPixelColorWithOverflow(xi, yi + 1, overflow, &fill),
                                GetPixelColorWithOverflow(xi + 1, yi + 1, overflow, &fill)};
    const float weights[4] = {1 - t - u + t * u, t - t * u, u - t * u, t * u};
    ChannelSums sums;
    for (int k = 0; k < 4; ++k) {
      const RGBQUAD& c = corners[k];
      sums.add(weights[k], c.rgbBlue, c.rgbGreen, c.rgbRed, alpha ? c.rgbReserved : 0);
    }
    return RGBQUAD{clamp_channel(sums.blue), clamp_channel(sums.green), clamp_channel(sums.red),
                   clamp_channel(sums.alpha)};
  }
  // The four integer weights always sum to 256, so shifting right by 8 keeps each channel within a
  // byte. For example, a = 128 and b = 64 give w11 = 32, w00 = 96, w10 = 96 and w01 = 32.
  const long a = bilinear_step(x, xi);
  const long b = bilinear_step(y, yi);
  const long w11 = (a * b) >> 8;
  const long w00 = 256 - a - b + w11;
  const long w10 = a - w11;
  const long w01 = b - w11;
  // Addresses 3 bytes per pixel. The high pointer is the next stored row, and channels 0 to 2
  // become blue, green and red.
  const BYTE* low = Info.Bits + static_cast<size_t>(yi) * Info.EffWidth + static_cast<size_t>(xi) * 3;
  const BYTE* high = low + Info.EffWidth;
  BYTE channels[3];
  for (int c = 0; c < 3; ++c) {
    channels[c] = static_cast<BYTE>((w00 * low[c] + w10 * low[c + 3] + w01 * high[c] + w11 * high[c + 3]) >> 8);
  }
  BYTE level = 0;
  if (alpha) {
    level = static_cast<BYTE>((w00 * BlindAlphaGet(xi, yi) + w10 * BlindAlphaGet(xi + 1, yi) +
                               w01 * BlindAlphaGet(xi, yi + 1) + w11 * BlindAlphaGet(xi + 1, yi + 1)) >>
                              8);
  }
  return RGBQUAD{channels[0], channels[1], channels[2], level};
}

// Weight wx[i] belongs to column xi - radius + 1 + i, and the rows follow the same rule. Every tap
// goes through the overflow method, so border taps follow it too. Alpha comes out as 0 when the
// image has no alpha plane.
RGBQUAD TxImage::KernelColor(float x, float y, long xi, long yi, float (*kernel)(float), long radius,
                             OverflowMethod overflow, const RGBQUAD& replacement) const {
  RGBQUAD fill = replacement;
  float wx[MAX_TAPS];
  float wy[MAX_TAPS];
  kernel_weights(kernel, radius, x, xi, wx);
  kernel_weights(kernel, radius, y, yi, wy);
  const bool alpha = AlphaPlane != nullptr;
  // Each row of the neighbourhood is summed first, then the rows.
  ChannelSums total;
  for (long j = 0; j < 2 * radius; ++j) {
    ChannelSums row;
    for (long i = 0; i < 2 * radius; ++i) {
      const RGBQUAD c = GetPixelColorWithOverflow(xi - radius + 1 + i, yi - radius + 1 + j, overflow, &fill);
      row.add(wx[i], c.rgbBlue, c.rgbGreen, c.rgbRed, alpha ? c.rgbReserved : 0);
    }
    total.add(wy[j], row);
  }
  return RGBQUAD{clamp_channel(total.blue), clamp_channel(total.green), clamp_channel(total.red),
                 alpha ? clamp_channel(total.alpha) : BYTE{0}};
}

// Alpha is always accumulated here. The caller drops it when the image has no alpha plane.
void TxImage::AddAveragingCont(const RGBQUAD& color, float surf, float& rr, float& gg, float& bb,
                               float& aa) const {
  rr += surf * color.rgbRed;
  gg += surf * color.rgbGreen;
  bb += surf * color.rgbBlue;
  aa += surf * color.rgbReserved;
}

RGBQUAD TxImage::GetAreaColorInterpolated(float xc, float yc, float w, float h, InterpolationMethod interpolation,
                                          OverflowMethod overflow, RGBQUAD* replacement) const {
  RGBQUAD fill = replacement != nullptr ? *replacement : WHITE_CLEAR;
  if (!IsValid()) return fill;
  // An area of no width or height has no surface to divide by: its centre
  // stands for it.
  if ((!(w > 1) && !(h > 1)) || degenerate_area(w, h)) {
    return GetPixelColorInterpolated(xc, yc, interpolation, overflow, &fill);
  }
  const TxRect2 area(xc - w / 2, yc - h / 2, xc + w / 2, yc + h / 2);
  if (!usable_coordinate(area.MinCorner.x) || !usable_coordinate(area.MinCorner.y) ||
      !usable_coordinate(area.MaxCorner.x) || !usable_coordinate(area.MaxCorner.y)) {
    return OutsideColor(overflow, fill);
  }
  const AreaSpan columns = area_span(area.MinCorner.x, area.MaxCorner.x);
  const AreaSpan rows = area_span(area.MinCorner.y, area.MaxCorner.y);
  // No more pixels than a few times the image: larger areas are absurd.
  const double pixels = (static_cast<double>(columns.last) - columns.first + 1) *
                        (static_cast<double>(rows.last) - rows.first + 1);
  // For example, a 100 × 50 image allows at most 4 × 102 × 52 = 21216 pixels.
  if (pixels > 4.0 * (GetWidth() + 2.0) * (GetHeight() + 2.0)) return OutsideColor(overflow, fill);

  float rr = 0, gg = 0, bb = 0, aa = 0;
  // When both sides exceed a pixel, each pixel is read whole and weighted by its cover. Otherwise
  // each cell's overlap with the area is sampled at its centre with the chosen interpolation and
  // weighted by the overlap's surface, so the narrow side is still interpolated.
  const bool both_wide = w > 1 && h > 1;
  for (long y = rows.first; y <= rows.last; ++y) {
    const float wy = y == rows.first ? rows.first_cover : y == rows.last ? rows.last_cover : 1.0f;
    for (long x = columns.first; x <= columns.last; ++x) {
      if (both_wide) {
        const float wx = x == columns.first ? columns.first_cover : x == columns.last ? columns.last_cover : 1.0f;
        AddAveragingCont(GetPixelColorWithOverflow(x, y, overflow, &fill), wx * wy, rr, gg, bb, aa);
        continue;
      }
      const float fx = static_cast<float>(x);
      const float fy = static_cast<float>(y);
      const TxRect2 overlap = area.CrossSection(TxRect2(fx - 0.5f, fy - 0.5f, fx + 0.5f, fy + 0.5f));
      const TxPoint2 centre = overlap.Center();
      AddAveragingCont(GetPixelColorInterpolated(centre.x, centre.y, interpolation, overflow, &fill),
                       overlap.Surface(), rr, gg, bb, aa);
    }
  }
  // On the both-wide path the weights per axis sum to the side's length, so their products sum to
  // this surface. The earlier degenerate-area check keeps the surface above zero.
  const float surface = area.Surface();
  return RGBQUAD{clamp_channel(bb / surface), clamp_channel(gg / surface), clamp_channel(rr / surface),
                 AlphaPlane != nullptr ? clamp_channel(aa / surface) : BYTE{0}};
}
