// Resample2's per-pixel rule and its row loops for 24-bit images. The loops
// compute the weights of every destination column and row once, read the
// source rows as contiguous memory and repeat the single read's arithmetic in
// the same order, so that they give the very pixels of the rule; pixels whose
// neighbourhood leaves the image go through the rule itself.
#include "image/resample_rows.h"

#include <vector>

#include "image/interpolation.h"

using namespace interpolation;

RGBQUAD resample_color(const TxImage& source, const ResamplePlan& plan, long x, long y) {
  const float sx = sample_position(x, plan.x_scale);
  const float sy = sample_position(y, plan.y_scale);
  if (plan.averaging) {
    return source.GetAreaColorInterpolated(sx, sy, plan.x_scale, plan.y_scale, plan.interpolation, plan.overflow);
  }
  return source.GetPixelColorInterpolated(sx, sy, plan.interpolation, plan.overflow);
}

namespace {

struct RowJob {
  TxImage& source;
  TxImage& result;
  const ResamplePlan& plan;
  long width;
  long height;
  long new_width;
  long new_height;

  // Progress, and true when the caller asked to stop.
  bool escaped(long y) const {
    source.SetProgress(100 * y / new_height);
    return source.GetEscape() != 0;
  }
  void store_by_rule(BYTE* out, long x, long y) const {
    const RGBQUAD c = resample_color(source, plan, x, y);
    out[3 * x] = c.rgbBlue;
    out[3 * x + 1] = c.rgbGreen;
    out[3 * x + 2] = c.rgbRed;
  }
  const BYTE* source_row(long y) const { return source.GetBits(static_cast<DWORD>(y)); }
  BYTE* result_row(long y) const { return result.GetBits(static_cast<DWORD>(y)); }
};

// Bilinear: 8-bit fixed-point weights between two pixels.
struct BilinearAxis {
  long integer;
  int step;
  bool inside;
};

std::vector<BilinearAxis> bilinear_axis(long count, float scale, long size) {
  std::vector<BilinearAxis> axis(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    const float s = sample_position(i, scale);
    const long integer = integer_part(s);
    const bool inside = integer >= 0 && integer + 1 < size;
    axis[static_cast<size_t>(i)] = {integer, inside ? static_cast<int>(bilinear_step(s, integer)) : 0, inside};
  }
  return axis;
}

void bilinear_rows(const RowJob& job) {
  const std::vector<BilinearAxis> columns = bilinear_axis(job.new_width, job.plan.x_scale, job.width);
  const std::vector<BilinearAxis> rows = bilinear_axis(job.new_height, job.plan.y_scale, job.height);
  for (long y = 0; y < job.new_height; ++y) {
    if (job.escaped(y)) return;
    BYTE* out = job.result_row(y);
    const BilinearAxis& row = rows[static_cast<size_t>(y)];
    if (!row.inside) {
      for (long x = 0; x < job.new_width; ++x) job.store_by_rule(out, x, y);
      continue;
    }
    const BYTE* low = job.source_row(row.integer);
    const BYTE* high = job.source_row(row.integer + 1);
    const int b = row.step;
    for (long x = 0; x < job.new_width; ++x) {
      const BilinearAxis& column = columns[static_cast<size_t>(x)];
      if (!column.inside) {
        job.store_by_rule(out, x, y);
        continue;
      }
      const int a = column.step;
      const int w11 = (a * b) >> 8;
      const int w00 = 256 - a - b + w11;
      const int w10 = a - w11;
      const int w01 = b - w11;
      const BYTE* p = low + 3 * column.integer;
      const BYTE* q = high + 3 * column.integer;
      for (int c = 0; c < 3; ++c) {
        out[3 * x + c] = static_cast<BYTE>((w00 * p[c] + w10 * p[c + 3] + w01 * q[c] + w11 * q[c + 3]) >> 8);
      }
    }
  }
}

// Filter kernels: weights of every column and row, rows of the source summed
// horizontally once each, then the destination rows summed vertically.
struct KernelAxis {
  std::vector<long> first;
  std::vector<char> inside;
  std::vector<float> weights;  // taps per destination pixel
};

KernelAxis kernel_axis(const Kernel& kernel, long count, float scale, long size) {
  const long taps = 2 * kernel.radius;
  KernelAxis axis;
  axis.first.resize(static_cast<size_t>(count));
  axis.inside.resize(static_cast<size_t>(count));
  axis.weights.resize(static_cast<size_t>(count * taps));
  for (long i = 0; i < count; ++i) {
    const float s = sample_position(i, scale);
    const long integer = integer_part(s);
    axis.first[static_cast<size_t>(i)] = integer - kernel.radius + 1;
    axis.inside[static_cast<size_t>(i)] = integer - kernel.radius + 1 >= 0 && integer + kernel.radius < size;
    kernel_weights(kernel.weight, kernel.radius, s, integer, &axis.weights[static_cast<size_t>(i * taps)]);
  }
  return axis;
}

// Horizontal sums of one source row at every destination column whose taps
// lie inside the row; blue, green, red per column.
void horizontal_sums(const RowJob& job, const KernelAxis& columns, long taps, long y, std::vector<float>& levels,
                     std::vector<float>& sums) {
  const BYTE* row = job.source_row(y);
  for (long i = 0; i < 3 * job.width; ++i) levels[static_cast<size_t>(i)] = row[i];
  for (long x = 0; x < job.new_width; ++x) {
    if (!columns.inside[static_cast<size_t>(x)]) continue;
    const float* w = &columns.weights[static_cast<size_t>(x * taps)];
    const float* p = &levels[static_cast<size_t>(3 * columns.first[static_cast<size_t>(x)])];
    float blue = 0, green = 0, red = 0;
    for (long i = 0; i < taps; ++i) {
      blue += w[i] * p[3 * i];
      green += w[i] * p[3 * i + 1];
      red += w[i] * p[3 * i + 2];
    }
    float* s = &sums[static_cast<size_t>(3 * x)];
    s[0] = blue;
    s[1] = green;
    s[2] = red;
  }
}

// Rows of sums are padded to whole blocks, so that the vertical sums run in
// fixed-size blocks the compiler turns into vector instructions.
constexpr size_t ROW_BLOCK = 8;

// totals += weight × sums over count floats, count a multiple of ROW_BLOCK.
void add_weighted_row(float* __restrict totals, const float* __restrict sums, float weight, size_t count) {
  for (size_t k = 0; k < count; k += ROW_BLOCK) {
    for (size_t b = 0; b < ROW_BLOCK; ++b) totals[k + b] += weight * sums[k + b];
  }
}

void kernel_rows(const RowJob& job, const Kernel& kernel) {
  const long taps = 2 * kernel.radius;
  const KernelAxis columns = kernel_axis(kernel, job.new_width, job.plan.x_scale, job.width);
  const KernelAxis rows = kernel_axis(kernel, job.new_height, job.plan.y_scale, job.height);
  const size_t row_floats = (static_cast<size_t>(3 * job.new_width) + ROW_BLOCK - 1) / ROW_BLOCK * ROW_BLOCK;
  // Ring of horizontally summed source rows: source row r lives in slot r mod taps.
  std::vector<std::vector<float>> ring(static_cast<size_t>(taps), std::vector<float>(row_floats));
  std::vector<long> ring_row(static_cast<size_t>(taps), -1);
  std::vector<float> levels(static_cast<size_t>(3 * job.width));
  std::vector<float> totals(row_floats);
  for (long y = 0; y < job.new_height; ++y) {
    if (job.escaped(y)) return;
    BYTE* out = job.result_row(y);
    if (!rows.inside[static_cast<size_t>(y)]) {
      for (long x = 0; x < job.new_width; ++x) job.store_by_rule(out, x, y);
      continue;
    }
    const long first = rows.first[static_cast<size_t>(y)];
    const float* wy = &rows.weights[static_cast<size_t>(y * taps)];
    std::fill(totals.begin(), totals.end(), 0.0f);
    for (long j = 0; j < taps; ++j) {
      const size_t slot = static_cast<size_t>((first + j) % taps);
      if (ring_row[slot] != first + j) {
        horizontal_sums(job, columns, taps, first + j, levels, ring[slot]);
        ring_row[slot] = first + j;
      }
      add_weighted_row(totals.data(), ring[slot].data(), wy[j], row_floats);
    }
    for (long x = 0; x < job.new_width; ++x) {
      if (!columns.inside[static_cast<size_t>(x)]) {
        job.store_by_rule(out, x, y);
        continue;
      }
      for (long c = 0; c < 3; ++c) out[3 * x + c] = clamp_channel(totals[static_cast<size_t>(3 * x + c)]);
    }
  }
}

// Area averaging of reductions: the pixels a destination pixel's area
// touches, each weighed by how much of it the area covers. Pixels past the
// area's last edge with no cover add nothing and are left out.
struct AreaAxis {
  std::vector<long> first;
  std::vector<long> count;
  std::vector<long> offset;     // into covers
  std::vector<float> covers;    // weight of each pixel touched
  std::vector<float> extent;    // width or height of the area
  std::vector<char> inside;
};

AreaAxis area_axis(long count, float scale, long size) {
  AreaAxis axis;
  for (long i = 0; i < count; ++i) {
    const float centre = sample_position(i, scale);
    const float low = centre - scale / 2;
    const float high = centre + scale / 2;
    const AreaSpan span = area_span(low, high);
    const long last = span.last_cover == 0 ? span.last - 1 : span.last;
    axis.first.push_back(span.first);
    axis.count.push_back(last - span.first + 1);
    axis.offset.push_back(static_cast<long>(axis.covers.size()));
    axis.extent.push_back(high - low);
    axis.inside.push_back(span.first >= 0 && last < size);
    for (long p = span.first; p <= last; ++p) {
      axis.covers.push_back(p == span.first ? span.first_cover : p == span.last ? span.last_cover : 1.0f);
    }
  }
  return axis;
}

void area_rows(const RowJob& job) {
  const AreaAxis columns = area_axis(job.new_width, job.plan.x_scale, job.width);
  const AreaAxis rows = area_axis(job.new_height, job.plan.y_scale, job.height);
  for (long y = 0; y < job.new_height; ++y) {
    if (job.escaped(y)) return;
    BYTE* out = job.result_row(y);
    const size_t yi = static_cast<size_t>(y);
    for (long x = 0; x < job.new_width; ++x) {
      const size_t xi = static_cast<size_t>(x);
      if (!rows.inside[yi] || !columns.inside[xi]) {
        job.store_by_rule(out, x, y);
        continue;
      }
      const float* wx = &columns.covers[static_cast<size_t>(columns.offset[xi])];
      float red = 0, green = 0, blue = 0;
      for (long j = 0; j < rows.count[yi]; ++j) {
        const float wy = rows.covers[static_cast<size_t>(rows.offset[yi] + j)];
        const BYTE* p = job.source_row(rows.first[yi] + j) + 3 * columns.first[xi];
        for (long i = 0; i < columns.count[xi]; ++i, p += 3) {
          const float surface = wx[i] * wy;
          red += surface * p[2];
          green += surface * p[1];
          blue += surface * p[0];
        }
      }
      const float surface = columns.extent[xi] * rows.extent[yi];
      out[3 * x] = clamp_channel(blue / surface);
      out[3 * x + 1] = clamp_channel(green / surface);
      out[3 * x + 2] = clamp_channel(red / surface);
    }
  }
}

}  // namespace

bool resample_rows_fast(TxImage& source, TxImage& result, const ResamplePlan& plan) {
  if (source.GetBpp() != 24 || source.AlphaIsValid() || result.GetBpp() != 24) return false;
  const RowJob job{source,
                   result,
                   plan,
                   static_cast<long>(source.GetWidth()),
                   static_cast<long>(source.GetHeight()),
                   static_cast<long>(result.GetWidth()),
                   static_cast<long>(result.GetHeight())};
  if (plan.averaging) {
    if (!(plan.x_scale > 1 && plan.y_scale > 1)) return false;
    area_rows(job);
    return true;
  }
  if (plan.interpolation == TxImage::INTERP_NEAREST) return false;
  const Kernel* kernel = find_kernel(plan.interpolation);
  if (kernel == nullptr) {
    bilinear_rows(job);
  } else {
    kernel_rows(job, *kernel);
  }
  return true;
}
