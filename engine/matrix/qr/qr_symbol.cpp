/*
 * Encodes QR Code and Micro QR on the symbol record: it reads the matrix settings and input, runs
 * the encoder, puts the grid on the symbol and records version, level and mask as facts. Both
 * entry points share one routine that differs only in the micro flag.
 */
#include "engine/matrix/qr/qr_symbol.h"

#include "engine/matrix/matrix_record.h"
#include "engine/matrix/qr/qr_encoder.h"
#include "engine/result.h"

namespace {

constexpr const char* LEVEL_NAMES[] = {"L", "M", "Q", "H"};

int encode_qr_form(BarcodeSymbol& symbol, bool micro) {
  const MatrixSettings& m = symbol.matrix;
  QrSettings settings{m.ecc, m.version, m.mask, !m.no_boost, micro};
  QrSymbol made;
  MatrixInput input;
  // A non-empty refusal stops the work and returns what refuse_matrix gives.
  if (std::string refusal = matrix_input(symbol, input); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (std::string refusal = encode_qr(input.data, settings, made); !refusal.empty()) return refuse_matrix(symbol, refusal);
  if (int result = put_grid(symbol, made.grid); is_error(result)) return result;
  // Micro QR versions get a leading M, so version 3 reads "M3"; QR Code versions stay numbers.
  SymbolFact version = micro ? SymbolFact("version", "M" + std::to_string(made.version))
                             : SymbolFact("version", made.version);
  // The & 3 keeps the index within the four level names.
  symbol.facts = {version, {"level", LEVEL_NAMES[made.level & 3]}, {"mask", made.mask}};
  return RESULT_OK;
}

}  // namespace

int encode_qr_code(BarcodeSymbol& symbol, char*) { return encode_qr_form(symbol, false); }

int encode_micro_qr(BarcodeSymbol& symbol, char*) { return encode_qr_form(symbol, true); }
