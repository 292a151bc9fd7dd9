// The retail layout of EAN-13, EAN-8, UPC-A, UPC-E and ISBN symbols: which
// bars descend below the others and where each human-readable digit
// stands, in modules of the symbol's one row.
#pragma once

#include <vector>

#include "engine/barcode_symbol.h"

// Modules first to last - 1; first may be below 0 or last past the row for
// digits that stand in the quiet zone.
struct ModuleSpan {
  int first;
  int last;
};

enum class DigitPlace { BELOW_CENTRED, BELOW_LEFT_ZONE, BELOW_RIGHT_ZONE, ABOVE_CENTRED };

struct RetailDigit {
  char digit;
  ModuleSpan span;
  DigitPlace place;
};

struct RetailSymbol {
  std::vector<ModuleSpan> descending;  // guard bars, and UPC-A's first and last characters
  ModuleSpan addon;                    // empty (first == last) without add-on
  std::vector<RetailDigit> digits;
};

// Reads the layout from the symbology, the row width and the data text the
// encoder wrote; false when the record does not hold one retail symbol of
// those symbologies (an add-on drawn alone, stacked rows, an unknown shape).
bool read_retail_symbol(const BarcodeSymbol& symbol, RetailSymbol& retail);

// Whether the symbology has a retail layout (EAN-13, EAN-8, UPC-A, UPC-E,
// ISBN).
bool has_retail_layout(int symbology);
