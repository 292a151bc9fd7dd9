// DataBar Limited (symbology 30): a left and a right character of 14
// elements around a check character, one row.

#include <vector>

#include "engine/linear/databar_encoders.h"
#include "engine/linear/databar_rows.h"
#include "engine/linear/databar_tables.h"
#include "engine/linear/databar_widths.h"

namespace {

constexpr std::int64_t CHARACTER_VALUES = databar_value_count(DATABAR_LIMITED);
static_assert(CHARACTER_VALUES == 2013571);

constexpr int ELEMENTS_PER_CHARACTER = 14;

const std::vector<int> LEFT_GUARD = {1, 1};
// A space and a bar, then five light modules that end the symbol.
const std::vector<int> RIGHT_GUARD = {1, 1, 5};

constexpr int HEIGHT = 10;

// The weighted sum of both characters' elements, in printed order, mod 89.
int check_value(const std::vector<int>& left, const std::vector<int>& right) {
  int sum = 0;
  for (int e = 0; e < ELEMENTS_PER_CHARACTER; ++e) {
    sum += left[e] * databar_check_weight(e, DATABAR_LIMITED_CHECK_MODULUS);
    sum += right[e] * databar_check_weight(ELEMENTS_PER_CHARACTER + e, DATABAR_LIMITED_CHECK_MODULUS);
  }
  return sum % DATABAR_LIMITED_CHECK_MODULUS;
}

}  // namespace

DataBarSymbol encode_databar_limited(std::int64_t gtin_value) {
  std::vector<int> left = databar_character_widths(static_cast<int>(gtin_value / CHARACTER_VALUES), DATABAR_LIMITED);
  std::vector<int> right = databar_character_widths(static_cast<int>(gtin_value % CHARACTER_VALUES), DATABAR_LIMITED);
  std::vector<int> elements = LEFT_GUARD;
  append_elements(elements, left);
  append_elements(elements, pattern_widths(databar_limited_check_characters[check_value(left, right)]));
  append_elements(elements, right);
  append_elements(elements, RIGHT_GUARD);
  DataBarSymbol symbol;
  symbol.grid.add_row(databar_modules(elements, false), HEIGHT);
  return symbol;
}
