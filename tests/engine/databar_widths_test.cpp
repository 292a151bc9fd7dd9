// The (n,k) width method over every character group, and DataBar Limited
// symbols checked against widths worked out here by counting the width sets
// exactly, with the check character recomputed.
#include "engine/linear/databar_widths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/linear/databar.h"

namespace {

const DataBarCharacterKind* const kinds[] = {&DATABAR_OUTSIDE, &DATABAR_INSIDE, &DATABAR_LIMITED, &DATABAR_EXPANDED};

// For each set of every group: values 0 to t-1 give t sets in increasing
// order (so distinct), each of the group's modules, none wider than the
// widest, with a one-module element where the kind needs one.
TEST(DataBarWidths, EveryGroupNumbersItsSetsInOrder) {
  for (const DataBarCharacterKind* kind : kinds) {
    for (const DataBarGroup& group : kind->groups) {
      for (bool odd : {true, false}) {
        int count = odd ? group.odd_count : group.even_count;
        int modules = odd ? group.odd_modules : group.even_modules;
        int widest = odd ? group.odd_widest : group.even_widest;
        bool needs_narrow = odd ? kind->odd_needs_narrow : kind->even_needs_narrow;
        std::vector<int> previous;
        for (int value = 0; value < count; ++value) {
          std::vector<int> widths = databar_set_widths(value, modules, kind->elements_per_set, widest, needs_narrow);
          int sum = 0;
          bool narrow = false;
          for (int width : widths) {
            sum += width;
            narrow = narrow || width == 1;
            ASSERT_GE(width, 1);
            ASSERT_LE(width, widest);
          }
          ASSERT_EQ(static_cast<int>(widths.size()), kind->elements_per_set);
          ASSERT_EQ(sum, modules) << group.first_value << " " << value;
          ASSERT_TRUE(narrow || !needs_narrow) << group.first_value << " " << value;
          ASSERT_LT(previous, widths) << group.first_value << " " << value;
          previous = widths;
        }
      }
    }
  }
}

TEST(DataBarWidths, CharactersInterleaveTheOddAndEvenSets) {
  // Expanded value 400: group 2 (from 348), 52 = odd set 2, even set 12.
  std::vector<int> odd = databar_set_widths(2, 10, 4, 5, true);
  std::vector<int> even = databar_set_widths(12, 7, 4, 4, false);
  std::vector<int> character = databar_character_widths(400, DATABAR_EXPANDED);
  ASSERT_EQ(character.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(character[2 * i], odd[i]);
    EXPECT_EQ(character[2 * i + 1], even[i]);
  }
}

// The Limited sets counted exactly: the sets of seven widths from 1 to the
// widest summing to the modules, with a narrow element where needed,
// numbered in increasing order. For the Limited groups these are as many as
// the groups' counts.
class ExactSets {
 public:
  std::vector<int> nth(int index, int modules, int widest, bool needs_narrow) {
    std::vector<int> widths;
    for (int left = ELEMENTS; left > 0; --left) {
      int width = 1;
      for (;; ++width) {
        int sets = count(modules - width, left - 1, widest, needs_narrow && width != 1);
        if (index < sets) break;
        index -= sets;
      }
      widths.push_back(width);
      needs_narrow = needs_narrow && width != 1;
      modules -= width;
    }
    return widths;
  }

 private:
  static constexpr int ELEMENTS = 7;

  int count(int modules, int elements, int widest, bool needs_narrow) {
    if (elements == 0) return modules == 0 && !needs_narrow ? 1 : 0;
    auto key = std::make_tuple(modules, elements, widest, needs_narrow);
    auto known = memo_.find(key);
    if (known != memo_.end()) return known->second;
    int sets = 0;
    for (int width = 1; width <= widest && width <= modules; ++width)
      sets += count(modules - width, elements - 1, widest, needs_narrow && width != 1);
    return memo_[key] = sets;
  }

  std::map<std::tuple<int, int, int, bool>, int> memo_;
};

TEST(DataBarLimited, WidthsAreTheWorkedValuesOfTheExactCount) {
  // Limited groups from ISO/IEC 24724: first value, odd and even modules,
  // widest, and the number of even sets.
  struct Group {
    std::int64_t first;
    int odd_modules, even_modules, odd_widest, even_widest, even_count;
  };
  const Group groups[] = {{0, 17, 9, 6, 3, 28},         {183064, 13, 13, 5, 4, 728},   {820064, 9, 17, 3, 6, 6454},
                          {1000776, 15, 11, 5, 4, 203}, {1491021, 11, 15, 4, 5, 2408}, {1979845, 19, 7, 8, 1, 1},
                          {1996939, 7, 19, 1, 8, 16632}};
  ExactSets exact;
  auto character = [&](std::int64_t value) {
    const Group* group = &groups[0];
    for (const Group& candidate : groups)
      if (value >= candidate.first) group = &candidate;
    std::int64_t number = value - group->first;
    std::vector<int> odd =
        exact.nth(static_cast<int>(number / group->even_count), group->odd_modules, group->odd_widest, false);
    std::vector<int> even =
        exact.nth(static_cast<int>(number % group->even_count), group->even_modules, group->even_widest, true);
    std::vector<int> widths;
    for (int i = 0; i < 7; ++i) widths.insert(widths.end(), {odd[i], even[i]});
    return widths;
  };
  for (const char* gtin :
       {"00000000000000", "01234567890128", "15012345678907", "19999999999991", "00950110153007", "10614141000415",
        "00012345000058", "17350056002030", "00000020000004", "00000019850009", "00000015000002", "10000020000001"}) {
    std::int64_t value = std::stoll(std::string(gtin).substr(0, 13));
    std::vector<int> left = character(value / 2013571);
    std::vector<int> right = character(value % 2013571);
    // The check weights are 3^k mod 89 over both characters' elements.
    int sum = 0, weight = 1;
    for (int width : left) sum += width * weight, weight = weight * 3 % 89;
    for (int width : right) sum += width * weight, weight = weight * 3 % 89;
    std::string widths = "11";
    for (int width : left) widths += std::to_string(width);
    widths += databar_limited_check_characters[sum % 89];
    for (int width : right) widths += std::to_string(width);
    widths += "115";
    std::string modules;
    char module = '0';
    for (char width : widths) {
      modules.append(width - '0', module);
      module = module == '1' ? '0' : '1';
    }
    DataBarSymbol symbol;
    ASSERT_EQ(encode_databar(DataBarKind::LIMITED, gtin, {}, symbol), "") << gtin;
    ASSERT_EQ(symbol.grid.rows.size(), 1u);
    EXPECT_EQ(symbol.grid.rows[0], modules) << gtin;
    EXPECT_EQ(symbol.grid.row_heights[0], 10);
    EXPECT_EQ(symbol.shown, std::string("(01)") + gtin);
  }
}

}  // namespace
