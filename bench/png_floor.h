// The floor for PNG saving: prepared rows written straight through libpng
// with the settings and chunks the PNG codec uses (default filters and
// compression, no interlacing, a white background chunk, the resolution),
// into a memory buffer; rows the codec deflates itself are deflated the same
// way and written as libpng's chunk. Rows are RGB (8 bits a channel) or palette indices
// of 1, 4 or 8 bits, packed as PNG packs them.
#pragma once

#include <cstddef>
#include <vector>

struct PngFloorPicture {
  const unsigned char* rows;  // top row first, row_bytes() each
  unsigned width;
  unsigned height;
  unsigned pixels_per_metre;
  int bit_depth;                       // 8 for RGB; 1, 4 or 8 for a palette
  const unsigned char* palette_rgb;    // red, green, blue per entry; null for RGB
  int palette_size;

  std::size_t row_bytes() const {
    return palette_rgb == nullptr ? 3 * static_cast<std::size_t>(width)
                                  : (static_cast<std::size_t>(width) * bit_depth + 7) / 8;
  }
};

// False when libpng reports an error.
bool write_png_floor(const PngFloorPicture& picture, std::vector<unsigned char>* out);
