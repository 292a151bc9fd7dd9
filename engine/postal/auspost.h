// The four-state customer barcodes of Australia Post: the standard customer
// barcode in three lengths (symbology 63) and the reply paid (66), routing
// (67) and redirection (68) barcodes, with Reed-Solomon parity over GF(64).
#pragma once

#include "engine/barcode_symbol.h"

constexpr int AUSPOST_PARITY_SYMBOLS = 4;

// An 8-digit delivery point identifier, for 63 optionally followed by 5 or
// 10 characters or 8 or 15 digits of customer information; five rows from
// row 0. The data text is left as it was.
int encode_auspost(BarcodeSymbol& symbol, char* data);

// The remainder of M(x) x^4 divided by (x + a)(x + a^2)(x + a^3)(x + a^4),
// where M(x) has symbols[0] (0 to 63) as its highest coefficient. parity
// receives p3, p2, p1, p0 in this order, each 0 to 63.
void auspost_rs_parity(const int* symbols, int count, int (&parity)[AUSPOST_PARITY_SYMBOLS]);
