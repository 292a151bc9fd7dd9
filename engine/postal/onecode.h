// The United States Postal Service four-state customer barcode (OneCode,
// symbology 85): a 20-digit tracking code and a routing code of up to 11
// digits in one binary value, an 11-bit frame check sequence, ten codewords,
// ten 13-bit characters and 65 bars.
#pragma once

#include "engine/barcode_symbol.h"
#include "engine/postal/bar_text.h"

constexpr int ONECODE_CODEWORDS = 10;
constexpr int ONECODE_CHARACTERS = 1365;
constexpr int ONECODE_BARS = 65;
constexpr int ONECODE_FCS_BYTES = 13;

// The tracking code, optionally followed by a hyphen and the routing code;
// five rows from row 0, width 129. The data text is left as it was.
int encode_onecode(BarcodeSymbol& symbol, char* data);

// The 11-bit CRC (generator 0xF35, initial register 0x7FF) over the six low
// bits of the first byte and all bits of the other twelve.
int onecode_fcs(const unsigned char (&bytes)[ONECODE_FCS_BYTES]);

// Codewords A to J (A first) of a 20-digit tracking code and a routing code
// of 0 to 11 digits, with J doubled and 659 added to A when bit 10 of the
// frame check sequence is set.
struct OneCodeCodewords {
  int fcs;
  int values[ONECODE_CODEWORDS];
};
OneCodeCodewords onecode_codewords(const char* tracking, const char* routing);

// The 13-bit character of a codeword (0 to 1364): the characters with five
// bits set, then those with two.
int onecode_character(int codeword);

// The 65 four-state bars that carry the ten characters, A first.
void onecode_bar_text(const int (&characters)[ONECODE_CODEWORDS], BarText& text);
