// The lossless palette reduction: a true-colour picture of at most 256
// colours becomes an indexed image of the same pixels with exactly those
// colours in its palette (in the order the rows, bottom first, show them),
// at the fewest bits per pixel that hold them: 1 bit for two colours, 4 for
// sixteen, else 8.
#pragma once

#include "image/tximage.h"

// least_bpp (1, 4 or 8) raises the depth for writers that want more bits.
// False (indexed untouched) when source is not a 24-bit image, carries
// transparency (an alpha plane or a transparent colour) or has more than
// 256 colours. The resolution and codec options are kept.
bool MakeExactPaletteImage(const TxImage& source, TxImage& indexed, WORD least_bpp = 1);

// The same for a bitmap of the drawing surface, read a row at a time, so
// that no true-colour copy of the picture is made: the image CreateFromHBITMAP
// would give, reduced. False (indexed untouched) for an invalid bitmap, one
// of more than 256 colours, or when memory runs short.
bool MakeExactPaletteImage(HBITMAP bitmap, TxImage& indexed, WORD least_bpp = 1);

// The bits a pixel of the indexed image of that many colours: the fewest
// that hold them, raised to least_bpp.
WORD ExactPaletteBpp(std::size_t colors, WORD least_bpp);
