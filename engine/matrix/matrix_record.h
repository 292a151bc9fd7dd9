// Between the symbol record and the 2D and stacked encoders: the caller's
// data as they take it, and the rows they make written into the record.
#pragma once

#include <string>

#include "engine/barcode_symbol.h"
#include "engine/matrix/module_grid.h"
#include "engine/matrix/symbol_data.h"

// The record's data as a 2D encoder takes it, with its GS1 setting and the
// ECI asked for. With the GS1 setting, the data is an element string in
// bracket syntax, parsed and checked: the encoder gets its AIs and data with
// GS where an FNC1 separates fields, and data_text shows it with its AIs in
// parentheses.
struct MatrixInput {
  std::string element_string;  // the parsed element string, which data refers to
  SymbolData data;
};

// Empty on success; else the refusal of the element string.
std::string matrix_input(BarcodeSymbol& symbol, MatrixInput& input);

// Shows text under the symbol when it is at most 99 characters.
void show_text(BarcodeSymbol& symbol, const std::string& text);

// Replaces the record's rows, width and row heights with the grid's;
// RESULT_TOO_LONG with "error: symbol too large" when it does not fit.
int put_grid(BarcodeSymbol& symbol, const ModuleGrid& grid);

// An encoder's refusal: its message, RESULT_INVALID_DATA.
int refuse_matrix(BarcodeSymbol& symbol, const std::string& message);

