#include "engine/linear/code16k.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/helpers.h"
#include "engine/linear/code128_plan.h"
#include "engine/result.h"

namespace {

// The values 0 to 105 are the Code 128 symbol characters; 106 is the pad.
constexpr int PAD = 106;
constexpr char PAD_PATTERN[] = "211133";

// The indicator of rows 1 to 8, drawn both as the start and as the stop of
// the row.
constexpr const char* code16k_row_indicators[] = {"3211", "2221", "2122", "1411",
                                                  "1132", "1231", "1114", "3112"};
static_assert(std::size(code16k_row_indicators) == CODE16K_MAX_ROWS);

constexpr char ROW_START_BAR[] = "1";
constexpr int CODEWORDS_PER_ROW = 5;
constexpr int CHECK_CODEWORDS = 2;
constexpr int MIN_ROWS = 2;
constexpr int ROW_MODULES = 70;
constexpr std::size_t MAX_LENGTH = 157;
constexpr int CHECK_MODULO = 107;

// Mode codeword values, before the row count is added.
constexpr int MODE_SET_A = 0;
constexpr int MODE_SET_B = 1;
constexpr int MODE_SET_C = 2;
constexpr int MODE_B_THEN_C = 5;
constexpr int MODE_B_B_THEN_C = 6;
constexpr int MODE_ROW_STEP = 7;

const char* codeword_pattern(int value) { return value == PAD ? PAD_PATTERN : code128_patterns[value]; }

// The mode by the sets of the first positions; modes 5 and 6 carry the latch
// to set C after one or two set B positions.
int mode_of(const Code128Positions& positions) {
  const CodeMode* set = positions.set;
  if (positions.length > 1 && set[0] == CodeMode::set_b && set[1] == CodeMode::set_c) return MODE_B_THEN_C;
  if (positions.length > 2 && set[0] == CodeMode::set_b && set[1] == CodeMode::set_b && set[2] == CodeMode::set_c)
    return MODE_B_B_THEN_C;
  CodeMode start = start_set(positions);
  return start == CodeMode::set_a ? MODE_SET_A : start == CodeMode::set_c ? MODE_SET_C : MODE_SET_B;
}

// The position at which the mode codeword has set C in force; -1 for none.
int position_in_set_c_by_mode(int mode) {
  if (mode == MODE_B_THEN_C) return 1;
  if (mode == MODE_B_B_THEN_C) return 2;
  return -1;
}

// The mode codeword (without its row count yet) and the data codewords.
void emit_codewords(const char* text, const Code128Positions& positions, int mode, Code128Values& values) {
  values.push(mode);
  CodeMode in_force = start_set(positions);
  int set_c_by_mode = position_in_set_c_by_mode(mode);
  for (int i = 0; i < positions.length;) {
    if (i == set_c_by_mode) in_force = CodeMode::set_c;
    i = emit_code128_position(text, positions, i, in_force, values);
  }
}

// Rows for the codewords and both checks: at least two.
int rows_for(int codewords) {
  return std::max(MIN_ROWS, (codewords + CHECK_CODEWORDS + CODEWORDS_PER_ROW - 1) / CODEWORDS_PER_ROW);
}

// Each codeword weighs its number (from 0) plus first_weight.
int weighted_check(const Code128Values& values, int first_weight) {
  int sum = 0;
  for (int i = 0; i < values.count; ++i) sum += values.value[i] * (i + first_weight);
  return sum % CHECK_MODULO;
}

// Adds the row count to the mode codeword, fills every row with pads and
// appends both checks.
void complete_codewords(int rows, Code128Values& values) {
  values.value[0] += MODE_ROW_STEP * (rows - MIN_ROWS);
  while (values.count < rows * CODEWORDS_PER_ROW - CHECK_CODEWORDS) values.push(PAD);
  values.push(weighted_check(values, 2));
  values.push(weighted_check(values, 1));
}

Pattern row_pattern(const Code128Values& values, int row) {
  Pattern pattern;
  concat_text(pattern, code16k_row_indicators[row]);
  concat_text(pattern, ROW_START_BAR);
  for (int k = 0; k < CODEWORDS_PER_ROW; ++k)
    concat_text(pattern, codeword_pattern(values.value[row * CODEWORDS_PER_ROW + k]));
  concat_text(pattern, code16k_row_indicators[row]);
  return pattern;
}

}  // namespace

int encode_code16k(BarcodeSymbol& symbol, char* data) {
  if (std::strlen(data) > MAX_LENGTH) return fail(symbol, RESULT_INVALID_INPUT, "error: input too long(<=157)");

  Code128Positions positions;
  plan_code128_positions(data, false, OddFirstCodeC::first_digit_to_new_set_b_block, positions);
  int mode = mode_of(positions);
  Code128Values values;
  emit_codewords(data, positions, mode, values);
  int rows = rows_for(values.count);
  if (values.overflow || rows > CODE16K_MAX_ROWS) return fail(symbol, RESULT_TOO_LONG, "error: input too long");
  complete_codewords(rows, values);

  // At most eight rows of 70 modules: every row fits the record.
  symbol.row_count = 0;
  for (int row = 0; row < rows; ++row) pattern_to_row(symbol, row_pattern(values, row));
  symbol.width = ROW_MODULES;
  return RESULT_OK;
}
