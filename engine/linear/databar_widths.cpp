/*
 * Finds a DataBar character's element widths from its value. databar_character_widths picks the
 * group that holds the value and splits its offset into odd-set and even-set numbers.
 * databar_set_widths then turns each number into widths by counting how many sets begin with each
 * candidate width.
 */
#include "engine/linear/databar_widths.h"

namespace {

// n choose r; 1 when r is 0.
int combinations(int n, int r) {
  long long count = 1;
  // After each step the count is C(n - r + i, i), so the division is exact: C(5, 2) runs 4, then 4
  // * 5 / 2 = 10.
  for (int i = 1; i <= r; ++i) count = count * (n - r + i) / i;
  return static_cast<int>(count);
}

// Sets of `elements` widths summing to modules that follow a first element
// of the given width (the widths so far included no narrow one unless
// narrow_seen), as the width method counts them.
int sets_after(int width, int modules, int elements, int widest, bool needs_narrow, bool narrow_seen) {
  int rest = modules - width;
  int later = elements - 1;
  int count = combinations(rest - 1, later - 1);
  // The later widths summing to rest form C(rest - 1, later - 1) sets; those with no one-module
  // width are removed while one is still required.
  if (needs_narrow && !narrow_seen && rest - later >= later) count -= combinations(rest - later - 1, later - 1);
  if (later > 1) {
    int too_wide = 0;
    for (int largest = rest - (later - 1); largest > widest; --largest)
      too_wide += combinations(rest - largest - 1, later - 2);
    count -= too_wide * later;
  } else if (rest > widest) {
    --count;
  }
  return count;
}

}  // namespace

std::vector<int> databar_set_widths(int value, int modules, int elements, int widest, bool needs_narrow) {
  std::vector<int> widths;
  bool narrow_seen = false;
  for (; elements > 1; --elements) {
    int width = 1;
    // The bound leaves at least one module for each later element. For 4 modules, 2 elements and
    // widest 3, values 0, 1 and 2 give {1,3}, {2,2} and {3,1}.
    for (; width + elements - 1 < modules; ++width) {
      int count = sets_after(width, modules, elements, widest, needs_narrow, narrow_seen || width == 1);
      if (value < count) break;
      value -= count;
    }
    narrow_seen = narrow_seen || width == 1;
    widths.push_back(width);
    modules -= width;
  }
  widths.push_back(modules);
  return widths;
}

std::vector<int> databar_character_widths(int value, const DataBarCharacterKind& kind) {
  const DataBarGroup* group = &kind.groups.front();
  for (const DataBarGroup& candidate : kind.groups)
    if (value >= candidate.first_value) group = &candidate;
  // Groups ascend, so the last group whose first_value is at most value wins. Outside value 1000
  // gives group 961 and number 39, so odd is 39 / 34 = 1 and even is 39 % 34 = 5.
  int number = value - group->first_value;
  int odd_number = kind.odd_number_is_quotient ? number / group->even_count : number % group->odd_count;
  int even_number = kind.odd_number_is_quotient ? number % group->even_count : number / group->odd_count;
  std::vector<int> odd = databar_set_widths(odd_number, group->odd_modules, kind.elements_per_set, group->odd_widest,
                                            kind.odd_needs_narrow);
  std::vector<int> even = databar_set_widths(even_number, group->even_modules, kind.elements_per_set,
                                             group->even_widest, kind.even_needs_narrow);
  std::vector<int> widths;
  for (int i = 0; i < kind.elements_per_set; ++i) {
    widths.push_back(odd[i]);
    widths.push_back(even[i]);
  }
  return widths;
}
