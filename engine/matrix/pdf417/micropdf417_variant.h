// The MicroPDF417 variant that holds the data.
#pragma once

#include <string>

#include "engine/matrix/pdf417/micropdf417_tables.h"

// The variant of fewest modules (fewer columns on a tie) with room for the
// data codewords, among those of the columns and rows asked for (0: any).
// Empty on success, else an "error: ..." message naming the largest that
// was allowed.
std::string choose_micropdf417_variant(int data_codewords, int columns, int rows, MicroPdf417Variant& variant);
