/*
 * Encodes Telepen symbols as one row. The full-ASCII entry hands the data bytes on as codes, and
 * the numeric entry first packs digit pairs into codes. Both entries go through write_telepen_row,
 * which puts the codes between the start and stop patterns and adds a check character computed
 * from their sum. Each code, the check included, indexes telepen_patterns, so each one must lie in
 * 1 to 127. The entry points check length and characters before anything is built.
 */
#include "engine/linear/telepen.h"

#include <cstring>
#include <iterator>

#include "engine/helpers.h"
#include "engine/result.h"

namespace {

// Indexed by character code; 16 modules each, narrow 1 and wide 3, bar
// first. Code 0 has no pattern: it is outside the set and cannot stand in a
// zero-terminated text. Code 127 (DEL) is all narrow.
constexpr const char* telepen_patterns[] = {
    nullptr, "1131313111", "33313111", "1111313131",  // 0-3
    "3111313111", "11333131", "13133131", "111111313111",  // 4-7
    "31333111", "1131113131", "33113131", "1111333111",  // 8-11
    "3111113131", "1113133111", "1311133111", "111111113131",  // 12-15
    "3131113111", "11313331", "333331", "111131113111",  // 16-19
    "31113331", "1133113111", "1313113111", "1111113331",  // 20-23
    "31131331", "113111113111", "3311113111", "1111131331",  // 24-27
    "311111113111", "1113111331", "1311111331", "11111111113111",  // 28-31
    "31313311", "1131311131", "33311131", "1111313311",  // 32-35
    "3111311131", "11333311", "13133311", "111111311131",  // 36-39
    "31331131", "1131113311", "33113311", "1111331131",  // 40-43
    "3111113311", "1113131131", "1311131131", "111111113311",  // 44-47
    "3131111131", "1131131311", "33131311", "111131111131",  // 48-51
    "3111131311", "1133111131", "1313111131", "111111131311",  // 52-55
    "3113111311", "113111111131", "3311111131", "111113111311",  // 56-59
    "311111111131", "111311111311", "131111111311", "11111111111131",  // 60-63
    "3131311111", "11313133", "333133", "111131311111",  // 64-67
    "31113133", "1133311111", "1313311111", "1111113133",  // 68-71
    "313333", "113111311111", "3311311111", "11113333",  // 72-75
    "311111311111", "11131333", "13111333", "11111111311111",  // 76-79
    "31311133", "1131331111", "33331111", "1111311133",  // 80-83
    "3111331111", "11331133", "13131133", "111111331111",  // 84-87
    "3113131111", "1131111133", "33111133", "111113131111",  // 88-91
    "3111111133", "111311131111", "131111131111", "111111111133",  // 92-95
    "31311313", "113131111111", "3331111111", "1111311313",  // 96-99
    "311131111111", "11331313", "13131313", "11111131111111",  // 100-103
    "3133111111", "1131111313", "33111313", "111133111111",  // 104-107
    "3111111313", "111313111111", "131113111111", "111111111313",  // 108-111
    "313111111111", "1131131113", "33131113", "11113111111111",  // 112-115
    "3111131113", "113311111111", "131311111111", "111111131113",  // 116-119
    "3113111113", "11311111111111", "331111111111", "111113111113",  // 120-123
    "31111111111111", "111311111113", "131111111113", "1111111111111111",  // 124-127
};
// The check character indexes this table as well. Since 127 - (sum mod 127) runs from 1 to 127,
// every entry from 1 up is reachable.
static_assert(std::size(telepen_patterns) == 128);

constexpr int START_CODE = 95;  // "_"
constexpr int STOP_CODE = 122;  // "z"
constexpr int MODULO = 127;
constexpr int HIGHEST_CODE = 127;
constexpr std::size_t MAX_LENGTH = 30;
constexpr std::size_t NUMERIC_MAX_LENGTH = 60;
// Pair "00" becomes code 27 and "99" becomes 126, so every pair code stays within the table.
constexpr int NUMERIC_PAIR_OFFSET = 27;

// Start, the codes (each 1 to 127), the check character 127 - (sum mod 127)
// and stop, as the next row.
int write_telepen_row(BarcodeSymbol& symbol, const unsigned char* codes, std::size_t count) {
  Pattern pattern;
  concat_text(pattern, telepen_patterns[START_CODE]);
  int sum = 0;
  for (std::size_t i = 0; i < count; ++i) {
    concat_text(pattern, telepen_patterns[codes[i]]);
    sum += codes[i];
  }
  // Codes summing to 254 give 254 mod 127 = 0, so the check is code 127. A sum of 128 gives code
  // 126. The check index is therefore never 0 and never past 127.
  concat_text(pattern, telepen_patterns[MODULO - sum % MODULO]);
  concat_text(pattern, telepen_patterns[STOP_CODE]);
  return pattern_to_row(symbol, pattern);
}

// Code 0 cannot reach here because the scan stops at the terminator. Only bytes above 127 need
// refusing.
bool has_byte_above_127(const char* data) {
  for (; *data; ++data)
    if (static_cast<unsigned char>(*data) > HIGHEST_CODE) return true;
  return false;
}

}  // namespace

int encode_telepen(BarcodeSymbol& symbol, char* data) {
  std::size_t length = std::strlen(data);
  if (length > MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=30)");
  // Each byte that passes is 1 to 127, which is a valid pattern index. The bytes are used as codes
  // directly.
  if (has_byte_above_127(data))
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in input data");
  return write_telepen_row(symbol, reinterpret_cast<const unsigned char*>(data), length);
}

int encode_telepen_numeric(BarcodeSymbol& symbol, char* data) {
  std::size_t length = std::strlen(data);
  if (length > NUMERIC_MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=60)");
  if (check_charset("0123456789", data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  char digits[DATA_TEXT_SIZE] = {};
  // An odd count gets a leading zero so the digits split into whole pairs. For example, "123"
  // becomes "0123", whose pairs 01 and 23 give codes 28 and 50.
  if (length % 2 == 1) concat_text(digits, sizeof digits, "0");
  concat_text(digits, sizeof digits, data);
  // At most 60 digits remain after padding (59 plus the added zero), so there are at most 30 pair
  // codes.
  unsigned char codes[NUMERIC_MAX_LENGTH / 2];
  std::size_t count = 0;
  // The loop steps two digits at a time. This relies on the even length produced above; an odd
  // count would read past the last pair.
  for (const char* pair = digits; *pair; pair += 2)
    codes[count++] = static_cast<unsigned char>(10 * char_value(pair[0]) + char_value(pair[1]) + NUMERIC_PAIR_OFFSET);

  int result = write_telepen_row(symbol, codes, count);
  if (is_error(result)) return result;
  // Only after a successful row, the data text becomes the padded digits, the added leading zero
  // included.
  std::memcpy(symbol.data_text, digits, sizeof digits);
  return result;
}
