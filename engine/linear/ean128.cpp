/*
 * Chooses GS1-128 or plain Code 128 for EAN-128 by the record's gs1 setting. The GS1 path parses
 * the bracketed element string, turns it into Code 128 values, joins their patterns and the stop
 * pattern, and draws one row.
 */
#include "engine/linear/ean128.h"

#include "engine/gs1/gs1_parser.h"
#include "engine/helpers.h"
#include "engine/linear/code128.h"
#include "engine/linear/gs1_128.h"
#include "engine/matrix/matrix_record.h"
#include "engine/result.h"

namespace {

int encode_gs1_128(BarcodeSymbol& symbol) {
  Gs1ElementString element_string;
  // A non-empty refusal stops encoding before any row is drawn.
  if (std::string refusal = parse_gs1(symbol.data, element_string); !refusal.empty())
    return refuse_matrix(symbol, refusal);
  Code128Values values;
  if (std::string refusal = gs1_128_symbol_values(element_string, values); !refusal.empty())
    return refuse_matrix(symbol, refusal);
  Pattern pattern;
  for (int i = 0; i < values.count; ++i) concat_text(pattern, code128_patterns[values.value[i]]);
  concat_text(pattern, code128_patterns[CODE128_STOP]);
  if (int result = pattern_to_row(symbol, pattern); is_error(result)) return result;
  show_text(symbol, element_string.shown);
  return RESULT_OK;
}

}  // namespace

int encode_ean128(BarcodeSymbol& symbol, char* data) {
  return symbol.matrix.gs1 ? encode_gs1_128(symbol) : encode_code128(symbol, data);
}
