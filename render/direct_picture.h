// A fast path from a drawing to an indexed picture, with no drawing surface.
//
// It must equal the plain path: painting the drawing (paint_drawing) and
// reducing the bitmap's colours to an exact palette (MakeExactPaletteImage
// on the bitmap), pixel for pixel and palette entry for palette entry.
// tests/render/direct_picture_test.cpp proves it on every kind of symbol,
// colours and format depth. `make bench` measures it on the road of each 2D
// symbol to a PNG (BM_MatrixRoadPng: a QR Code of a 100-character URL went
// from about 150 to 66 microseconds with the rest of that work) and on the
// C interface's Code 128 labels on two threads (bench/parallel_bench.cpp),
// where it leaves out painting, reading the bitmap back and the drawing
// surface's lock.
#pragma once

#include "image/tximage.h"
#include "render/drawing.h"

// The picture of a drawing of rectangles (and hexagons) in at most two
// colours, with no text and no rotation, at least least_bpp bits a pixel.
// False, picture untouched, for any other drawing, or when memory runs
// short: the caller paints it.
bool direct_indexed_picture(const Drawing& drawing, TxImage& picture, WORD least_bpp);
