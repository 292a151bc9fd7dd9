// Aztec Code (symbology 121) and Aztec runes (122) on the symbol record.
#pragma once

#include "engine/barcode_symbol.h"

int encode_aztec_code(BarcodeSymbol& symbol, char* data);
int encode_aztec_rune(BarcodeSymbol& symbol, char* data);
