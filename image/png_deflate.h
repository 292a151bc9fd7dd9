// How PNG rows are deflated: zlib's level and memory level, chosen by the
// rows' form and size, and its window (libpng narrows it for small pictures). The codec and anything that must write the
// same bytes (the benchmark's libpng floor) ask here.
#pragma once

#include <png.h>

struct PngDeflateSettings {
  int level;
  int memory_level;
  int window_bits;
};

PngDeflateSettings png_deflate_settings(int color_type, int bit_depth, unsigned long width, unsigned long height);

// Sets them on a libpng write.
void set_png_deflate(png_structp png, int color_type, int bit_depth, unsigned long width, unsigned long height);
