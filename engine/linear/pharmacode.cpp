#include "engine/linear/pharmacode.h"

#include <cstring>
#include <iterator>

#include "engine/helpers.h"
#include "engine/result.h"

namespace {

constexpr char DIGITS[] = "0123456789";
constexpr char INVALID_MESSAGE[] = "error: invalid characters in data";
constexpr char OUT_OF_RANGE_MESSAGE[] = "error: data out of range";

// A bar and the two-module space after it.
constexpr char WIDE_BAR[] = "32";
constexpr char NARROW_BAR[] = "12";

// The digits a Pharmacode takes and the range of their value.
struct ValueLimits {
  std::size_t max_length;
  const char* too_long_message;
  long min;
  long max;
};

constexpr ValueLimits ONE_TRACK = {6, "error: input too long(<=6)", 3, 131070};
constexpr ValueLimits TWO_TRACK = {8, "error: input too long(<=8)", 4, 64570080};
// 131070 is sixteen wide bars, 64570080 sixteen bars in both tracks.
constexpr int MAX_BARS = 16;

// One-track bar digits are 1 (narrow) and 2 (wide).
constexpr int WIDE = 2;
// Two-track bar digits.
constexpr int LOWER_TRACK = 1;
constexpr int UPPER_TRACK = 2;
constexpr int BOTH_TRACKS = 3;

// Nine modules each; the digit 1 to 9 puts a one-module bar at place 0 to 8,
// the digit 0 none. A width of 0 writes nothing.
constexpr const char* flattermarken_patterns[] = {
    "0504", "18", "0117", "0216", "0315", "0414", "0513", "0612", "0711", "0810"};
static_assert(std::size(flattermarken_patterns) == std::size(DIGITS) - 1);
constexpr std::size_t FLATTERMARKEN_MAX_LENGTH = 90;

// The digits' decimal value; the length limits keep it within a long.
long decimal_value(const char* digits) {
  long value = 0;
  for (; *digits; ++digits) value = 10 * value + char_value(*digits);
  return value;
}

// Checks the length and the digits, then the value's range; on success value
// holds it.
int checked_value(BarcodeSymbol& symbol, const char* data, const ValueLimits& limits, long& value) {
  if (std::strlen(data) > limits.max_length) return fail(symbol, RESULT_TOO_LONG, limits.too_long_message);
  if (check_charset(DIGITS, data) != RESULT_OK) return fail(symbol, RESULT_INVALID_DATA, INVALID_MESSAGE);
  value = decimal_value(data);
  if (value < limits.min || value > limits.max) return fail(symbol, RESULT_INVALID_DATA, OUT_OF_RANGE_MESSAGE);
  return RESULT_OK;
}

// Splits the value into bar digits from the least significant end: each
// step takes the digit d from 1 to base that leaves value - d divisible by
// base, and goes on with (value - d) / base. The digits are written in the
// reverse order, the last one found first; returns their count.
int bar_digits(long value, int base, int (&digits)[MAX_BARS]) {
  int found[MAX_BARS];
  int count = 0;
  for (; value != 0 && count < MAX_BARS; ++count) {
    int digit = value % base == 0 ? base : static_cast<int>(value % base);
    found[count] = digit;
    value = (value - digit) / base;
  }
  for (int i = 0; i < count; ++i) digits[i] = found[count - 1 - i];
  return count;
}

}  // namespace

int encode_pharmacode(BarcodeSymbol& symbol, char* data) {
  long value = 0;
  int result = checked_value(symbol, data, ONE_TRACK, value);
  if (is_error(result)) return result;

  int bars[MAX_BARS];
  int count = bar_digits(value, 2, bars);
  Pattern pattern;
  for (int k = 0; k < count; ++k) concat_text(pattern, bars[k] == WIDE ? WIDE_BAR : NARROW_BAR);
  result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  symbol.data_text[0] = '\0';
  return result;
}

int encode_pharmacode_two_track(BarcodeSymbol& symbol, char* data) {
  long value = 0;
  int result = checked_value(symbol, data, TWO_TRACK, value);
  if (is_error(result)) return result;

  int bars[MAX_BARS];
  int count = bar_digits(value, 3, bars);
  int width = 2 * count - 1;
  // Every position of both tracks is written, the gaps light, so that an
  // earlier encoding never shows through.
  for (int position = 0; position < width; ++position) {
    int bar = position % 2 == 0 ? bars[position / 2] : 0;
    symbol.module_rows[0][position] = bar == UPPER_TRACK || bar == BOTH_TRACKS ? '1' : '0';
    symbol.module_rows[1][position] = bar == LOWER_TRACK || bar == BOTH_TRACKS ? '1' : '0';
  }
  symbol.row_count = 2;
  symbol.width = width;
  symbol.data_text[0] = '\0';
  return RESULT_OK;
}

int encode_flattermarken(BarcodeSymbol& symbol, char* data) {
  if (std::strlen(data) > FLATTERMARKEN_MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=90)");
  if (check_charset(DIGITS, data) != RESULT_OK) return fail(symbol, RESULT_INVALID_DATA, INVALID_MESSAGE);

  Pattern pattern;
  for (const char* digit = data; *digit; ++digit) append_pattern(DIGITS, flattermarken_patterns, *digit, pattern);
  int result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  symbol.data_text[0] = '\0';
  return result;
}
