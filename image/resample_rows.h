// Inside the image library: the per-pixel rule of Resample2 and its row loops
// for 24-bit images, which give the same pixels as the rule in a fraction of
// the time.
#pragma once

#include "image/tximage.h"

// Not part of the module's interface.
#pragma GCC visibility push(hidden)

struct ResamplePlan {
  float x_scale;
  float y_scale;
  TxImage::InterpolationMethod interpolation;
  TxImage::OverflowMethod overflow;
  bool averaging;  // reductions average the area a destination pixel covers
};

// Where destination pixel i samples along an axis.
inline float sample_position(long i, float scale) { return (static_cast<float>(i) + 0.5f) * scale - 0.5f; }

// The colour of destination pixel (x, y).
RGBQUAD resample_color(const TxImage& source, const ResamplePlan& plan, long x, long y);

// Fills result row by row when the source is a 24-bit image without alpha
// plane and the plan has a fast loop; false (result untouched) otherwise.
// Updates the source's Progress and stops on its Escape.
bool resample_rows_fast(TxImage& source, TxImage& result, const ResamplePlan& plan);

#pragma GCC visibility pop
