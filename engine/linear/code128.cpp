/*
 * Encodes Code 128 and its FNC1-led variants as one row. code128_symbol_values plans which code
 * set each position uses and rejects text whose estimated symbol count is too large.
 * code128_planned_values then turns the plan into symbol values: start, optional FNC1, data and
 * check, and fails when they do not fit a row. encode_code128 first builds the NVE18 text when
 * needed, then appends each value's pattern and the stop.
 */
#include "engine/linear/code128.h"

#include <cstring>

#include "engine/check_digits.h"
#include "engine/helpers.h"
#include "engine/result.h"
#include "engine/symbology.h"

namespace {

// Symbols from the start to the check character that fit one row next to
// the stop.
constexpr int ROW_SYMBOLS = (MAX_MODULES - 13) / 11;

constexpr int MAX_LENGTH_ESTIMATE = 80;

constexpr int NVE18_DIGITS = 17;
constexpr char nve18_prefix[] = "00";
// Twenty characters: "00", the 17 digits, then the check digit.
constexpr int NVE18_LENGTH = NVE18_DIGITS + 3;

int start_of(CodeMode set) {
  if (set == CodeMode::set_a) return CODE128_START_A;
  if (set == CodeMode::set_c) return CODE128_START_C;
  return CODE128_START_B;
}

int check_value(const Code128Values& values) {
  int sum = values.value[0];
  // The start value weighs 1 and each later value its place, so values s, a, b give (s + a + 2b)
  // mod 103. An FNC1 pushed after the start takes place 1.
  for (int place = 1; place < values.count; ++place) sum += values.value[place] * place;
  return sum % 103;
}

int nve18_check_digit(const char* digits) {
  // Runs over the 19 characters "00" plus 17 digits. gs1_check_digit also picks weights 3, 1 for
  // an odd count, so the two results match.
  return alternating_weight_mod10(digits, static_cast<int>(std::strlen(digits)), 3, 1);
}

// Checks the 17 digits and writes "00", the digits and the check digit.
int nve18_text(BarcodeSymbol& symbol, const char* data, char (&text)[NVE18_LENGTH + 1]) {
  if (check_charset("0123456789", data) == RESULT_INVALID_DATA)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");
  if (std::strlen(data) != NVE18_DIGITS) return fail(symbol, RESULT_TOO_LONG, "error: input wrong length(=17)");
  std::strcpy(text, nve18_prefix);
  std::strcat(text, data);
  text[NVE18_LENGTH - 1] = value_char(nve18_check_digit(text));
  text[NVE18_LENGTH] = '\0';
  return RESULT_OK;
}

}  // namespace

bool code128_symbol_values(int symbology, const char* text, Code128Values& values) {
  if (std::strlen(text) > CODE128_MAX_LENGTH) return false;
  Code128Positions positions;
  plan_code128_positions(text, symbology == SYMBOLOGY_CODE128B, OddFirstCodeC::last_digit_to_next_block, positions);
  if (code128_length_estimate(positions) > MAX_LENGTH_ESTIMATE) return false;
  bool fnc1_first = symbology == SYMBOLOGY_EAN128 || symbology == SYMBOLOGY_NVE18;
  return code128_planned_values(text, positions, fnc1_first, values);
}

bool code128_planned_values(const char* text, const Code128Positions& positions, bool fnc1_first,
                            Code128Values& values) {
  CodeMode in_force = start_set(positions);
  values = Code128Values{};
  values.push(start_of(in_force));
  if (fnc1_first) values.push(CODE128_FNC1);
  for (int i = 0; i < positions.length;) i = emit_code128_position(text, positions, i, in_force, values);
  values.push(check_value(values));
  // The start-to-check symbols take 11 modules each and the stop 13, so at most ROW_SYMBOLS of
  // them fit inside MAX_MODULES.
  return !values.overflow && values.count <= ROW_SYMBOLS;
}

int encode_code128(BarcodeSymbol& symbol, char* data) {
  if (std::strlen(data) > CODE128_MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=160)");

  char nve18[NVE18_LENGTH + 1];
  const char* text = data;
  if (symbol.symbology == SYMBOLOGY_NVE18) {
    int result = nve18_text(symbol, data, nve18);
    if (is_error(result)) return result;
    text = nve18;
  }

  Code128Values values;
  if (!code128_symbol_values(symbol.symbology, text, values))
    return fail(symbol, RESULT_TOO_LONG, "error: input too long");

  Pattern pattern;
  for (int i = 0; i < values.count; ++i) concat_text(pattern, code128_patterns[values.value[i]]);
  concat_text(pattern, code128_patterns[CODE128_STOP]);
  int result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;

  // On success the NVE18 text, prefix and check digit included, becomes the readable text. For
  // other symbologies data_text is not touched here.
  if (text != data) std::strcpy(symbol.data_text, text);
  return RESULT_OK;
}
