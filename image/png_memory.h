// Memory for libpng's writer (and the zlib compressor under it): the blocks
// a write releases are kept, per thread and up to a bound, for the next
// write, which asks for the same sizes. A program writing picture after
// picture then neither hands the memory back to the system nor faults it in
// again on every write.
#pragma once

#include <png.h>

png_voidp PngTakeBlock(png_structp png, png_alloc_size_t size);
void PngReleaseBlock(png_structp png, png_voidp block);
