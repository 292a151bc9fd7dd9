// Laying the symbol record out as a drawing: quiet zones, border bands, bind
// and box bars, module rows (merged into bars), row separators and the
// human-readable text, at module_width pixels per module.
#pragma once

#include <vector>

#include "engine/barcode_symbol.h"
#include "render/drawing.h"

// The drawing of the record as it stands. False, with a message in
// error_text, for symbology 57 and for a picture whose width or height is 0
// or below or that would pass 100 million pixels (also after rotation).
//
// With the defaults (2 pixels per module, height 0) the picture is 100
// pixels high with border and text inside. A bar height (height above 0)
// gives bars of that many modules, with the border around them and, for
// text at the top or bottom, a band of the text's height between the bars
// and the border. The retail layout of EAN and UPC symbols with text puts
// the digits below the bars, beside guard bars that descend 5 modules.
bool lay_out_symbol(BarcodeSymbol& symbol, Drawing& drawing);

// The height of each module row as the record's picture draws it without
// text, in modules (rounded down where rows share the bar height).
std::vector<int> drawn_row_heights(const BarcodeSymbol& symbol);
