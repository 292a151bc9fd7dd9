// Turning the symbol record into a bitmap: the drawing of the layout
// (layout.h) painted at module_width pixels per module, then rotated.
#pragma once

#include "engine/barcode_symbol.h"
#include "render/drawing.h"

// Encodes the record's data_text (the result is not examined: the picture
// shows whatever rows the record holds afterwards), then paint_symbol.
HBITMAP render_symbol(BarcodeSymbol& symbol);

// Paints the record as it stands into a new bitmap, which the caller owns.
// No bitmap, with a message in error_text, for a picture whose width or
// height is 0 or below or that would pass 100 million pixels (also after
// rotation).
HBITMAP paint_symbol(BarcodeSymbol& symbol);

// Paints the record's drawing (lay_out_symbol) into a new bitmap, which the
// caller owns; no bitmap, with the message in error_text, when none can be
// made.
HBITMAP paint_drawing(BarcodeSymbol& symbol, const Drawing& drawing);
