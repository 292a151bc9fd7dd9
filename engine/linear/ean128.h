// EAN-128 (symbology 16): with the GS1 setting a GS1-128 symbol of an
// element string in bracket syntax; without it Code 128 after FNC1, the
// data's characters (brackets included) encoded as they are.
#pragma once

#include "engine/barcode_symbol.h"

int encode_ean128(BarcodeSymbol& symbol, char* data);
