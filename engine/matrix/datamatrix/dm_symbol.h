// Data Matrix (symbology 71) on the symbol record.
#pragma once

#include "engine/barcode_symbol.h"

int encode_datamatrix_symbol(BarcodeSymbol& symbol, char* data);
