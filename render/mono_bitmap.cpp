// Thresholding colour pixels into the rows of a one-bit picture.
#include "render/mono_bitmap.h"

#include <array>

// The threshold falls between greys 127 and 128. Grey 127 gives 1000 × 127 = 127,000, which is
// below 127,500, so it is dark. Grey 128 gives 128,000, so it is light.
static_assert(dark_color(127, 127, 127) && !dark_color(128, 128, 128), "the threshold is half of white");
// Pure red weighs 299 × 255 = 76,245 and pure blue 114 × 255 = 29,070, so both are dark. Pure
// green weighs 587 × 255 = 149,685, so it is light.
static_assert(dark_color(255, 0, 0) && !dark_color(0, 255, 0) && dark_color(0, 0, 255));

namespace {

// An empty bitmap of the size, every bit 0.
MonoBitmap blank(const PixelRows& rows) {
  MonoBitmap out;
  // A zero or negative side leaves the default bitmap: width 0, height 0 and no bytes. The loops
  // in threshold then never run.
  if (rows.width <= 0 || rows.height <= 0) return out;
  out.width = rows.width;
  out.height = rows.height;
  // Each row gets row_bytes() bytes, and the assign sets them all to 0. For example, width 10
  // gives 2 bytes a row, and the 6 padding bits stay 0 because only pixels below width are ever
  // set.
  out.bits.assign(out.row_bytes() * static_cast<std::size_t>(rows.height), 0);
  return out;
}

// Sets the bits of every pixel for which dark_at(row, x) holds.
template <typename DarkAt>
MonoBitmap threshold(const PixelRows& rows, DarkAt dark_at) {
  MonoBitmap out = blank(rows);
  for (long long y = 0; y < out.height; ++y) {
    // stride may be negative, so y * stride walks up through memory for bottom-up rows while y
    // still counts from the top.
    const unsigned char* row = rows.top_row + y * rows.stride;
    unsigned char* bits = out.bits.data() + static_cast<std::size_t>(y) * out.row_bytes();
    // Pixel x lands in byte x / 8 under mask 0x80 >> (x % 8). For example, x = 10 sets 0x20 in
    // byte 1.
    for (long long x = 0; x < out.width; ++x)
      if (dark_at(row, x)) bits[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
  }
  return out;
}

}  // namespace

MonoBitmap threshold_bgr24(const PixelRows& rows) {
  return threshold(rows, [](const unsigned char* row, long long x) {
    const unsigned char* pixel = row + 3 * x;
    return dark_color(pixel[2], pixel[1], pixel[0]);
  });
}

MonoBitmap threshold_indexed(const PixelRows& rows, int bits_per_pixel, std::span<const RGBQUAD> palette) {
  if (bits_per_pixel != 1 && bits_per_pixel != 4 && bits_per_pixel != 8) return {};
  std::array<bool, 256> dark_index;
  // Every entry starts dark, so an index the palette does not reach reads as dark. This covers a
  // palette shorter than 2^bits_per_pixel entries.
  dark_index.fill(true);
  for (std::size_t i = 0; i < palette.size() && i < dark_index.size(); ++i)
    dark_index[i] = dark_color(palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue);
  // per_byte is 8 for 1-bit pixels, 2 for 4-bit pixels and 1 for 8-bit pixels.
  const int per_byte = 8 / bits_per_pixel;
  const unsigned mask = (1u << bits_per_pixel) - 1;
  return threshold(rows, [&](const unsigned char* row, long long x) {
    // The shift counts down from the high bits. For 4-bit pixels, x = 2 reads byte 1 with shift 8
    // − 4 × 1 = 4, the high nibble. x = 3 reads the same byte with shift 0, the low nibble.
    int shift = 8 - bits_per_pixel * (1 + static_cast<int>(x % per_byte));
    return dark_index[(row[x / per_byte] >> shift) & mask];
  });
}
