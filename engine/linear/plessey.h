// The Plessey family, every character a group of bits and every bit a
// bar-space pair: Plessey (symbology 86) with an 8-bit cyclic check, and MSI
// Plessey plain (47) and with its check digits (101 to 104). Each writes one
// row.
#pragma once

#include "engine/barcode_symbol.h"

// Symbology 86: at most 58 of "0123456789ABCDEF" (longer symbols pass the
// row) and eight check bits, not shown; the data text is unchanged.
int encode_plessey(BarcodeSymbol& symbol, char* data);
// Symbology 47: at most 55 digits, no check; the data text is unchanged.
int encode_msi(BarcodeSymbol& symbol, char* data);
// Symbology 101: one modulo-10 check digit, appended to the data text.
int encode_msi_mod10(BarcodeSymbol& symbol, char* data);
// Symbology 102: two modulo-10 check digits, the second over the data and
// the first; both appended to the data text.
int encode_msi_mod10_mod10(BarcodeSymbol& symbol, char* data);
// Symbology 103: a modulo-11 check, the value 10 written as "10"; appended to
// the data text.
int encode_msi_mod11(BarcodeSymbol& symbol, char* data);
// Symbology 104: the modulo-11 check as for 103, then a modulo-10 digit over
// the data and that check; all appended to the data text.
int encode_msi_mod11_mod10(BarcodeSymbol& symbol, char* data);
