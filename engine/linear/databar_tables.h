// The tables of GS1 DataBar (ISO/IEC 24724) that no formula gives: the
// character groups of each character kind, the finder patterns, the finder
// sequences of DataBar Expanded and the DataBar Limited check characters.
// Widths are in modules. A character's elements in natural order are odd1,
// even1, odd2, even2, ...; whether the odd ones are bars or spaces follows
// from the character's place in the row.
#pragma once

#include <array>
#include <span>
#include <string_view>

// A group of character values: the values from first_value on are split
// into an odd-set number below odd_count and an even-set number below
// even_count, each numbering a set of widths by the (n,k) width method. The
// tables list first_value, the odd and even modules, the odd and even
// widest elements, then odd_count and even_count.
struct DataBarGroup {
  int first_value;
  int odd_modules;
  int even_modules;
  int odd_widest;
  int even_widest;
  int odd_count;
  int even_count;
};

// One kind of character: its groups and the rules of its width sets.
struct DataBarCharacterKind {
  std::span<const DataBarGroup> groups;
  int modules;
  int elements_per_set;
  bool odd_needs_narrow;   // every odd set has an element of one module
  bool even_needs_narrow;  // every even set has an element of one module
  // The odd-set number is (value - first_value) div even_count and the even
  // one the remainder; otherwise the even-set number is the quotient by
  // odd_count and the odd one the remainder.
  bool odd_number_is_quotient;
};

// DataBar Omnidirectional (and Truncated, Stacked, Stacked Omnidirectional):
// the outside characters 1 and 3, the inside characters 2 and 4.
inline constexpr DataBarGroup databar_outside_groups[] = {
    {0, 12, 4, 8, 1, 161, 1},    {161, 10, 6, 6, 3, 80, 10},  {961, 8, 8, 4, 5, 31, 34},
    {2015, 6, 10, 3, 6, 10, 70}, {2715, 4, 12, 1, 8, 1, 126},
};
inline constexpr DataBarGroup databar_inside_groups[] = {
    {0, 5, 10, 2, 7, 4, 84},
    {336, 7, 8, 4, 5, 20, 35},
    {1036, 9, 6, 6, 3, 48, 10},
    {1516, 11, 4, 8, 1, 81, 1},
};
inline constexpr DataBarCharacterKind DATABAR_OUTSIDE = {databar_outside_groups, 16, 4, false, true, true};
inline constexpr DataBarCharacterKind DATABAR_INSIDE = {databar_inside_groups, 15, 4, true, false, false};

inline constexpr DataBarGroup databar_limited_groups[] = {
    {0, 17, 9, 6, 3, 6538, 28},         {183064, 13, 13, 5, 4, 875, 728},   {820064, 9, 17, 3, 6, 28, 6454},
    {1000776, 15, 11, 5, 4, 2415, 203}, {1491021, 11, 15, 4, 5, 203, 2408}, {1979845, 19, 7, 8, 1, 17094, 1},
    {1996939, 7, 19, 1, 8, 1, 16632},
};
inline constexpr DataBarCharacterKind DATABAR_LIMITED = {databar_limited_groups, 26, 7, false, true, true};

inline constexpr DataBarGroup databar_expanded_groups[] = {
    {0, 12, 5, 7, 2, 87, 4},      {348, 10, 7, 5, 4, 52, 20},  {1388, 8, 9, 4, 5, 30, 52},
    {2948, 6, 11, 3, 6, 10, 104}, {3988, 4, 13, 1, 8, 1, 204},
};
inline constexpr DataBarCharacterKind DATABAR_EXPANDED = {databar_expanded_groups, 17, 4, true, false, true};

// The values a kind's groups cover, from 0.
constexpr int databar_value_count(const DataBarCharacterKind& kind) {
  const DataBarGroup& last = kind.groups.back();
  return last.first_value + last.odd_count * last.even_count;
}

constexpr bool groups_are_contiguous(const DataBarCharacterKind& kind) {
  int next = 0;
  for (const DataBarGroup& group : kind.groups) {
    if (group.first_value != next || group.odd_modules + group.even_modules != kind.modules) return false;
    next += group.odd_count * group.even_count;
  }
  return true;
}

static_assert(groups_are_contiguous(DATABAR_OUTSIDE) && databar_value_count(DATABAR_OUTSIDE) == 2841);
static_assert(groups_are_contiguous(DATABAR_INSIDE) && databar_value_count(DATABAR_INSIDE) == 1597);
static_assert(groups_are_contiguous(DATABAR_LIMITED) && databar_value_count(DATABAR_LIMITED) == 2013571);
static_assert(groups_are_contiguous(DATABAR_EXPANDED) && databar_value_count(DATABAR_EXPANDED) == 4192);

inline constexpr int DATABAR_FINDER_MODULES = 15;

// Five widths summing to 15, space first in the order listed; the value of
// an Omnidirectional finder is its index.
inline constexpr std::string_view databar_finders[] = {
    "38211", "35511", "33711", "31911", "27411", "25611", "23811", "15711", "13911",
};

// DataBar Expanded finders A to F. Finder X1 is printed with its widths as
// listed, X2 with them reversed.
inline constexpr std::string_view databar_expanded_finders[] = {
    "18411", "36411", "34611", "32811", "26511", "22911",
};

constexpr bool finders_are_15_modules(std::span<const std::string_view> finders) {
  for (std::string_view finder : finders) {
    int modules = 0;
    for (char width : finder) modules += width - '0';
    if (finder.size() != 5 || modules != DATABAR_FINDER_MODULES) return false;
  }
  return true;
}
static_assert(finders_are_15_modules(databar_finders) && std::size(databar_finders) == 9);
static_assert(finders_are_15_modules(databar_expanded_finders) && std::size(databar_expanded_finders) == 6);

// The finders of a DataBar Expanded symbol of 2k-1 or 2k symbol characters
// (the check character included), for k = 2 to 11, left to right: upper
// case X1, lower case X2.
inline constexpr std::string_view databar_expanded_sequences[] = {
    "Aa", "AbB", "AcBd", "AeBdC", "AeBdDf", "AeBdEfF", "AaBbCcDd", "AaBbCcDeE", "AaBbCcDeFf", "AaBbCdDeEfF",
};

constexpr bool sequences_grow_by_one_finder() {
  for (std::size_t k = 0; k < std::size(databar_expanded_sequences); ++k)
    if (databar_expanded_sequences[k].size() != k + 2 || databar_expanded_sequences[k][0] != 'A') return false;
  return true;
}
static_assert(sequences_grow_by_one_finder());

// The DataBar Limited check characters by check value: 14 widths, 18
// modules, in printed order.
inline constexpr std::string_view databar_limited_check_characters[] = {
    "11111111113311", "11111111123211", "11111111133111", "11111112113211", "11111112123111", "11111113113111",
    "11111211113211", "11111211123111", "11111212113111", "11111311113111", "11121111113211", "11121111123111",
    "11121112113111", "11121211113111", "11131111113111", "12111111113211", "12111111123111", "12111112113111",
    "12111211113111", "12121111113111", "13111111113111", "11111111212311", "11111111222211", "11111111232111",
    "11111112212211", "11111112222111", "11111113212111", "11111211212211", "11111211222111", "11111212212111",
    "11111311212111", "11121111212211", "11121111222111", "11121112212111", "11121211212111", "11131111212111",
    "12111111212211", "12111111222111", "12111112212111", "12111211212111", "12121111212111", "13111111212111",
    "11111111311311", "11111111321211", "11111112311211", "11121111311211", "12111111311211", "11111121112311",
    "11111121122211", "11111121132111", "11111122112211", "11121121112211", "11121121122111", "11121122112111",
    "11121221112111", "11131121112111", "12111121112211", "12111121122111", "12121121112111", "11112111112311",
    "11112111122211", "11112111132111", "11112112112211", "11112112122111", "11112211112211", "12112111112211",
    "12112111122111", "12112112112111", "12112211112111", "12122111112111", "13112111112111", "11211111112311",
    "11211111122211", "11211111132111", "11211112112211", "11211112122111", "11211113112111", "11211211112211",
    "11211211122111", "11221111112211", "21111111122211", "21111111132111", "21111112112211", "21111112122111",
    "21111113112111", "21111211122111", "21111212112111", "21121111122111", "21111111221211",
};
inline constexpr int DATABAR_LIMITED_CHECK_VALUES = 89;

constexpr bool limited_check_characters_are_distinct_and_18_modules() {
  for (std::size_t i = 0; i < std::size(databar_limited_check_characters); ++i) {
    std::string_view character = databar_limited_check_characters[i];
    int modules = 0;
    for (char width : character) modules += width - '0';
    if (character.size() != 14 || modules != 18) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (databar_limited_check_characters[j] == character) return false;
  }
  return true;
}
static_assert(std::size(databar_limited_check_characters) == DATABAR_LIMITED_CHECK_VALUES);
static_assert(limited_check_characters_are_distinct_and_18_modules());

// The check weights are powers of 3: element k of the elements weighed, in
// natural order across the characters, weighs 3^k mod the check modulus.
constexpr int databar_check_weight(int k, int modulus) {
  int weight = 1;
  for (int i = 0; i < k; ++i) weight = weight * 3 % modulus;
  return weight;
}

inline constexpr int DATABAR_OMNI_CHECK_MODULUS = 79;
inline constexpr int DATABAR_LIMITED_CHECK_MODULUS = 89;
inline constexpr int DATABAR_EXPANDED_CHECK_MODULUS = 211;

// Spot values of the weight tables of ISO/IEC 24724: Omnidirectional
// character 4, Limited right character, Expanded slots B2L and F2R (slot s
// weighs from k = 8 (s - 1); A1L, the check character, weighs nothing).
static_assert(databar_check_weight(24, 79) == 64 && databar_check_weight(31, 79) == 59);
static_assert(databar_check_weight(14, 89) == 20 && databar_check_weight(27, 89) == 74);
static_assert(databar_check_weight(8 * 5, 211) == 185 && databar_check_weight(8 * 5 + 7, 211) == 108);
static_assert(databar_check_weight(8 * 22, 211) == 45 && databar_check_weight(8 * 22 + 7, 211) == 89);

// The weights of DataBar Expanded's element slots, k = 0 to 8 * 23 - 1 (its
// 23 weighed slots, the last F2R), looked up rather than raised each time.
inline constexpr int DATABAR_EXPANDED_WEIGHT_SLOTS = 23;
inline constexpr std::array<int, 8 * DATABAR_EXPANDED_WEIGHT_SLOTS> databar_expanded_check_weights = [] {
  std::array<int, 8 * DATABAR_EXPANDED_WEIGHT_SLOTS> weights{};
  for (int k = 0, weight = 1; k < static_cast<int>(weights.size()); ++k, weight = weight * 3 % DATABAR_EXPANDED_CHECK_MODULUS)
    weights[k] = weight;
  return weights;
}();
static_assert(databar_expanded_check_weights[8 * 5 + 7] == databar_check_weight(8 * 5 + 7, 211) &&
              databar_expanded_check_weights.back() == databar_check_weight(8 * 22 + 7, 211));
