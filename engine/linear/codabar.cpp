/*
 * Encodes Codabar as one row. The data is limited in length, upper-cased, and checked against the
 * character set and for start and stop letters. Each character, start and stop included, then adds
 * its eight widths to a Pattern that pattern_to_row writes. The gap after the stop letter is
 * written too, as one space module counted in the width.
 */
#include "engine/linear/codabar.h"

#include <cstring>
#include <iterator>

#include "engine/helpers.h"
#include "engine/result.h"

namespace {

constexpr char codabar_charset[] = "0123456789-$:/.+ABCD";

// Seven elements, bar first (narrow 1, wide 2), then a one-module gap.
constexpr const char* codabar_patterns[] = {
    "11111221", "11112211", "11121121", "22111111", "11211211",  // 0-4
    "21111211", "12111121", "12112111", "12211111", "21121111",  // 5-9
    "11122111", "11221111", "21112121", "21211121", "21212111",  // - $ : / .
    "11212121", "11221211", "12121121", "11121221", "11122211",  // + A B C D
};
static_assert(std::size(codabar_patterns) == std::size(codabar_charset) - 1);

constexpr char START_STOP_LETTERS[] = "ABCD";
constexpr std::size_t MAX_LENGTH = 60;
constexpr char INVALID_MESSAGE[] = "error: invalid characters in data";

// The '\0' test is needed because strchr also finds the terminator of START_STOP_LETTERS.
bool is_start_stop_letter(char c) { return c != '\0' && std::strchr(START_STOP_LETTERS, c) != nullptr; }

}  // namespace

int encode_codabar(BarcodeSymbol& symbol, char* data) {
  std::size_t length = std::strlen(data);
  if (length > MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=60)");
  upper_ascii(data);
  if (check_charset(codabar_charset, data) != RESULT_OK) return fail(symbol, RESULT_INVALID_DATA, INVALID_MESSAGE);
  // Empty data passes check_charset, whose loop does not run, so it is caught here.
  if (length == 0 || !is_start_stop_letter(data[0]) || !is_start_stop_letter(data[length - 1]))
    return fail(symbol, RESULT_INVALID_INPUT, INVALID_MESSAGE);

  Pattern pattern;
  for (const char* c = data; *c; ++c) append_pattern(codabar_charset, codabar_patterns, *c, pattern);
  return pattern_to_row(symbol, pattern);
}
