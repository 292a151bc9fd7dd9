#include "engine/postal/korea_post.h"

#include <cstring>
#include <iterator>

#include "engine/check_digits.h"
#include "engine/helpers.h"
#include "engine/result.h"

namespace {

constexpr char DIGITS[] = "0123456789";

// Each digit is a cell of 24 modules with one-module bars at four of the
// offsets 0, 4, 8, 12, 16 and 20, always 20; a width of 0 skips a bar. The
// ten digits take the ten such combinations.
constexpr const char* korea_post_patterns[] = {
    "1313150613",  // 0: 0, 4, 8, 20
    "0813131313",  // 1: 8, 12, 16, 20
    "0417131313",  // 2: 4, 12, 16, 20
    "1506131313",  // 3: 0, 12, 16, 20
    "0413171313",  // 4: 4, 8, 16, 20
    "17171313",    // 5: 0, 8, 16, 20
    "1315061313",  // 6: 0, 4, 16, 20
    "0413131713",  // 7: 4, 8, 12, 20
    "13171713",    // 8: 0, 4, 12, 20
    "17131713",    // 9: 0, 8, 12, 20
};
static_assert(std::size(korea_post_patterns) == std::size(DIGITS) - 1);

constexpr std::size_t POSTAL_CODE_LENGTH = 6;

}  // namespace

int encode_korea_post(BarcodeSymbol& symbol, char* data) {
  if (std::strlen(data) != POSTAL_CODE_LENGTH)
    return fail(symbol, RESULT_TOO_LONG, "error: input wrong length(=6)");
  if (check_charset(DIGITS, data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  Pattern pattern;
  for (int i = POSTAL_CODE_LENGTH - 1; i >= 0; --i)
    append_pattern(DIGITS, korea_post_patterns, data[i], pattern);
  concat_text(pattern, korea_post_patterns[digit_sum_mod10(data, POSTAL_CODE_LENGTH)]);

  int result = pattern_to_row(symbol, pattern);
  if (is_error(result)) return result;
  data[0] = '\0';
  return RESULT_OK;
}
