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

constexpr long ONE_TRACK_MIN = 3;
constexpr long ONE_TRACK_MAX = 131070;
// 131070 is sixteen wide bars.
constexpr int ONE_TRACK_MAX_BARS = 16;
constexpr long TWO_TRACK_MIN = 4;
constexpr long TWO_TRACK_MAX = 64570080;
// 64570080 is sixteen bars, each both tracks.
constexpr int TWO_TRACK_MAX_BARS = 16;

// Nine modules each; the digit 1 to 9 puts a one-module bar at place 0 to 8,
// the digit 0 none. A width of 0 writes nothing.
constexpr const char* flattermarken_patterns[] = {
    "0504", "18", "0117", "0216", "0315", "0414", "0513", "0612", "0711", "0810"};
static_assert(std::size(flattermarken_patterns) == std::size(DIGITS) - 1);

// The digits' decimal value; the length limits keep it within a long.
long decimal_value(const char* digits) {
  long value = 0;
  for (; *digits; ++digits) value = 10 * value + char_value(*digits);
  return value;
}

// Checks the length and the digits, then the value's range; on success value
// holds it.
int checked_value(BarcodeSymbol& symbol, const char* data, std::size_t max_length, const char* too_long_message,
                  long min, long max, long& value) {
  if (std::strlen(data) > max_length) return fail(symbol, RESULT_TOO_LONG, too_long_message);
  if (check_charset(DIGITS, data) != RESULT_OK) return fail(symbol, RESULT_INVALID_DATA, INVALID_MESSAGE);
  value = decimal_value(data);
  if (value < min || value > max) return fail(symbol, RESULT_INVALID_DATA, OUT_OF_RANGE_MESSAGE);
  return RESULT_OK;
}

// The bar digits of a two-track value (1 lower track, 2 upper track, 3
// both), the last one found first; returns their count.
int two_track_bars(long value, int (&bars)[TWO_TRACK_MAX_BARS]) {
  int found[TWO_TRACK_MAX_BARS];
  int count = 0;
  for (; value != 0 && count < TWO_TRACK_MAX_BARS; ++count) {
    int digit = value % 3 == 0 ? 3 : static_cast<int>(value % 3);
    found[count] = digit;
    value = (value - digit) / 3;
  }
  for (int i = 0; i < count; ++i) bars[i] = found[count - 1 - i];
  return count;
}

}  // namespace

int encode_pharmacode(BarcodeSymbol& symbol, char* data) {
  long value = 0;
  int result = checked_value(symbol, data, 6, "error: input too long(<=6)", ONE_TRACK_MIN, ONE_TRACK_MAX, value);
  if (is_error(result)) return result;

  // Bars are found from the least significant end and drawn the other way
  // round, so they are collected from the back of the buffer.
  char bars[2 * ONE_TRACK_MAX_BARS + 1] = {};
  char* first = bars + sizeof bars - 1;
  for (; value != 0; value = (value - (value % 2 == 0 ? 2 : 1)) / 2) {
    first -= 2;
    std::memcpy(first, value % 2 == 0 ? WIDE_BAR : NARROW_BAR, 2);
  }
  Pattern pattern;
  concat_text(pattern, first);
  result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  symbol.data_text[0] = '\0';
  return result;
}

int encode_pharmacode_two_track(BarcodeSymbol& symbol, char* data) {
  long value = 0;
  int result = checked_value(symbol, data, 8, "error: input too long(<=8)", TWO_TRACK_MIN, TWO_TRACK_MAX, value);
  if (is_error(result)) return result;

  int bars[TWO_TRACK_MAX_BARS];
  int count = two_track_bars(value, bars);
  int width = 2 * count - 1;
  // Every position of both tracks is written, the gaps light, so that an
  // earlier encoding never shows through.
  for (int position = 0; position < width; ++position) {
    int bar = position % 2 == 0 ? bars[position / 2] : 0;
    symbol.module_rows[0][position] = bar == 2 || bar == 3 ? '1' : '0';
    symbol.module_rows[1][position] = bar == 1 || bar == 3 ? '1' : '0';
  }
  symbol.row_count = 2;
  symbol.width = width;
  symbol.data_text[0] = '\0';
  return RESULT_OK;
}

int encode_flattermarken(BarcodeSymbol& symbol, char* data) {
  if (std::strlen(data) > 90) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=90)");
  if (check_charset(DIGITS, data) != RESULT_OK) return fail(symbol, RESULT_INVALID_DATA, INVALID_MESSAGE);

  Pattern pattern;
  for (const char* digit = data; *digit; ++digit) append_pattern(DIGITS, flattermarken_patterns, *digit, pattern);
  int result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  symbol.data_text[0] = '\0';
  return result;
}
