// Inside the image library: the table of interpolation kernels and the small
// pieces of arithmetic that the sampling code and the resamplers share, so
// that a resampler's fast loops compute the very weights and sums, in the very
// order, of a single interpolated read.
#pragma once

#include "image/tximage.h"

// Not part of the module's interface.
#pragma GCC visibility push(hidden)

namespace interpolation {

// A filter kernel: it weighs the pixels from integer part − radius + 1 to
// integer part + radius around a position (4 × 4 pixels for radius 2).
struct Kernel {
  TxImage::InterpolationMethod method;
  long radius;
  float (*weight)(float distance);
};

// The kernel of a method, or null for nearest and bilinear (and for the
// numbers that fall back to bilinear).
const Kernel* find_kernel(TxImage::InterpolationMethod method);

// Largest magnitude of a coordinate taken as a position; larger ones, NaN
// and infinities count as outside the image.
constexpr double COORDINATE_LIMIT = 2147483648.0;

inline bool usable_coordinate(float v) {
  return v > -COORDINATE_LIMIT && v < COORDINATE_LIMIT;
}

// The integer part of v, minus 1 when v is negative. v must be usable.
inline long integer_part(float v) {
  const long truncated = static_cast<long>(v);
  return v < 0 ? truncated - 1 : truncated;
}

// trunc(v) for a usable v.
inline long truncated(float v) { return static_cast<long>(v); }

// Weights of the 2 × radius pixels from integer − radius + 1 on.
inline void kernel_weights(float (*kernel)(float), long radius, float position, long integer,
                           float* weights) {
  for (long k = 0; k < 2 * radius; ++k) {
    weights[k] = kernel(static_cast<float>(integer - radius + 1 + k) - position);
  }
}

// Most pixels a kernel weighs along one axis.
constexpr long MAX_TAPS = 12;

// The fixed-point fraction of bilinear sampling: trunc(fraction × 256).
inline long bilinear_step(float position, long integer) {
  return static_cast<long>((position - static_cast<float>(integer)) * 256);
}

// Weighted channel sums in single precision.
struct ChannelSums {
  float blue = 0;
  float green = 0;
  float red = 0;
  float alpha = 0;

  void add(float weight, float b, float g, float r, float a) {
    blue += weight * b;
    green += weight * g;
    red += weight * r;
    alpha += weight * a;
  }
  void add(float weight, const ChannelSums& s) { add(weight, s.blue, s.green, s.red, s.alpha); }
};

// A channel sum clamped to 0 to 255 and truncated; NaN gives 0.
inline BYTE clamp_channel(float v) {
  if (!(v > 0)) return 0;
  return v >= 255 ? 255 : static_cast<BYTE>(v);
}

// One axis of an averaged area from low to high: the first and last pixels
// it touches and how much of each it covers.
struct AreaSpan {
  long first;
  long last;
  float first_cover;
  float last_cover;
};

// low and high must be usable coordinates.
AreaSpan area_span(float low, float high);

}  // namespace interpolation

#pragma GCC visibility pop
