/*
 * Encodes any DataBar symbology onto a symbol record. The symbology number picks a kind,
 * encode_databar builds the grid and the shown text, and both are written back to the record.
 */
#include "engine/linear/databar_symbol.h"

#include "engine/linear/databar.h"
#include "engine/matrix/matrix_record.h"
#include "engine/result.h"
#include "engine/symbology.h"

namespace {

constexpr int DEFAULT_SEGMENTS = 4;

struct KindOfNumber {
  int symbology;
  DataBarKind kind;
};

constexpr KindOfNumber KINDS[] = {
    {SYMBOLOGY_DATABAR, DataBarKind::OMNI},
    {SYMBOLOGY_DATABAR_LIMITED, DataBarKind::LIMITED},
    {SYMBOLOGY_DATABAR_EXPANDED, DataBarKind::EXPANDED},
    {SYMBOLOGY_DATABAR_TRUNCATED, DataBarKind::TRUNCATED},
    {SYMBOLOGY_DATABAR_STACKED, DataBarKind::STACKED},
    {SYMBOLOGY_DATABAR_STACKED_OMNI, DataBarKind::STACKED_OMNI},
    {SYMBOLOGY_DATABAR_EXPANDED_STACKED, DataBarKind::EXPANDED_STACKED},
};

// Searches KINDS in order; a number not listed falls back to Omnidirectional.
DataBarKind kind_of(int symbology) {
  for (const KindOfNumber& k : KINDS)
    if (k.symbology == symbology) return k.kind;
  return DataBarKind::OMNI;
}

}  // namespace

int encode_databar_symbol(BarcodeSymbol& symbol, char*) {
  if (symbol.data_is_bytes) return refuse_matrix(symbol, "error: GS1 DataBar takes a GTIN or element string as text");
  // A segment count of zero or less becomes 4.
  DataBarSettings settings{symbol.matrix.segments > 0 ? symbol.matrix.segments : DEFAULT_SEGMENTS};
  DataBarSymbol made;
  // A non-empty string is the refusal message, and no grid is written in that case.
  if (std::string refusal = encode_databar(kind_of(symbol.symbology), symbol.data, settings, made); !refusal.empty())
    return refuse_matrix(symbol, refusal);
  if (int result = put_grid(symbol, made.grid); is_error(result)) return result;
  show_text(symbol, made.shown);
  return RESULT_OK;
}
