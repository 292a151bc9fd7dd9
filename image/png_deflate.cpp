#include "image/png_deflate.h"

#include <zlib.h>

namespace {

// Rows of palette indices (barcode pictures: bars and modules at one bit a
// pixel, or a byte a pixel with text and turned edges drawn in blended
// colours) deflate two to six times faster at level 3 than at the default
// 6, to a size at most a fifth larger and often smaller: level 6's lazy
// matches search long chains of similar rows.
constexpr int INDEX_LEVEL = 3;
// zlib clears a hash table and fills a symbol buffer of 64 KiB each at its
// default memory level 8. Rows of up to 16 KiB (a barcode label at one bit
// per pixel) deflate to the same bytes with tables a quarter as large.
constexpr unsigned long long SMALL_ROWS_BYTES = 16384;
constexpr int SMALL_ROWS_MEMORY_LEVEL = 6;
constexpr int DEFAULT_MEMORY_LEVEL = 8;

int channels_of(int color_type) {
  if (color_type == PNG_COLOR_TYPE_RGB_ALPHA) return 4;
  if (color_type == PNG_COLOR_TYPE_RGB) return 3;
  return 1;
}

unsigned long long filtered_bytes(int color_type, int bit_depth, unsigned long width, unsigned long height) {
  const unsigned long long row_bytes =
      (static_cast<unsigned long long>(width) * channels_of(color_type) * bit_depth + 7) / 8 + 1;
  return row_bytes * height;
}

}  // namespace

void set_png_deflate(png_structp png, int color_type, int bit_depth, unsigned long width, unsigned long height) {
  png_set_compression_level(png, color_type == PNG_COLOR_TYPE_PALETTE ? INDEX_LEVEL : Z_DEFAULT_COMPRESSION);
  const bool small_rows = filtered_bytes(color_type, bit_depth, width, height) <= SMALL_ROWS_BYTES;
  png_set_compression_mem_level(png, small_rows ? SMALL_ROWS_MEMORY_LEVEL : DEFAULT_MEMORY_LEVEL);
}

bool png_scanlines_deflated_here(int color_type, int bit_depth, int interlace, unsigned long width,
                                 unsigned long height) {
  return color_type == PNG_COLOR_TYPE_PALETTE && bit_depth == 1 && interlace == PNG_INTERLACE_NONE &&
         filtered_bytes(color_type, bit_depth, width, height) <= SMALL_ROWS_BYTES;
}
