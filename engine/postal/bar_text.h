// Bar texts of the postal codes, one character per bar, and the layout of a
// four-state bar text in five module rows.
#pragma once

#include "engine/barcode_symbol.h"

// Bars stand at every second module, so a row of 1000 modules holds 500.
constexpr int MAX_BARS = MAX_MODULES / 2;

// An append that would pass MAX_BARS is dropped and marks the text as
// overflowed; the layouts refuse such a text.
struct BarText {
  char bars[MAX_BARS + 1] = {};
  int count = 0;
  bool overflow = false;
};

void append_bars(BarText& text, const char* bars);

// Four-state bars: "0" full (ascender, tracker and descender), "1" ascender
// and tracker, "2" tracker and descender, "3" tracker only.
constexpr char FULL_BAR = '0';
constexpr char ASCENDER_BAR = '1';
constexpr char DESCENDER_BAR = '2';
constexpr char TRACKER_BAR = '3';

// Writes bar k at module 2k of rows 0 to 4: rows 0 and 1 (ascender) dark for
// "0" and "1", row 2 (tracker) dark for every bar, rows 3 and 4 (descender)
// dark for "0" and "2". Every other position from 0 to 2 x bars - 1 is
// written light. Sets row count 5 and width 2 x bars - 1. Returns RESULT_OK,
// or RESULT_TOO_LONG with "error: symbol too large" and the record untouched
// when the text is empty or overflowed.
int four_state_to_rows(BarcodeSymbol& symbol, const BarText& text);
