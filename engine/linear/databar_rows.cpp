/*
 * Turns element width lists into module strings ('1' dark, '0' light) and builds the separator
 * rows of the stacked forms from those strings. Encoders gather widths with append_elements and
 * pattern_widths, convert them with databar_modules, then pass the resulting rows to a separator
 * builder, which reads only those strings.
 */
#include "engine/linear/databar_rows.h"

#include <algorithm>

namespace {

constexpr int LIGHT_END_MODULES = 4;

char complement(char module) { return module == '1' ? '0' : '1'; }

bool in_finder(int column, const std::vector<ColumnSpan>& finders) {
  for (const ColumnSpan& finder : finders)
    if (column >= finder.first && column < finder.first + finder.count) return true;
  return false;
}

}  // namespace

void append_elements(std::vector<int>& elements, const std::vector<int>& widths, bool reversed) {
  if (reversed)
    elements.insert(elements.end(), widths.rbegin(), widths.rend());
  else
    elements.insert(elements.end(), widths.begin(), widths.end());
}

std::vector<int> pattern_widths(std::string_view pattern, bool reversed) {
  std::vector<int> widths;
  for (char width : pattern) widths.push_back(width - '0');
  if (reversed) std::reverse(widths.begin(), widths.end());
  return widths;
}

std::string databar_modules(const std::vector<int>& widths, bool first_dark) {
  std::string modules;
  // Widths {1, 1, 5} with first_dark false give "0", "1", "00000", so the result is "0100000".
  char module = first_dark ? '1' : '0';
  for (int width : widths) {
    modules.append(static_cast<std::size_t>(width), module);
    module = complement(module);
  }
  return modules;
}

std::string databar_finder_separator(const std::string& row, const std::vector<ColumnSpan>& finders) {
  std::string separator(row.size(), '0');
  // Columns are visited left to right, so separator[i - 1] is already final when a finder column
  // is tested. The first four and the last four columns stay light.
  for (int i = LIGHT_END_MODULES; i + LIGHT_END_MODULES < static_cast<int>(row.size()); ++i) {
    separator[i] = complement(row[i]);
    if (in_finder(i, finders) && separator[i] == '1' && separator[i - 1] == '1') separator[i] = '0';
  }
  return separator;
}

std::string databar_alternating_separator(int width) {
  std::string separator(static_cast<std::size_t>(width), '0');
  // With width 12, only columns 5 and 7 turn dark: "000001010000".
  for (int i = LIGHT_END_MODULES + 1; i + LIGHT_END_MODULES < width; i += 2) separator[i] = '1';
  return separator;
}

std::string databar_stacked_separator(const std::string& upper, const std::string& lower) {
  auto width = static_cast<int>(upper.size());
  std::string separator(upper.size(), '0');
  for (int i = 1; i < width; ++i)
    separator[i] = upper[i] == lower[i] ? complement(upper[i]) : complement(separator[i - 1]);
  // The ends are cleared only after the pass, so the inner modules keep the values chained from
  // column 0.
  for (int i = 0; i < LIGHT_END_MODULES; ++i) separator[i] = separator[width - 1 - i] = '0';
  return separator;
}
