/*
 * Encodes POSTNET and PLANET through one encoder that takes the digit pattern table. It writes a
 * frame bar, five tall or short bars per digit, the bars of the digit_sum_mod10 check digit and a
 * closing frame bar, then lays the result into two rows. FIM looks up one letter's pattern and
 * goes through the single-row layout.
 */
#include "engine/postal/postnet.h"

#include <cstring>
#include <iterator>

#include "engine/check_digits.h"
#include "engine/helpers.h"
#include "engine/postal/bar_text.h"
#include "engine/result.h"

namespace {

constexpr char DIGITS[] = "0123456789";

// Five bars per digit: L tall, S short.
constexpr const char* postnet_patterns[] = {"LLSSS", "SSSLL", "SSLSL", "SSLLS", "SLSSL",
                                            "SLSLS", "SLLSS", "LSSSL", "LSSLS", "LSLSS"};
constexpr const char* planet_patterns[] = {"SSLLL", "LLLSS", "LLSLS", "LLSSL", "LSLLS",
                                           "LSLSL", "LSSLL", "SLLLS", "SLLSL", "SLSLL"};
static_assert(std::size(postnet_patterns) == std::size(DIGITS) - 1);
static_assert(std::size(planet_patterns) == std::size(DIGITS) - 1);

constexpr char FRAME_BAR[] = "L";
constexpr char TALL_BAR = 'L';
// Lengths above 90 are refused, so 90 digits pass; they give 1 + 450 + 5 + 1 = 457 bars and width
// 913.
constexpr std::size_t MAX_DIGITS = 90;
constexpr int HEIGHT_MODULATED_ROWS = 2;

constexpr char FIM_LETTERS[] = "ABCD";
constexpr const char* fim_patterns[] = {"22122", "1121211", "2111112", "31113"};
static_assert(std::size(fim_patterns) == std::size(FIM_LETTERS) - 1);

// Clears a row to the zero bytes of a reset, so that nothing of an earlier
// encoding shows through the positions a mark leaves light.
void clear_row(BarcodeSymbol& symbol, int row) { std::memset(symbol.module_rows[row], 0, MAX_MODULES); }

// Bar k at module 2k: row 0 dark for a tall bar, row 1 dark for every bar.
void height_modulated_to_rows(BarcodeSymbol& symbol, const BarText& text) {
  // Only dark positions are written below, so both rows are cleared first.
  for (int row = 0; row < HEIGHT_MODULATED_ROWS; ++row) clear_row(symbol, row);
  for (int k = 0; k < text.count; ++k) {
    if (text.bars[k] == TALL_BAR) symbol.module_rows[0][2 * k] = '1';
    symbol.module_rows[1][2 * k] = '1';
  }
  symbol.row_count = HEIGHT_MODULATED_ROWS;
  symbol.width = 2 * text.count - 1;
}

int encode_height_modulated(BarcodeSymbol& symbol, char* data, const char* const* patterns) {
  std::size_t length = std::strlen(data);
  if (length > MAX_DIGITS) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<90)");
  if (check_charset(DIGITS, data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  BarText text;
  append_bars(text, FRAME_BAR);
  for (const char* digit = data; *digit; ++digit) append_bars(text, patterns[char_value(*digit)]);
  // The check digit is encoded with the same table as the data digits.
  append_bars(text, patterns[digit_sum_mod10(data, static_cast<int>(length))]);
  append_bars(text, FRAME_BAR);

  // The data text is emptied before layout, and this path returns RESULT_OK for every accepted
  // input.
  data[0] = '\0';
  height_modulated_to_rows(symbol, text);
  return RESULT_OK;
}

}  // namespace

int encode_postnet(BarcodeSymbol& symbol, char* data) {
  return encode_height_modulated(symbol, data, postnet_patterns);
}

int encode_planet(BarcodeSymbol& symbol, char* data) {
  return encode_height_modulated(symbol, data, planet_patterns);
}

int encode_fim(BarcodeSymbol& symbol, char* data) {
  // Upper-casing first lets lowercase a to d pass the character check.
  upper_ascii(data);
  if (std::strlen(data) > 1) return fail(symbol, RESULT_TOO_LONG, "error: input too long(=1)");
  if (check_charset(FIM_LETTERS, data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  Pattern pattern;
  append_pattern(FIM_LETTERS, fim_patterns, data[0], pattern);
  // The row at index row_count is cleared only when row_count is a valid row index below MAX_ROWS.
  if (symbol.row_count >= 0 && symbol.row_count < MAX_ROWS) clear_row(symbol, symbol.row_count);
  int result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  // The data text is emptied only after the row was written successfully.
  data[0] = '\0';
  return RESULT_OK;
}
