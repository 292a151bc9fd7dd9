// Telepen (symbology 32), full ASCII, and Telepen numeric (100), digit pairs
// as single characters; one row with a modulo-127 check character.
#pragma once

#include "engine/barcode_symbol.h"

// At most 30 bytes of codes 1 to 127; the data text is unchanged.
int encode_telepen(BarcodeSymbol& symbol, char* data);

// At most 60 digits, taken in pairs; an odd count gets a leading "0", which
// the record's data text keeps.
int encode_telepen_numeric(BarcodeSymbol& symbol, char* data);
