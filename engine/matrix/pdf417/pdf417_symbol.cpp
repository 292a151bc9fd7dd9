/*
 * Runs the PDF417 family for a barcode symbol. It maps the symbology to a kind, copies the matrix
 * settings and reads the input. It then encodes and stores the grid. Refusals from input reading
 * or encoding go through refuse_matrix, and success records the size, level and codewords as
 * facts.
 */
#include "engine/matrix/pdf417/pdf417_symbol.h"

#include "engine/matrix/matrix_record.h"
#include "engine/matrix/pdf417/pdf417_encoder.h"
#include "engine/result.h"
#include "engine/symbology.h"

namespace {

Pdf417Kind kind_of(int symbology) {
  if (symbology == SYMBOLOGY_PDF417_TRUNCATED) return Pdf417Kind::TRUNCATED;
  if (symbology == SYMBOLOGY_MICRO_PDF417) return Pdf417Kind::MICRO;
  return Pdf417Kind::FULL;
}

}  // namespace

int encode_pdf417_symbol(BarcodeSymbol& symbol, char*) {
  const MatrixSettings& m = symbol.matrix;
  Pdf417Settings settings{kind_of(symbol.symbology), m.columns, m.rows, m.ecc, m.row_height};
  Pdf417Symbol made;
  MatrixInput input;
  if (std::string refusal = matrix_input(symbol, input); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (std::string refusal = encode_pdf417(input.data, settings, made); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (int result = put_grid(symbol, made.grid); is_error(result)) return result;
  symbol.facts = {{"columns", made.columns}, {"rows", made.rows}};
  // Only PDF417 kinds report a level; MicroPDF417 comes back with -1 and gets no ecc fact.
  if (made.ecc >= 0) symbol.facts.push_back({"ecc", made.ecc});
  symbol.facts.push_back({"codewords", made.codewords});
  return RESULT_OK;
}
