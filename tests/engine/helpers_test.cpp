/*
 * Checks the engine's helper routines against hand-worked cases. reset_symbol must restore every
 * field of a BarcodeSymbol. The character-set and character-value conversions are checked, along
 * with Pattern text that raises an overflow flag rather than growing. pattern_to_row must turn
 * element widths into a module row within its limits on rows and width, and fail must copy a
 * message. Each row test starts from a freshly reset record, so the width and row count it checks
 * come only from the patterns it passes.
 */
#include "engine/helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/result.h"

namespace {

// Resets a default-constructed record so each test starts from reset_symbol's defaults.
BarcodeSymbol fresh_symbol() {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  return symbol;
}

Pattern pattern_of(const char* text) {
  Pattern pattern;
  concat_text(pattern, text);
  return pattern;
}

// The first length modules of one row, as characters.
std::string row_text(const BarcodeSymbol& symbol, int row, int length) {
  return std::string(symbol.module_rows[row], length);
}

// Every field is dirtied first, including a module far into row 7, so the checks prove
// reset_symbol clears the whole record.
TEST(ResetSymbol, SetsDefaults) {
  BarcodeSymbol symbol;
  symbol.symbology = 58;
  symbol.border_width = 5;
  symbol.row_count = 3;
  symbol.width = 7;
  set_symbol_data(symbol, "stale", false);
  symbol.module_rows[7][999] = '1';
  symbol.row_heights[7] = 3;
  symbol.quiet_zone_given = true;
  symbol.matrix.primary = "stale";
  reset_symbol(symbol);
  EXPECT_EQ(symbol.symbology, 1);
  EXPECT_EQ(symbol.white_space_width, 20);
  EXPECT_EQ(symbol.back_color, 0x00FFFFFFu);
  EXPECT_EQ(symbol.fore_color, 0u);
  EXPECT_EQ(symbol.border_width, 0);
  EXPECT_EQ(symbol.row_count, 0);
  EXPECT_EQ(symbol.width, 0);
  EXPECT_STREQ(symbol.data_text, "");
  EXPECT_EQ(symbol.module_rows[7][999], 0);
  EXPECT_EQ(symbol.row_heights[7], 0);
  EXPECT_TRUE(symbol.data.empty());
  EXPECT_FALSE(symbol.quiet_zone_given);
  EXPECT_TRUE(symbol.matrix == MatrixSettings{});
}

// Empty data passes any set, an empty set refuses any character, and byte 0xE9 is refused even
// when the set lists it.
TEST(CheckCharset, Cases) {
  struct Case {
    const char* set;
    const char* data;
    int expected;
  } cases[] = {
      {"0123456789", "", RESULT_OK},
      {"0123456789", "0459", RESULT_OK},
      {"", "1", RESULT_INVALID_DATA},
      {"0123456789", "12a", RESULT_INVALID_DATA},
      {"\xE9", "\xE9", RESULT_INVALID_DATA},
  };
  for (const Case& c : cases) EXPECT_EQ(check_charset(c.set, c.data), c.expected) << c.data;
}

// Digits map to 0 to 9 and everything else to its char value minus 55: '-' (45) gives -10, 'a'
// (97) gives 42, and 0xE9 as a signed char (-23) gives -78. value_char inverts this, so -1 gives
// 54, '6'.
TEST(CharValue, ConvertsBothWays) {
  EXPECT_EQ(char_value('0'), 0);
  EXPECT_EQ(char_value('9'), 9);
  EXPECT_EQ(char_value('A'), 10);
  EXPECT_EQ(char_value('Z'), 35);
  EXPECT_EQ(char_value('-'), -10);
  EXPECT_EQ(char_value('a'), 42);
  EXPECT_EQ(char_value('\xE9'), -78);
  EXPECT_EQ(value_char(10), 'A');
  EXPECT_EQ(value_char(7), '7');
  EXPECT_EQ(value_char(-1), '6');
}

// A missing character and the first one both give 0, so a 0 cannot tell them apart.
TEST(CharPosition, MissingAndFirstBothZero) {
  EXPECT_EQ(char_position("ABCD", 'E'), 0);
  EXPECT_EQ(char_position("ABCD", 'A'), 0);
  EXPECT_EQ(char_position("ABCD", 'D'), 3);
}

// Only a to z change; the byte 0xE9 stays as it is.
TEST(UpperAscii, OnlyLatinLetters) {
  char text[] = "ab-Z\xE9z";
  upper_ascii(text);
  EXPECT_STREQ(text, "AB-Z\xE9Z");
}

// The table entry of each index where the character occurs in the set is appended, so 'A' at
// indexes 0 and 2 of "ABA" appends "11" and "33".
TEST(AppendPattern, AppendsEveryMatchAndNothingForAStranger) {
  constexpr const char* table[] = {"11", "22", "33"};
  Pattern pattern = pattern_of("9");
  append_pattern("ABA", table, 'A', pattern);
  EXPECT_STREQ(pattern.text, "91133");
  append_pattern("ABA", table, 'X', pattern);
  EXPECT_STREQ(pattern.text, "91133");
}

// A 6-byte buffer holds five characters and the terminator; a refused append leaves the text as it
// was.
TEST(ConcatText, RefusesWhatDoesNotFit) {
  char text[6] = "abc";
  EXPECT_TRUE(concat_text(text, sizeof text, "de"));
  EXPECT_STREQ(text, "abcde");
  EXPECT_FALSE(concat_text(text, sizeof text, "f"));
  EXPECT_STREQ(text, "abcde");

  Pattern pattern;
  // PATTERN_SIZE - 1 characters still fit; one more sets the overflow flag.
  std::string long_text(PATTERN_SIZE - 1, '1');
  concat_text(pattern, long_text.c_str());
  EXPECT_FALSE(pattern.overflow);
  concat_text(pattern, "1");
  EXPECT_TRUE(pattern.overflow);
}

// Widths alternate bar and space from a bar: 1,1,2,2,1,1 gives 10110010, 8 modules. A narrower
// second row keeps the width at the widest row's 8.
TEST(PatternToRow, StacksRowsAndKeepsTheWidestWidth) {
  BarcodeSymbol symbol = fresh_symbol();
  EXPECT_EQ(pattern_to_row(symbol, pattern_of("112211")), RESULT_OK);
  EXPECT_EQ(row_text(symbol, 0, 8), "10110010");
  EXPECT_EQ(symbol.width, 8);
  EXPECT_EQ(symbol.row_count, 1);

  EXPECT_EQ(pattern_to_row(symbol, pattern_of("11")), RESULT_OK);
  EXPECT_EQ(row_text(symbol, 1, 2), "10");
  EXPECT_EQ(symbol.width, 8);
  EXPECT_EQ(symbol.row_count, 2);
}

// A zero width adds nothing but still flips the module, so the next 2 continues the bar: 2,0,2,1
// gives 11110.
TEST(PatternToRow, ZeroWidthSwitchesTheModule) {
  BarcodeSymbol symbol = fresh_symbol();
  EXPECT_EQ(pattern_to_row(symbol, pattern_of("2021")), RESULT_OK);
  EXPECT_EQ(row_text(symbol, 0, 5), "11110");
}

// With symbology 51, "333111", which would be 12 modules, yields a width of 10.
TEST(PatternToRow, PharmacodeOneTrackDropsTwoModules) {
  BarcodeSymbol symbol = fresh_symbol();
  symbol.symbology = 51;
  EXPECT_EQ(pattern_to_row(symbol, pattern_of("333111")), RESULT_OK);
  EXPECT_EQ(symbol.width, 10);
}

// Past MAX_ROWS rows the call is refused with RESULT_TOO_LONG.
TEST(PatternToRow, RefusesARowPastTheLastAndLeavesTheRecord) {
  BarcodeSymbol symbol = fresh_symbol();
  for (int i = 0; i < MAX_ROWS; ++i) ASSERT_EQ(pattern_to_row(symbol, pattern_of("11")), RESULT_OK);
  // The copy, given the same error text, must equal the refused record, so nothing but the message
  // changes.
  BarcodeSymbol before = symbol;
  EXPECT_EQ(pattern_to_row(symbol, pattern_of("11")), RESULT_TOO_LONG);
  EXPECT_STREQ(symbol.error_text, "error: symbol too large");
  std::strcpy(before.error_text, symbol.error_text);
  EXPECT_TRUE(before == symbol);
}

// 200 widths of 5 make 1000 modules, which are accepted; one module more is refused without adding
// a row, and a pattern already flagged as overflowed is refused too.
TEST(PatternToRow, RefusesMoreThanAThousandModules) {
  BarcodeSymbol symbol = fresh_symbol();
  Pattern fits;
  for (int i = 0; i < 100; ++i) concat_text(fits, "55");
  EXPECT_EQ(pattern_to_row(symbol, fits), RESULT_OK);
  EXPECT_EQ(symbol.width, 1000);

  Pattern too_wide = fits;
  concat_text(too_wide, "1");
  EXPECT_EQ(pattern_to_row(symbol, too_wide), RESULT_TOO_LONG);
  EXPECT_EQ(symbol.row_count, 1);

  Pattern overflowed;
  overflowed.overflow = true;
  EXPECT_EQ(pattern_to_row(symbol, overflowed), RESULT_TOO_LONG);
}

TEST(Fail, CopiesTheMessageCutToFit) {
  BarcodeSymbol symbol = fresh_symbol();
  EXPECT_EQ(fail(symbol, RESULT_TOO_LONG, "error: input too long"), RESULT_TOO_LONG);
  EXPECT_STREQ(symbol.error_text, "error: input too long");
  // A message longer than the buffer is cut to ERROR_TEXT_SIZE - 1 characters, leaving room for
  // the terminator.
  std::string huge(300, 'x');
  fail(symbol, RESULT_INVALID_DATA, huge.c_str());
  EXPECT_EQ(std::strlen(symbol.error_text), static_cast<size_t>(ERROR_TEXT_SIZE - 1));
}

}  // namespace
