// MaxiCode (symbology 57) on the symbol record: 33 rows of 30 hexagons.
#pragma once

#include "engine/barcode_symbol.h"

int encode_maxicode_symbol(BarcodeSymbol& symbol, char* data);
