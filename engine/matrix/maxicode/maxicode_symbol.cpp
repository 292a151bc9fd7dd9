/*
 * Encodes the record's MaxiCode symbol: it reads the input bytes, runs the encoder with the
 * record's mode and primary message, and writes the grid back. A refused input or a refused
 * encoding stops through refuse_matrix; on success the mode is recorded as a fact.
 */
#include "engine/matrix/maxicode/maxicode_symbol.h"

#include "engine/matrix/matrix_record.h"
#include "engine/matrix/maxicode/maxicode_encoder.h"
#include "engine/result.h"

int encode_maxicode_symbol(BarcodeSymbol& symbol, char*) {
  MaxiCodeSettings settings{symbol.matrix.mode, symbol.matrix.primary};
  MaxiCodeSymbol made;
  MatrixInput input;
  if (std::string refusal = matrix_input(symbol, input); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (std::string refusal = encode_maxicode(input.data, settings, made); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (int result = put_grid(symbol, made.grid); is_error(result)) return result;
  symbol.facts = {{"mode", made.mode}};
  return RESULT_OK;
}
