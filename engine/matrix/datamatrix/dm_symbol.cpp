/*
 * Encodes a Data Matrix into the symbol record: it takes the record's data through matrix_input,
 * encodes it, writes the grid, and records the size and the data codeword count as facts.
 */
#include "engine/matrix/datamatrix/dm_symbol.h"

#include "engine/matrix/datamatrix/dm_encoder.h"
#include "engine/matrix/matrix_record.h"
#include "engine/result.h"

int encode_datamatrix_symbol(BarcodeSymbol& symbol, char*) {
  const MatrixSettings& m = symbol.matrix;
  DataMatrixSettings settings{m.rows, m.columns, static_cast<DataMatrixShape>(m.shape), m.dmre};
  DataMatrixSymbol made;
  MatrixInput input;
  // Refusals from the input or the encoder become RESULT_INVALID_DATA; put_grid's own error code
  // passes through unchanged.
  if (std::string refusal = matrix_input(symbol, input); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (std::string refusal = encode_datamatrix(input.data, settings, made); !refusal.empty())
    return refuse_matrix(symbol, refusal);
  if (int result = put_grid(symbol, made.grid); is_error(result)) return result;
  // The facts are set only after the grid has been written.
  symbol.facts = {{"size", std::to_string(made.rows) + "x" + std::to_string(made.columns)},
                  {"data_codewords", made.data_codewords}};
  return RESULT_OK;
}
