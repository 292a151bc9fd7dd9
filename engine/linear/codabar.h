// Codabar (symbology 18): digits and "-$:/.+" between start and stop letters
// A to D, which are part of the data. One row, no check character.
#pragma once

#include "engine/barcode_symbol.h"

// Upper-cases the data in place (also when it is then refused), and encodes
// at most 60 characters whose first and last are A to D.
int encode_codabar(BarcodeSymbol& symbol, char* data);
