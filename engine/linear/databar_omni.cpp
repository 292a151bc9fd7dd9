// DataBar Omnidirectional (symbology 29) and its Truncated (78), Stacked
// (79) and Stacked Omnidirectional (80) forms: four characters and two
// finders, in one row or in two.

#include <array>
#include <vector>

#include "engine/linear/databar_encoders.h"
#include "engine/linear/databar_rows.h"
#include "engine/linear/databar_tables.h"
#include "engine/linear/databar_widths.h"

namespace {

// The GTIN value splits into a left and a right pair of characters, each
// pair into an outside and an inside character.
constexpr int INSIDE_VALUES = databar_value_count(DATABAR_INSIDE);
constexpr std::int64_t PAIR_MODULUS = std::int64_t{databar_value_count(DATABAR_OUTSIDE)} * INSIDE_VALUES;
static_assert(INSIDE_VALUES == 1597 && PAIR_MODULUS == 4537077);

constexpr int CHARACTERS = 4;
constexpr int ELEMENTS_PER_CHARACTER = 8;
// Check values 8 and 72 have no finder pair; the others map onto the 79
// pairs of 9 finders.
constexpr int SKIPPED_LOW_CHECK = 8;
constexpr int SKIPPED_HIGH_CHECK = 72;
constexpr int FINDERS = 9;

const std::vector<int> GUARD = {1, 1};

constexpr int OMNI_HEIGHT = 33;
constexpr int TRUNCATED_HEIGHT = 13;
constexpr int STACKED_UPPER_HEIGHT = 5;
constexpr int STACKED_LOWER_HEIGHT = 7;
constexpr int STACKED_OMNI_ROW_HEIGHT = 33;

// The four characters in natural element order: 1 left outside, 2 left
// inside, 3 right outside, 4 right inside.
using Characters = std::array<std::vector<int>, CHARACTERS>;

Characters characters_of(std::int64_t gtin_value) {
  std::int64_t left = gtin_value / PAIR_MODULUS;
  std::int64_t right = gtin_value % PAIR_MODULUS;
  return {databar_character_widths(static_cast<int>(left / INSIDE_VALUES), DATABAR_OUTSIDE),
          databar_character_widths(static_cast<int>(left % INSIDE_VALUES), DATABAR_INSIDE),
          databar_character_widths(static_cast<int>(right / INSIDE_VALUES), DATABAR_OUTSIDE),
          databar_character_widths(static_cast<int>(right % INSIDE_VALUES), DATABAR_INSIDE)};
}

// The weighted sum mod 79, past the two values without a finder pair.
int check_value(const Characters& characters) {
  int sum = 0;
  for (int c = 0; c < CHARACTERS; ++c)
    for (int e = 0; e < ELEMENTS_PER_CHARACTER; ++e)
      sum += characters[c][e] * databar_check_weight(ELEMENTS_PER_CHARACTER * c + e, DATABAR_OMNI_CHECK_MODULUS);
  int check = sum % DATABAR_OMNI_CHECK_MODULUS;
  if (check >= SKIPPED_LOW_CHECK) ++check;
  if (check >= SKIPPED_HIGH_CHECK) ++check;
  return check;
}

// The two halves of the row, each with its guard: left guard, character 1,
// left finder, character 2 reversed; character 4, right finder reversed,
// character 3 reversed, right guard.
struct Halves {
  std::vector<int> left;
  std::vector<int> right;
};

Halves halves_of(std::int64_t gtin_value) {
  Characters characters = characters_of(gtin_value);
  int check = check_value(characters);
  Halves halves{GUARD, {}};
  append_elements(halves.left, characters[0]);
  append_elements(halves.left, pattern_widths(databar_finders[check / FINDERS], false));
  append_elements(halves.left, characters[1], true);
  append_elements(halves.right, characters[3]);
  append_elements(halves.right, pattern_widths(databar_finders[check % FINDERS], true));
  append_elements(halves.right, characters[2], true);
  append_elements(halves.right, GUARD);
  return halves;
}

// The columns of the finder of each stacked row, after the guard and the
// character before it: an outside one above, an inside one below.
constexpr ColumnSpan UPPER_FINDER = {2 + DATABAR_OUTSIDE.modules, DATABAR_FINDER_MODULES};
constexpr ColumnSpan LOWER_FINDER = {2 + DATABAR_INSIDE.modules, DATABAR_FINDER_MODULES};

}  // namespace

DataBarSymbol encode_databar_omni(DataBarKind kind, std::int64_t gtin_value) {
  Halves halves = halves_of(gtin_value);
  DataBarSymbol symbol;
  ModuleGrid& grid = symbol.grid;
  if (kind == DataBarKind::OMNI || kind == DataBarKind::TRUNCATED) {
    std::vector<int> row = halves.left;
    append_elements(row, halves.right);
    grid.add_row(databar_modules(row, false), kind == DataBarKind::OMNI ? OMNI_HEIGHT : TRUNCATED_HEIGHT);
    return symbol;
  }
  // Each stacked row takes a guard of its own; the lower row keeps the
  // colours its elements have in the one-row form, so it begins dark.
  append_elements(halves.left, GUARD);
  halves.right.insert(halves.right.begin(), GUARD.begin(), GUARD.end());
  std::string upper = databar_modules(halves.left, false);
  std::string lower = databar_modules(halves.right, true);
  if (kind == DataBarKind::STACKED) {
    grid.add_row(upper, STACKED_UPPER_HEIGHT);
    grid.add_row(databar_stacked_separator(upper, lower));
    grid.add_row(lower, STACKED_LOWER_HEIGHT);
    return symbol;
  }
  grid.add_row(upper, STACKED_OMNI_ROW_HEIGHT);
  grid.add_row(databar_finder_separator(upper, {UPPER_FINDER}));
  grid.add_row(databar_alternating_separator(static_cast<int>(upper.size())));
  grid.add_row(databar_finder_separator(lower, {LOWER_FINDER}));
  grid.add_row(lower, STACKED_OMNI_ROW_HEIGHT);
  return symbol;
}
