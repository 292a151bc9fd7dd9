/*
 * Connects the symbol record to the Aztec encoder: both entry points call encode_aztec_form, which
 * builds AztecSettings from the record's matrix settings, reads the input, encodes it and puts the
 * grid on the record. Any refusal from reading or encoding goes back through refuse_matrix.
 */
#include "engine/matrix/aztec/aztec_symbol.h"

#include "engine/matrix/aztec/aztec_encoder.h"
#include "engine/matrix/matrix_record.h"
#include "engine/result.h"

namespace {

constexpr int DEFAULT_ECC_PERCENT = 23;

int encode_aztec_form(BarcodeSymbol& symbol, bool rune) {
  const MatrixSettings& m = symbol.matrix;
  // An ecc below zero takes 23 percent; form is cast straight to AztecForm, so 0, 1 and 2 mean
  // ANY, COMPACT and FULL.
  AztecSettings settings{m.ecc < 0 ? DEFAULT_ECC_PERCENT : m.ecc, m.layers, static_cast<AztecForm>(m.form), rune};
  AztecSymbol made;
  MatrixInput input;
  if (std::string refusal = matrix_input(symbol, input); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (std::string refusal = encode_aztec(input.data, settings, made); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (int result = put_grid(symbol, made.grid); is_error(result)) return result;
  // Only a full Aztec symbol reports its layers and form; a rune has 0 layers.
  if (!rune) symbol.facts = {{"layers", made.layers}, {"form", made.compact ? "compact" : "full"}};
  return RESULT_OK;
}

}  // namespace

int encode_aztec_code(BarcodeSymbol& symbol, char*) { return encode_aztec_form(symbol, false); }

int encode_aztec_rune(BarcodeSymbol& symbol, char*) { return encode_aztec_form(symbol, true); }
