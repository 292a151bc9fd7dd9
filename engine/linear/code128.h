// The Code 128 family: Code 128 (symbology 20), Code 128 subset B (60),
// EAN-128 (16) and NVE-18 (75), one row of symbol characters with the code
// sets A, B and C chosen by the planner it shares with Code 16K.
#pragma once

#include "engine/barcode_symbol.h"
#include "engine/linear/code128_plan.h"

// The symbol values of text (NVE-18 already rewritten) from the start symbol
// to the check symbol. False when the text is longer than 160 characters,
// its length estimate is above 80, or its symbols would not fit one row.
bool code128_symbol_values(int symbology, const char* text, Code128Values& values);

// The symbol values of planned text from the start symbol to the check
// symbol, with FNC1 after the start when fnc1_first. False when they would
// not fit one row.
bool code128_planned_values(const char* text, const Code128Positions& positions, bool fnc1_first,
                            Code128Values& values);

// Appends one row. NVE-18 writes its 20 digits into data_text; the other
// symbologies leave the text as it is.
int encode_code128(BarcodeSymbol& symbol, char* data);
