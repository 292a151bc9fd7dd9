// The United States Postal Service marks: POSTNET and PLANET (tall and short
// bars over digits with a modulo-10 check digit) and FIM, the facing
// identification mark.
#pragma once

#include "engine/barcode_symbol.h"

// Symbology 40: at most 90 digits; two rows written from row 0 (row 0 the
// tops of the tall bars, row 1 every bar); the data text is emptied.
int encode_postnet(BarcodeSymbol& symbol, char* data);
// Symbology 82: as POSTNET with tall and short bars exchanged in the digits.
int encode_planet(BarcodeSymbol& symbol, char* data);
// Symbology 49: one letter A to D (either case), one row; the data text is
// emptied.
int encode_fim(BarcodeSymbol& symbol, char* data);
