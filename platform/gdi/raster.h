// Painting a box of a source bitmap onto a context's bitmap through a raster
// operation, stretched or shrunk by repeating or dropping rows and columns:
// the one loop under BitBlt, StretchBlt, StretchDIBits and SetDIBitsToDevice.
#pragma once

#include "platform/gdi/clipping.h"

// A box at (x, y) of width x height pixels. A negative width covers the
// columns x + width to x - 1 and mirrors the picture, and so does a
// negative height for rows.
struct SignedBox {
  long long x;
  long long y;
  long long width;
  long long height;
};

// Where the pixels come from.
struct RasterSource {
  // The pixels read; null for an operation that reads no source.
  const Bitmap* bitmap = nullptr;
  // For a monochrome target: whether source colours equal to key become
  // white and all others black (a context's bitmap, key its background
  // colour), or each takes the nearer of black and white (a DIB).
  bool keyed = false;
  COLORREF key = 0;
};

// Whether the operation's result depends on the source.
bool reads_source(DWORD raster_op);

// Paints target's box from source's box (top-down pixel coordinates) with
// raster_op, inside the context's clip region and both bitmaps: target
// pixels whose source pixel lies outside the source bitmap are left alone.
// A monochrome device bitmap drawn onto colour gives the context's text
// colour for black and its background colour for white; the pattern is the
// context's brush colour. The caller holds a GdiLock. Throws
// std::bad_alloc.
void paint_stretched(const DeviceContext& dc, Bitmap& target, SignedBox to, const RasterSource& source,
                     SignedBox from, DWORD raster_op);
