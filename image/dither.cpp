// Halftoning to black and white: the grey image is thresholded pixel by
// pixel, by error diffusion (one table of kernels, one loop) or against an
// ordered 4 x 4 threshold matrix.
#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "image/tximage.h"

namespace {

// Error diffusion: L < 129 gives black with error L, otherwise white with
// error L - 255; each tap adds error × weight / divisor to the grey level
// of the pixel dx to the right and dy rows further on.
constexpr int DIFFUSION_THRESHOLD = 129;

struct Tap {
  int dx;
  int dy;
  int weight;
};

struct DiffusionKernel {
  long method;
  int divisor;
  std::span<const Tap> taps;
};

constexpr Tap FLOYD_STEINBERG[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
constexpr Tap BURKES[] = {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}};
constexpr Tap STUCKI[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                          {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};
constexpr Tap JARVIS_JUDICE_NINKE[] = {{1, 0, 7},  {2, 0, 5},  {-2, 1, 3}, {-1, 1, 5}, {0, 1, 7}, {1, 1, 5},
                                       {2, 1, 3},  {-2, 2, 1}, {-1, 2, 3}, {0, 2, 5},  {1, 2, 3}, {2, 2, 1}};
constexpr Tap SIERRA[] = {{1, 0, 5},  {2, 0, 3},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 5},
                          {1, 1, 4},  {2, 1, 2},  {-1, 2, 2}, {0, 2, 3},  {1, 2, 2}};
constexpr Tap STEVENSON_ARCE[] = {{2, 0, 32},  {-3, 1, 12}, {-1, 1, 26}, {1, 1, 30}, {3, 1, 16},
                                  {-3, 2, 5},  {-2, 2, 12}, {-1, 2, 12}, {0, 2, 26}, {1, 2, 12},
                                  {2, 2, 12},  {3, 2, 5}};

// The first kernel serves every method number not listed.
constexpr DiffusionKernel DIFFUSION_KERNELS[] = {
    {0, 16, FLOYD_STEINBERG}, {2, 32, BURKES}, {3, 42, STUCKI},
    {4, 48, JARVIS_JUDICE_NINKE}, {5, 32, SIERRA}, {6, 200, STEVENSON_ARCE},
};

constexpr bool weights_fill_divisors() {
  for (const DiffusionKernel& kernel : DIFFUSION_KERNELS) {
    int sum = 0;
    for (const Tap& tap : kernel.taps) sum += tap.weight;
    if (sum != kernel.divisor) return false;
  }
  return true;
}
static_assert(weights_fill_divisors(), "every kernel spreads the whole error");

// Ordered dithering: white where matrix[y mod 4][x mod 4] < L × scale / 255.
struct OrderedMatrix {
  long method;
  int scale;
  BYTE values[4][4];
};

constexpr OrderedMatrix ORDERED_MATRICES[] = {
    {1, 16, {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}}},
    {7, 255, {{0, 192, 48, 240}, {128, 64, 176, 112}, {32, 224, 16, 208}, {160, 96, 144, 80}}},
};

const OrderedMatrix* ordered_matrix(long method) {
  for (const OrderedMatrix& matrix : ORDERED_MATRICES) {
    if (matrix.method == method) return &matrix;
  }
  return nullptr;
}

const DiffusionKernel& diffusion_kernel(long method) {
  for (const DiffusionKernel& kernel : DIFFUSION_KERNELS) {
    if (kernel.method == method) return kernel;
  }
  return DIFFUSION_KERNELS[0];
}

// Starts a row: updates the progress; false when the caller asked to stop.
bool next_row(TxImage& image, long y, long height) {
  if (image.GetEscape() != 0) return false;
  image.SetProgress(static_cast<long>(100LL * y / height));
  return true;
}

bool dither_ordered(TxImage& grey, TxImage& result, const OrderedMatrix& matrix) {
  const long width = static_cast<long>(grey.GetWidth());
  const long height = static_cast<long>(grey.GetHeight());
  for (long y = 0; y < height; ++y) {
    if (!next_row(grey, y, height)) return false;
    const BYTE* levels = grey.GetBits(static_cast<DWORD>(y));
    for (long x = 0; x < width; ++x) {
      const bool white = matrix.values[y % 4][x % 4] < levels[x] * matrix.scale / 255;
      result.SetPixelIndex(x, y, white ? 1 : 0);
    }
  }
  return true;
}

// The error is spread over a copy of the grey levels, so that the grey
// image stays as it was. Throws std::bad_alloc.
bool dither_diffused(TxImage& grey, TxImage& result, const DiffusionKernel& kernel) {
  const long width = static_cast<long>(grey.GetWidth());
  const long height = static_cast<long>(grey.GetHeight());
  std::vector<BYTE> levels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (long y = 0; y < height; ++y) {
    std::copy_n(grey.GetBits(static_cast<DWORD>(y)), width, levels.begin() + y * width);
  }
  for (long y = 0; y < height; ++y) {
    if (!next_row(grey, y, height)) return false;
    for (long x = 0; x < width; ++x) {
      const int level = levels[static_cast<size_t>(y) * width + x];
      const bool white = level >= DIFFUSION_THRESHOLD;
      const int error = white ? level - 255 : level;
      result.SetPixelIndex(x, y, white ? 1 : 0);
      for (const Tap& tap : kernel.taps) {
        const long tx = x + tap.dx;
        const long ty = y + tap.dy;
        if (tx < 0 || tx >= width || ty >= height) continue;
        BYTE& ahead = levels[static_cast<size_t>(ty) * width + tx];
        ahead = static_cast<BYTE>(std::clamp(ahead + error * tap.weight / kernel.divisor, 0, 255));
      }
    }
  }
  return true;
}

}  // namespace

bool TxImage::Dither(long method) {
  if (DibBlock == nullptr) return false;
  if (GetBpp() == 1) return true;
  if (!GrayScale()) return false;
  TxImage halftone;
  if (!CreateConverted(halftone, 1)) return false;
  bool completed = false;
  try {
    const OrderedMatrix* matrix = ordered_matrix(method);
    completed = matrix != nullptr ? dither_ordered(*this, halftone, *matrix)
                                  : dither_diffused(*this, halftone, diffusion_kernel(method));
  } catch (const std::bad_alloc&) {
    return Fail("can't allocate memory");
  }
  if (!completed) return false;
  halftone.SetPaletteColor(0, 0, 0, 0);
  halftone.SetPaletteColor(1, 255, 255, 255);
  return Transfer(halftone);
}
