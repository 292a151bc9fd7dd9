// How PNG rows are deflated: zlib's level and memory level, chosen by the
// rows' form and size (zlib's window is libpng's, which narrows it for small
// pictures). The codec and anything that must write the same bytes (the
// benchmark's libpng floor) set them here.
#pragma once

#include <png.h>

void set_png_deflate(png_structp png, int color_type, int bit_depth, unsigned long width, unsigned long height);
