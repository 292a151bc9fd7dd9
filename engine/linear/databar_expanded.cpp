// DataBar Expanded (symbology 31) and Expanded Stacked (81): 12-bit data
// characters after a check character, a finder between each pair of
// characters, in one row or in rows of a number of segments.

#include <algorithm>
#include <vector>

#include "engine/linear/databar_encoders.h"
#include "engine/linear/databar_expanded_encodation.h"
#include "engine/linear/databar_general_purpose.h"
#include "engine/linear/databar_rows.h"
#include "engine/linear/databar_tables.h"
#include "engine/linear/databar_widths.h"

namespace {

// 22 symbol characters: 21 data characters and the check character.
constexpr int MAX_SYMBOL_CHARACTERS = 22;
constexpr int ELEMENTS_PER_CHARACTER = 8;
// The check value counts the symbol characters beyond four in steps of 211.
constexpr int CHECK_BASE_CHARACTERS = 4;
constexpr int ROW_HEIGHT = 34;
const std::vector<int> GUARD = {1, 1};

std::vector<int> data_values(const std::string& bits) {
  std::vector<int> values;
  for (std::size_t i = 0; i < bits.size(); i += DATABAR_EXPANDED_CHARACTER_BITS) {
    int value = 0;
    for (std::size_t b = i; b < i + DATABAR_EXPANDED_CHARACTER_BITS; ++b) value = 2 * value + (bits[b] - '0');
    values.push_back(value);
  }
  return values;
}

// The finders of a symbol of that many symbol characters.
std::string_view finder_sequence(int symbol_characters) {
  return databar_expanded_sequences[(symbol_characters + 1) / 2 - 2];
}

// The check weight slot of the symbol character at position (from 0, the
// check character): 4 per finder letter, 2 for an X2 finder, 1 right of it.
int weight_slot(std::string_view sequence, int position) {
  char finder = sequence[position / 2];
  bool second = finder >= 'a';
  int letter = (second ? finder - 'a' : finder - 'A');
  return 4 * letter + 2 * (second ? 1 : 0) + position % 2;
}

int check_value(const std::vector<std::vector<int>>& characters, std::string_view sequence) {
  int sum = 0;
  for (int position = 1; position < static_cast<int>(characters.size()); ++position) {
    int first_weight = ELEMENTS_PER_CHARACTER * (weight_slot(sequence, position) - 1);
    for (int e = 0; e < ELEMENTS_PER_CHARACTER; ++e)
      sum += characters[position][e] * databar_expanded_check_weights[first_weight + e];
  }
  int extra_characters = static_cast<int>(characters.size()) - CHECK_BASE_CHARACTERS;
  return DATABAR_EXPANDED_CHECK_MODULUS * extra_characters + sum % DATABAR_EXPANDED_CHECK_MODULUS;
}

// The symbol characters in natural element order, the check character
// first.
std::vector<std::vector<int>> symbol_characters(const std::vector<int>& values) {
  std::vector<std::vector<int>> characters(1);
  for (int value : values) characters.push_back(databar_character_widths(value, DATABAR_EXPANDED));
  characters[0] = databar_character_widths(
      check_value(characters, finder_sequence(static_cast<int>(characters.size()))), DATABAR_EXPANDED);
  return characters;
}

std::vector<int> finder_widths(char finder) {
  bool second = finder >= 'a';
  return pattern_widths(databar_expanded_finders[second ? finder - 'a' : finder - 'A'], second);
}

// One data row as in the one-row symbol: its modules and the columns of its
// finders; how it is printed: mirrored, or after light modules.
struct DataRow {
  std::string modules;
  std::vector<ColumnSpan> finders;
  bool mirrored = false;
  int indent = 0;
};

// The row of the symbol characters from first to last (not included) as in
// the one-row symbol: a guard, each character left of its finder in natural
// order, the finder, the character right of it reversed, a guard. The
// elements keep the colours they have in the one-row symbol, so a row that
// begins with an odd-numbered finder pair begins dark.
DataRow row_of(const std::vector<std::vector<int>>& characters, int first, int last) {
  std::string_view sequence = finder_sequence(static_cast<int>(characters.size()));
  std::vector<int> elements = GUARD;
  DataRow row;
  int column = 2;
  for (int position = first; position < last; ++position) {
    std::vector<int> widths;
    append_elements(widths, characters[position], position % 2 == 1);
    if (position % 2 == 0) {
      append_elements(widths, finder_widths(sequence[position / 2]));
      row.finders.push_back({column + DATABAR_EXPANDED.modules, DATABAR_FINDER_MODULES});
    }
    append_elements(elements, widths);
    for (int width : widths) column += width;
  }
  append_elements(elements, GUARD);
  bool odd_pair = (first / 2) % 2 == 1;
  row.modules = databar_modules(elements, odd_pair);
  return row;
}

// The modules of a row, or of the separator made for it, as printed.
std::string as_printed(const DataRow& row, std::string modules) {
  if (row.mirrored) std::reverse(modules.begin(), modules.end());
  return std::string(static_cast<std::size_t>(row.indent), '0') + modules;
}

// The rows of `segments` symbol characters each. Rows are read alternately
// left to right and right to left: with an even number of finder pairs per
// row, every second row is printed mirrored, except a last row with an odd
// number of finders, which is printed left to right one module further
// right.
std::vector<DataRow> data_rows(const std::vector<std::vector<int>>& characters, int segments) {
  auto count = static_cast<int>(characters.size());
  bool even_pairs_per_row = (segments / 2) % 2 == 0;
  std::vector<DataRow> rows;
  for (int first = 0; first < count; first += segments) {
    int last = std::min(count, first + segments);
    DataRow row = row_of(characters, first, last);
    bool second_row = (first / segments) % 2 == 1;
    bool odd_finders_in_last_row = last == count && row.finders.size() % 2 == 1;
    if (even_pairs_per_row && second_row) {
      if (odd_finders_in_last_row)
        row.indent = 1;
      else
        row.mirrored = true;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Empty when the general-purpose field has a code for every character of
// the data.
std::string check_codes(const Gs1ElementString& element_string) {
  for (const auto& [ai, data] : element_string.elements)
    for (char c : data)
      if (!databar_general_purpose_has_code(c))
        return "error: AI (" + ai + ") data has '" + c + "', which DataBar Expanded cannot encode";
  return "";
}

}  // namespace

std::string encode_databar_expanded(DataBarKind kind, const Gs1ElementString& element_string, int segments,
                                    DataBarSymbol& out) {
  std::string error = check_codes(element_string);
  if (!error.empty()) return error;
  if (kind == DataBarKind::EXPANDED) segments = MAX_SYMBOL_CHARACTERS;
  std::string bits = databar_expanded_bits(element_string, segments);
  int data_characters = static_cast<int>(bits.size()) / DATABAR_EXPANDED_CHARACTER_BITS;
  if (data_characters > MAX_SYMBOL_CHARACTERS - 1)
    return "error: DataBar Expanded holds at most " + std::to_string(MAX_SYMBOL_CHARACTERS - 1) +
           " data characters; this element string needs " + std::to_string(data_characters);
  std::vector<DataRow> rows = data_rows(symbol_characters(data_values(bits)), segments);
  DataBarSymbol symbol;
  ModuleGrid& grid = symbol.grid;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) {
      grid.add_row(as_printed(rows[r - 1], databar_finder_separator(rows[r - 1].modules, rows[r - 1].finders)));
      grid.add_row(databar_alternating_separator(static_cast<int>(rows[r - 1].modules.size())));
      grid.add_row(as_printed(rows[r], databar_finder_separator(rows[r].modules, rows[r].finders)));
    }
    grid.add_row(as_printed(rows[r], rows[r].modules), ROW_HEIGHT);
  }
  // A shorter last row and its separator end in light modules.
  for (std::string& row : grid.rows) row.resize(static_cast<std::size_t>(grid.width), '0');
  symbol.shown = element_string.shown;
  out = std::move(symbol);
  return "";
}
