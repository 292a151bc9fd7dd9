/*
 * Writes a PngFloorPicture through libpng into a byte vector with the header, background,
 * resolution and deflate settings the PNG codec uses. write_png_floor creates the libpng
 * structures and asks png_scanlines_deflated_here whether the codec deflates such rows itself; if
 * so it sizes two buffers. write_rows then either deflates the filter-prefixed rows with
 * deflate_scanlines into one IDAT chunk followed by IEND, or hands the rows one at a time to
 * libpng. Every byte reaches the vector through append, which finds it as libpng's io pointer.
 */
#include "bench/png_floor.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "image/png_deflate.h"
#include "image/png_scanline_deflate.h"

namespace {

// libpng's write callback. It appends to the vector that write_rows registers with
// png_set_write_fn.
void append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// There is nothing to flush, since output only accumulates in memory.
void flush(png_structp) {}

// The rows with their filter bytes, deflated into one IDAT chunk, and the
// closing IEND, as the codec writes them.
void write_deflated_scanlines(png_structp png, const PngFloorPicture& picture, std::vector<unsigned char>& scanlines,
                              std::vector<unsigned char>& deflated) {
  // Each stored row is its pixel bytes plus one leading filter byte. For example, 10 RGB pixels
  // give 30 + 1 = 31.
  const std::size_t stride = picture.row_bytes() + 1;
  for (unsigned y = 0; y < picture.height; ++y) {
    scanlines[y * stride] = PNG_FILTER_VALUE_NONE;
    std::memcpy(&scanlines[y * stride + 1], picture.rows + static_cast<size_t>(y) * picture.row_bytes(),
                picture.row_bytes());
  }
  // deflated was sized in write_png_floor with scanline_deflate_bound for exactly this scanlines
  // length.
  const std::size_t length = deflate_scanlines(scanlines.data(), scanlines.size(), stride, deflated.data());
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), deflated.data(), length);
  // IEND is written as a raw chunk here, so this path does not call png_write_end.
  png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
}

// Holds no object with a destructor, as libpng may jump out of it: the
// buffers for the codec's own deflate are the caller's.
bool write_rows(png_structp png, png_infop info, const PngFloorPicture& picture, std::vector<unsigned char>* out,
                std::vector<unsigned char>& scanlines, std::vector<unsigned char>& deflated) {
  // A libpng error jumps back here, and the function returns false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, append, flush);
  const bool palette = picture.palette_rgb != nullptr;
  png_set_IHDR(png, info, picture.width, picture.height, picture.bit_depth,
               palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Red, green and blue are all 255, which is white.
  png_color_16 white = {0, 255, 255, 255, 0};
  png_set_bKGD(png, info, &white);
  png_set_pHYs(png, info, picture.pixels_per_metre, picture.pixels_per_metre, PNG_RESOLUTION_METER);
  // The deflate settings the codec chooses for such rows, so that the floor
  // writes the same bytes the same way.
  set_png_deflate(png, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, picture.bit_depth, picture.width,
                  picture.height);
  if (palette) {
    png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(picture.palette_rgb), picture.palette_size);
  }
  png_write_info(png, info);
  // A non-empty scanlines buffer means write_png_floor found that the codec deflates these rows
  // itself.
  if (!scanlines.empty()) {
    write_deflated_scanlines(png, picture, scanlines, deflated);
    return true;
  }
  // Otherwise libpng filters and compresses each row it is given.
  for (unsigned y = 0; y < picture.height; ++y) {
    png_write_row(png, picture.rows + static_cast<size_t>(y) * picture.row_bytes());
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

bool write_png_floor(const PngFloorPicture& picture, std::vector<unsigned char>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  const int color_type = picture.palette_rgb != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB;
  std::vector<unsigned char> scanlines, deflated;
  // Only in this case are the buffers allocated. They are created here, outside write_rows,
  // because a longjmp there would skip their destructors.
  if (png_scanlines_deflated_here(color_type, picture.bit_depth, PNG_INTERLACE_NONE, picture.width, picture.height)) {
    scanlines.resize((picture.row_bytes() + 1) * picture.height);
    deflated.resize(scanline_deflate_bound(scanlines.size()));
  }
  // If the info struct could not be created, write_rows is never called and the result is false.
  // png_destroy_write_struct below frees both structs either way.
  const bool written = info && write_rows(png, info, picture, out, scanlines, deflated);
  png_destroy_write_struct(&png, &info);
  return written;
}
