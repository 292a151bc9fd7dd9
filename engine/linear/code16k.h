// Code 16K (symbology 23): a stacked symbol of two to eight rows of 70
// modules, each row five symbol characters between the start and stop
// indicators that identify it. Code sets A, B and C are chosen by the
// planner Code 128 uses.
#pragma once

#include "engine/barcode_symbol.h"

constexpr int CODE16K_MAX_ROWS = 8;

// Sets the rows from row 0, the row count and a width of 70; the data text is
// unchanged. Data that needs more than eight rows is refused.
int encode_code16k(BarcodeSymbol& symbol, char* data);
