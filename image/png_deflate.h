// How PNG rows are deflated: by the codec's own scanline deflate for small
// two-colour pictures, otherwise by zlib at a level and memory level chosen
// by the rows' form and size (zlib's window is libpng's, which narrows it for
// small pictures). The codec and anything that must write the same bytes
// (the benchmark's libpng floor) decide here.
#pragma once

#include <png.h>

void set_png_deflate(png_structp png, int color_type, int bit_depth, unsigned long width, unsigned long height);

// Whether rows of this form are deflated by deflate_scanlines rather than by
// zlib through libpng: one bit a palette index, not interlaced, and small
// enough that zlib's set-up outweighs the matches it would find beyond ours.
bool png_scanlines_deflated_here(int color_type, int bit_depth, int interlace, unsigned long width,
                                 unsigned long height);
