#include "engine/postal/rm4scc.h"

#include <cstring>
#include <iterator>

#include "engine/helpers.h"
#include "engine/postal/bar_text.h"
#include "engine/result.h"

namespace {

constexpr char RM4SCC_CHARSET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Four four-state bars per character; two carry an ascender and two a
// descender.
constexpr const char* rm4scc_patterns[] = {
    "3300", "3210", "3201", "2310", "2301", "2211",  // 0-5
    "3120", "3030", "3021", "2130", "2121", "2031",  // 6-B
    "3102", "3012", "3003", "2112", "2103", "2013",  // C-H
    "1320", "1230", "1221", "0330", "0321", "0231",  // I-N
    "1302", "1212", "1203", "0312", "0303", "0213",  // O-T
    "1122", "1032", "1023", "0132", "0123", "0033",  // U-Z
};
static_assert(std::size(rm4scc_patterns) == std::size(RM4SCC_CHARSET) - 1);

constexpr char START_BAR[] = "1";
constexpr char STOP_BAR[] = "0";
constexpr std::size_t MAX_LENGTH = 120;
constexpr int MODULO = 6;

// The character of index i has the top value (i div 6 + 1) mod 6 and the
// bottom value (i mod 6 + 1) mod 6.
int top_value(int index) { return (index / MODULO + 1) % MODULO; }
int bottom_value(int index) { return (index % MODULO + 1) % MODULO; }

// The character whose own top and bottom values equal the two sums modulo 6.
int check_index(int top_sum, int bottom_sum) {
  int row = top_sum % MODULO == 0 ? MODULO : top_sum % MODULO;
  int column = bottom_sum % MODULO == 0 ? MODULO : bottom_sum % MODULO;
  return (row - 1) * MODULO + (column - 1);
}

}  // namespace

int encode_rm4scc(BarcodeSymbol& symbol, char* data) {
  upper_ascii(data);
  if (std::strlen(data) > MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=120)");
  if (check_charset(RM4SCC_CHARSET, data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  BarText text;
  append_bars(text, START_BAR);
  int top_sum = 0;
  int bottom_sum = 0;
  for (const char* c = data; *c; ++c) {
    int index = char_position(RM4SCC_CHARSET, *c);
    append_bars(text, rm4scc_patterns[index]);
    top_sum += top_value(index);
    bottom_sum += bottom_value(index);
  }
  append_bars(text, rm4scc_patterns[check_index(top_sum, bottom_sum)]);
  append_bars(text, STOP_BAR);

  int result = four_state_to_rows(symbol, text);
  if (is_error(result)) return result;
  data[0] = '\0';
  return RESULT_OK;
}
