/*
 * Connects the symbol record to the 2D encoders. matrix_input gathers the data and parses a GS1
 * element string, show_text fills the readable text, put_grid copies an encoder's rows into the
 * record, and refuse_matrix reports a refusal.
 */
#include "engine/matrix/matrix_record.h"

#include <cstring>

#include "engine/gs1/gs1_parser.h"
#include "engine/helpers.h"
#include "engine/result.h"

std::string matrix_input(BarcodeSymbol& symbol, MatrixInput& input) {
  // The data is first taken as given; the GS1 path then replaces its bytes with the parsed string.
  input.data = {symbol.data, symbol.data_is_bytes, symbol.matrix.gs1, symbol.matrix.eci};
  if (!symbol.matrix.gs1) return {};
  if (symbol.data_is_bytes) return "error: GS1 data is an element string of text, not bytes";
  Gs1ElementString parsed;
  if (std::string refusal = parse_gs1(symbol.data, parsed); !refusal.empty()) return refusal;
  // The parsed string moves into input, and data.bytes is set from that copy held in input.
  input.element_string = std::move(parsed.encoded);
  input.data.bytes = input.element_string;
  show_text(symbol, parsed.shown);
  return {};
}

void show_text(BarcodeSymbol& symbol, const std::string& text) {
  // Longer text leaves data_text unchanged. The copy includes the terminating NUL, so data_text
  // needs MAX_DATA_TEXT + 1 bytes.
  if (text.size() > MAX_DATA_TEXT) return;
  std::memcpy(symbol.data_text, text.c_str(), text.size() + 1);
}

int put_grid(BarcodeSymbol& symbol, const ModuleGrid& grid) {
  const int rows = static_cast<int>(grid.rows.size());
  // The size check comes before any row is written.
  if (int result = check_symbol_size(symbol, rows, grid.width); is_error(result)) return result;
  for (int r = 0; r < rows; ++r) {
    char* row = symbol.module_rows[r];
    std::memcpy(row, grid.rows[r].data(), grid.rows[r].size());
    // Pads each row with '0' up to MAX_MODULES, clearing modules left from a wider previous
    // symbol.
    std::memset(row + grid.rows[r].size(), '0', MAX_MODULES - grid.rows[r].size());
    symbol.row_heights[r] = grid.row_heights[r];
  }
  // Zeroes the heights of rows that a taller previous content used, bounded by MAX_ROWS.
  for (int r = rows; r < symbol.row_count && r < MAX_ROWS; ++r) symbol.row_heights[r] = 0;
  symbol.row_count = rows;
  symbol.width = grid.width;
  return RESULT_OK;
}

int refuse_matrix(BarcodeSymbol& symbol, const std::string& message) {
  return fail(symbol, RESULT_INVALID_DATA, message.c_str());
}
