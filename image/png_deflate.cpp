#include "image/png_deflate.h"

#include <zlib.h>

namespace {

// Rows of one byte per index (text and turned edges drawn with blended
// colours) deflate three to six times faster at level 3 than at the default
// 6, to a size within a few tenths of it, often smaller: level 6's lazy
// matches search long chains of similar rows.
constexpr int BYTE_INDEX_LEVEL = 3;
// zlib clears a hash table and fills a symbol buffer of 64 KiB each at its
// default memory level 8. Rows of up to 16 KiB (a barcode label at one bit
// per pixel) deflate to the same bytes with tables a quarter as large.
constexpr unsigned long long SMALL_ROWS_BYTES = 16384;
constexpr int SMALL_ROWS_MEMORY_LEVEL = 6;

int channels_of(int color_type) {
  if (color_type == PNG_COLOR_TYPE_RGB_ALPHA) return 4;
  if (color_type == PNG_COLOR_TYPE_RGB) return 3;
  return 1;
}

}  // namespace

PngDeflateSettings png_deflate_settings(int color_type, int bit_depth, unsigned long width, unsigned long height) {
  const unsigned long long row_bytes =
      (static_cast<unsigned long long>(width) * channels_of(color_type) * bit_depth + 7) / 8 + 1;
  PngDeflateSettings settings{Z_DEFAULT_COMPRESSION, 8, MAX_WBITS};
  if (color_type == PNG_COLOR_TYPE_PALETTE && bit_depth == 8) settings.level = BYTE_INDEX_LEVEL;
  if (row_bytes * height <= SMALL_ROWS_BYTES) settings.memory_level = SMALL_ROWS_MEMORY_LEVEL;
  return settings;
}

void set_png_deflate(png_structp png, int color_type, int bit_depth, unsigned long width, unsigned long height) {
  const PngDeflateSettings settings = png_deflate_settings(color_type, bit_depth, width, height);
  png_set_compression_level(png, settings.level);
  png_set_compression_mem_level(png, settings.memory_level);
  png_set_compression_window_bits(png, settings.window_bits);
}
