// Pictures of one bit per pixel, as thermal label printers print them: rows
// top down, each padded with 0 bits to whole bytes, the leftmost pixel in the
// highest bit, 1 for a dark dot. Colour pixels become dark when their
// luminance (0.299 red + 0.587 green + 0.114 blue) is below half, so that
// anti-aliased text stays sharp.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "platform/gdi/gdi_types.h"

struct MonoBitmap {
  long long width = 0;
  long long height = 0;
  std::vector<unsigned char> bits;  // height rows of row_bytes()

  std::size_t row_bytes() const { return static_cast<std::size_t>((width + 7) / 8); }
  bool dark(long long x, long long y) const {
    return (bits[static_cast<std::size_t>(y) * row_bytes() + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
  }
  bool operator==(const MonoBitmap&) const = default;
};

// Rows of pixels as a caller holds them: the top row first, stride bytes
// from each row to the one below (negative for the bottom-up rows of a DIB).
struct PixelRows {
  const unsigned char* top_row;
  std::ptrdiff_t stride;
  long long width;
  long long height;
};

// Whether a colour of 8-bit channels is dark.
constexpr bool dark_color(unsigned red, unsigned green, unsigned blue) {
  return 299 * red + 587 * green + 114 * blue < 127'500;  // 1000 x luminance below 1000 x 127.5
}

// 24-bit pixels in the order DIB rows hold them: blue, green, red.
MonoBitmap threshold_bgr24(const PixelRows& rows);

// Palette pixels of 1, 4 or 8 bits, the leftmost in the highest bits; an
// index past the palette is black, as GDI shows it. Other depths give an
// empty bitmap.
MonoBitmap threshold_indexed(const PixelRows& rows, int bits_per_pixel, std::span<const RGBQUAD> palette);
