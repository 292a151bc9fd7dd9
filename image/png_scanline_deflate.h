// A zlib stream of PNG scanlines that looks for two matches only: the same
// bytes one scanline up, and a run of the byte before. Two-colour barcode
// pictures are made of repeated rows and of runs of one byte, which these
// two find, and a picture of a few kilobytes costs zlib far more in setting
// up its tables and following its hash chains than in the matches it finds.
//
// Fast path of zlib's deflate through libpng (png_write_row): the stream
// must inflate to exactly the scanlines zlib is given, so that the file
// decodes to the same pixels; tests/image/png_scanline_deflate_test.cpp
// proves it, and the MaxiCode road in bench/matrix_road_bench.cpp is its
// figure.
#pragma once

#include <cstddef>

// Bytes the stream of `size` scanline bytes can take at most.
std::size_t scanline_deflate_bound(std::size_t size);

// Writes the zlib stream of `size` bytes of scanlines, each `stride` bytes
// long with its filter byte (at most 32768, the farthest a match reaches),
// into `out`, which holds scanline_deflate_bound(size) bytes. Returns the
// stream's length.
std::size_t deflate_scanlines(const unsigned char* scanlines, std::size_t size, std::size_t stride,
                              unsigned char* out);
