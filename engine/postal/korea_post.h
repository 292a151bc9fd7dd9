// The Korea Post barcode for a six-digit postal code (symbology 77, which the
// dispatcher refuses; the encoder is reached directly).
#pragma once

#include "engine/barcode_symbol.h"

// Exactly 6 digits, written last to first, then a modulo-10 check digit: one
// row of 24-module cells. The data text is emptied.
int encode_korea_post(BarcodeSymbol& symbol, char* data);
