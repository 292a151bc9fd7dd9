// Changing an image's size: Resample (nearest, B-spline, area averaging or
// bilinear), Resample2 (any interpolation method, with area averaging for
// reductions) and QIShrink (plain box averaging).
#include <algorithm>
#include <cmath>
#include <vector>

#include "image/interpolation.h"
#include "image/resample_rows.h"

using namespace interpolation;

namespace {

// Clamps an index into 0..size-1; size must be at least 1, which holds because every caller first
// checks that the image is valid.
long clamped(long v, long size) { return std::clamp(v, 0L, size - 1); }

// Sums of one destination pixel of QIShrink.
struct BoxSums {
  // The sums are 64-bit because one box can gather many source pixels before it is divided by
  // count.
  unsigned long long blue = 0;
  unsigned long long green = 0;
  unsigned long long red = 0;
  unsigned long long alpha = 0;
  unsigned long long count = 0;
};

}  // namespace

// Picks the method from mode: 1 is nearest, 2 is B-spline, and any other value is bilinear. Any
// other value switches to fixed-point area averaging instead when a 24-bit image shrinks on both
// axes. The alpha plane is always taken from the nearest source pixel.
bool TxImage::Resample(long new_width, long new_height, int mode, TxImage* destination) {
  if (!IsValid()) return Fail("Resample: empty image");
  if (new_width <= 0 || new_height <= 0) return Fail("Resample: invalid size");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  // A size that does not change copies into destination when one is given; without one, the image
  // is left untouched and true is returned.
  if (new_width == width && new_height == height) {
    if (destination != nullptr) destination->Copy(*this);
    return true;
  }
  TxImage result;
  if (!CreateLike(result, new_width, new_height, "Resample")) return false;
  // Each scale is source pixels per destination pixel; for example, 200 shrunk to 50 gives 4, and
  // 100 grown to 200 gives 0.5.
  const float x_scale = static_cast<float>(width) / static_cast<float>(new_width);
  const float y_scale = static_cast<float>(height) / static_cast<float>(new_height);
  // ResampleAreaFixed reads rows as three bytes a pixel and spreads each source pixel over at most
  // two cells per axis, so it needs 24 bpp and scales above 1.
  const bool area_average = mode != 1 && mode != 2 && x_scale > 1 && y_scale > 1 && GetBpp() == 24;
  if (area_average) {
    ResampleAreaFixed(result, x_scale, y_scale);
  } else {
    for (long y = 0; y < new_height; ++y) {
      // If Escape is set, the loop stops early, and the rows not yet filled stay as CreateLike
      // left them in the result that is still transferred.
      Info.Progress = static_cast<LONG>(100 * y / new_height);
      if (Info.Escape != 0) break;
      for (long x = 0; x < new_width; ++x) {
        // For nearest, x = 7 at scale 0.5 maps to 3.5, which truncates to source pixel 3. B-spline
        // shifts by half a pixel so that it samples around pixel centres; bilinear uses no shift.
        const RGBQUAD c = mode == 1   ? GetPixelColor(clamped(truncated(static_cast<float>(x) * x_scale), width),
                                                      clamped(truncated(static_cast<float>(y) * y_scale), height))
                          : mode == 2 ? ResampleBSplineColor(static_cast<float>(x) * x_scale - 0.5f,
                                                             static_cast<float>(y) * y_scale - 0.5f)
                                      : ResampleBilinearColor(static_cast<float>(x) * x_scale,
                                                              static_cast<float>(y) * y_scale);
        result.SetPixelColor(x, y, c, false);
      }
    }
  }
  // Alpha is sampled by nearest pixel in every mode, whatever mode chose for colour.
  if (AlphaPlane != nullptr) {
    for (long y = 0; y < new_height; ++y) {
      for (long x = 0; x < new_width; ++x) {
        result.AlphaSet(x, y,
                        BlindAlphaGet(clamped(truncated(static_cast<float>(x) * x_scale), width),
                                      clamped(truncated(static_cast<float>(y) * y_scale), height)));
      }
    }
  }
  return TransferResult(result, destination);
}

// Mixes the 4×4 source pixels around (fx, fy), each weighted by KernelBSpline of its distance on
// each axis. Neighbours past the edge repeat the border pixel. The returned reserved byte is 0.
RGBQUAD TxImage::ResampleBSplineColor(float fx, float fy) const {
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  // floor rather than truncation keeps negative positions right: fx = -0.5 gives ix = -1 and dx =
  // 0.5, and the clamp then reads column 0.
  const long ix = static_cast<long>(std::floor(fx));
  const long iy = static_cast<long>(std::floor(fy));
  const float dx = fx - static_cast<float>(ix);
  const float dy = fy - static_cast<float>(iy);
  ChannelSums sums;
  for (long m = -1; m <= 2; ++m) {
    const float wy = KernelBSpline(static_cast<float>(m) - dy);
    for (long n = -1; n <= 2; ++n) {
      const RGBQUAD c = BlindGetPixelColor(clamped(ix + n, width), clamped(iy + m, height));
      sums.add(wy * KernelBSpline(dx - static_cast<float>(n)), c.rgbBlue, c.rgbGreen, c.rgbRed, 0);
    }
  }
  return RGBQUAD{clamp_channel(sums.blue), clamp_channel(sums.green), clamp_channel(sums.red), 0};
}

RGBQUAD TxImage::ResampleBilinearColor(float fx, float fy) const {
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  const long ix = clamped(truncated(fx), width);
  const long iy = clamped(truncated(fy), height);
  const long ix2 = std::min(ix + 1, width - 1);
  const long iy2 = std::min(iy + 1, height - 1);
  const float dx = fx - static_cast<float>(ix);
  const float dy = fy - static_cast<float>(iy);
  const RGBQUAD c11 = BlindGetPixelColor(ix, iy);
  const RGBQUAD c12 = BlindGetPixelColor(ix, iy2);
  const RGBQUAD c21 = BlindGetPixelColor(ix2, iy);
  const RGBQUAD c22 = BlindGetPixelColor(ix2, iy2);
  const auto mix = [&](BYTE v11, BYTE v12, BYTE v21, BYTE v22) {
    return clamp_channel((1 - dx) * ((1 - dy) * v11 + dy * v12) + dx * ((1 - dy) * v21 + dy * v22));
  };
  return RGBQUAD{mix(c11.rgbBlue, c12.rgbBlue, c21.rgbBlue, c22.rgbBlue),
                 mix(c11.rgbGreen, c12.rgbGreen, c21.rgbGreen, c22.rgbGreen),
                 mix(c11.rgbRed, c12.rgbRed, c21.rgbRed, c22.rgbRed), 0};
}

// Every source pixel spreads a weight of 1000 over the up to four destination
// pixels its square overlaps, in thousandths of the overlap.
void TxImage::ResampleAreaFixed(TxImage& result, float x_scale, float y_scale) {
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  const long new_width = static_cast<long>(result.GetWidth());
  const long new_height = static_cast<long>(result.GetHeight());
  std::vector<unsigned long long> sums(static_cast<size_t>(new_width) * new_height * 3);
  // Finds the destination cell holding source index i and the thousandths of the pixel that fall
  // past that cell's end. For example, at scale 2.5, i = 2 lies in cell 0, and since its end at 3
  // passes the boundary at 2.5, past is 500. Because scale exceeds 1, a pixel reaches at most one
  // further cell.
  const auto split = [](long i, float scale, long limit, long& cell, long& past) {
    cell = std::min(truncated(static_cast<float>(i) / scale), limit - 1);
    const float boundary = static_cast<float>(cell + 1) * scale;
    past = static_cast<float>(i + 1) > boundary ? truncated((static_cast<float>(i + 1) - boundary) * 1000) : 0;
    past = std::clamp(past, 0L, 1000L);
  };
  for (long y = 0; y < height; ++y) {
    Info.Progress = static_cast<LONG>(100 * y / height);
    long dy = 0, g = 0;
    split(y, y_scale, new_height, dy, g);
    const BYTE* row = GetBits(static_cast<DWORD>(y));
    for (long x = 0; x < width; ++x) {
      long dx = 0, f = 0;
      split(x, x_scale, new_width, dx, f);
      // f and g split the pixel's 1000 between the four cells, bilinearly. For example, f = 500
      // and g = 0 give {500, 500, 0, 0}. Integer division can drop a thousandth.
      const long weights[4] = {(1000 - f) * (1000 - g) / 1000, f * (1000 - g) / 1000, (1000 - f) * g / 1000,
                               f * g / 1000};
      const long targets[4][2] = {{dx, dy}, {dx + 1, dy}, {dx, dy + 1}, {dx + 1, dy + 1}};
      for (int k = 0; k < 4; ++k) {
        // cell is clamped to the last index, so dx + 1 or dy + 1 can fall outside the image; those
        // shares are skipped.
        if (weights[k] == 0 || targets[k][0] >= new_width || targets[k][1] >= new_height) continue;
        unsigned long long* cell = &sums[(static_cast<size_t>(targets[k][1]) * new_width + targets[k][0]) * 3];
        for (int c = 0; c < 3; ++c) cell[c] += static_cast<unsigned long long>(row[x * 3 + c]) * weights[k];
      }
    }
  }
  // Each destination pixel gathers about x_scale × y_scale source pixels of weight 1000; for
  // example, 2.5 × 2.5 gives 6250. The divisor is at least 1, and results are capped at 255.
  const unsigned long long divisor =
      std::max(1L, truncated(x_scale * y_scale * 1000));
  for (long y = 0; y < new_height; ++y) {
    BYTE* out = result.GetBits(static_cast<DWORD>(y));
    for (long x = 0; x < new_width * 3; ++x) {
      out[x] = static_cast<BYTE>(std::min<unsigned long long>(255, sums[static_cast<size_t>(y) * new_width * 3 + x] / divisor));
    }
  }
}

// Builds a ResamplePlan in which averaging is on when either axis shrinks, unless no_averaging is
// set. resample_rows_fast is tried first; if it returns false, each pixel is computed by
// resample_color.
bool TxImage::Resample2(long new_width, long new_height, InterpolationMethod interpolation, OverflowMethod overflow,
                        TxImage* destination, bool no_averaging) {
  if (!IsValid()) return Fail("Resample2: empty image");
  if (new_width <= 0 || new_height < 1) return Fail("Resample2: invalid size");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  if (new_width == width && new_height == height) {
    if (destination != nullptr) destination->Copy(*this);
    return true;
  }
  TxImage result;
  if (!CreateLike(result, new_width, new_height, "Resample2")) return false;
  ResamplePlan plan;
  plan.x_scale = static_cast<float>(width) / static_cast<float>(new_width);
  plan.y_scale = static_cast<float>(height) / static_cast<float>(new_height);
  plan.interpolation = interpolation;
  plan.overflow = overflow;
  plan.averaging = !no_averaging && (plan.x_scale > 1 || plan.y_scale > 1);
  if (!resample_rows_fast(*this, result, plan)) {
    for (long y = 0; y < new_height; ++y) {
      Info.Progress = static_cast<LONG>(100 * y / new_height);
      if (Info.Escape != 0) break;
      for (long x = 0; x < new_width; ++x) result.SetPixelColor(x, y, resample_color(*this, plan, x, y), true);
    }
  }
  return TransferResult(result, destination);
}

// Averages whole boxes of source pixels. Column and row counters step through the source like a
// line-drawing error term, so boxes differ in size by at most one pixel, and enlarging is refused.
bool TxImage::QIShrink(long new_width, long new_height, TxImage* destination) {
  if (!IsValid()) return Fail("QIShrink: empty image");
  if (new_width < 1 || new_height < 1) return Fail("QIShrink: invalid size");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  if (new_width > width || new_height > height) return Fail("QIShrink can't enlarge image");
  if (new_width == width && new_height == height) {
    if (destination != nullptr) destination->Copy(*this);
    return true;
  }
  TxImage result;
  if (!CreateLike(result, new_width, new_height, "QIShrink")) return false;
  const bool alpha = AlphaPlane != nullptr;
  std::vector<BoxSums> sums(static_cast<size_t>(new_width));
  long row_sum = 0;
  long out_y = 0;
  for (long y = 0; y < height && out_y < new_height; ++y) {
    Info.Progress = static_cast<LONG>(100 * y / height);
    if (Info.Escape != 0) break;
    long column_sum = 0;
    long out_x = 0;
    for (long x = 0; x < width; ++x) {
      const RGBQUAD c = BlindGetPixelColor(x, y);
      BoxSums& box = sums[static_cast<size_t>(out_x)];
      box.blue += c.rgbBlue;
      box.green += c.rgbGreen;
      box.red += c.rgbRed;
      box.alpha += alpha ? BlindAlphaGet(x, y) : 0;
      ++box.count;
      // Each source column adds new_width, and the output column advances once the sum reaches
      // width. For example, shrinking width 5 to 2 sends columns 0–2 to box 0 and columns 3–4 to
      // box 1.
      column_sum += new_width;
      if (column_sum >= width) {
        column_sum -= width;
        // The last column can push the counter over once more; the min keeps out_x on the last
        // box.
        out_x = std::min(out_x + 1, new_width - 1);
      }
    }
    // Boxes keep gathering rows until row_sum reaches height. The finished row of boxes is then
    // written to out_y and cleared for the next row.
    row_sum += new_height;
    if (row_sum < height) continue;
    row_sum -= height;
    for (long x = 0; x < new_width; ++x) {
      BoxSums& box = sums[static_cast<size_t>(x)];
      // The max only guards the division; since the image never grows, every box gets at least one
      // pixel.
      const unsigned long long n = std::max(1ULL, box.count);
      result.SetPixelColor(x, out_y,
                           RGBQUAD{static_cast<BYTE>(box.blue / n), static_cast<BYTE>(box.green / n),
                                   static_cast<BYTE>(box.red / n), 0});
      if (alpha) result.AlphaSet(x, out_y, static_cast<BYTE>(box.alpha / n));
      box = BoxSums();
    }
    ++out_y;
  }
  return TransferResult(result, destination);
}
