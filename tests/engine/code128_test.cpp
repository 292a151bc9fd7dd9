/*
 * Tests the Code 128 family by symbology number (20, 60, 16 and 75 here). code128_symbol_values
 * gives the start, data and check values, and plan_code128_positions with code128_length_estimate
 * gives the length pre-check. build_code_set_blocks and resolve_code_sets work on one shared block
 * list, and encode_code128 draws the values as one row of modules.
 */
#include "engine/linear/code128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/result.h"

namespace {

// A refused text gives an empty vector, which no accepted text can give, because even empty data
// yields the start and check values.
std::vector<int> values_of(int symbology, const std::string& text) {
  Code128Values values;
  if (!code128_symbol_values(symbology, text.c_str(), values)) return {};
  return {values.value, values.value + values.count};
}

BarcodeSymbol symbol_with(int symbology, const std::string& data) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  symbol.symbology = symbology;
  std::strcpy(symbol.data_text, data.c_str());
  return symbol;
}

// Start, data and check values of the symbols.
TEST(Code128Values, EdgeCases) {
  // The extended byte is kept in its own string so that the hex escape cannot run into the letters
  // after it; the adjacent literals below are split for the same reason.
  const std::string e9 = "\xE9";
  struct Case {
    const char* what;
    int symbology;
    std::string text;
    std::vector<int> values;
  } cases[] = {
      {"four digits use set C", 20, "1234", {105, 12, 34, 82}},
      {"two digits stay in set B", 20, "12", {104, 17, 18, 54}},
      {"three digits stay in set B", 20, "123", {104, 17, 18, 19, 8}},
      {"odd only set C block ends in set B", 20, "12345", {105, 12, 34, 100, 21, 54}},
      {"odd later set C block gives its first digit back", 20, "AB12345", {104, 33, 34, 17, 99, 23, 45, 7}},
      {"odd set C block after one letter", 20, "A12345", {104, 33, 17, 99, 23, 45, 64}},
      {"even set C block between letters", 20, "A123456B", {104, 33, 99, 12, 34, 56, 100, 34, 80}},
      {"subset B never uses set C", 60, "1234", {104, 17, 18, 19, 20, 88}},
      {"lower case in set B", 20, "abc", {104, 65, 66, 67, 90}},
      {"short digits before a control start in set A", 20, "12\x01", {103, 17, 18, 65, 42}},
      {"EAN-128 brackets are plain characters", 16, "(01)123", {104, 102, 8, 16, 17, 9, 17, 18, 19, 42}},
      {"empty data", 20, "", {104, 1}},
      {"empty EAN-128", 16, "", {104, 102, 0}},
      {"single extended character", 20, "a" + e9 + "b", {104, 65, 100, 73, 66, 28}},
      {"four extended characters are shifted", 20, "A\xC4\xC4\xC4\xC4" "B",
       {104, 33, 100, 36, 100, 36, 100, 36, 100, 36, 34, 45}},
      {"five extended characters are latched", 20, e9 + e9 + e9 + e9 + e9 + "A",
       {104, 100, 100, 73, 73, 73, 73, 73, 100, 100, 33, 36}},
      {"three extended characters at the end stay open", 20, "ab" + e9 + e9 + e9,
       {104, 65, 66, 100, 100, 73, 73, 73, 49}},
      {"latched from the first position", 20, e9 + e9 + e9, {104, 100, 100, 73, 73, 73, 44}},
      {"latched in set A", 20, "\x01\x81\x81\x81", {103, 65, 101, 101, 65, 65, 65, 0}},
      {"control between letters is shifted", 20, "a\x01" "b", {104, 65, 98, 65, 66, 0}},
      {"lower case after controls is shifted", 20, "\x01\x02" "a", {103, 65, 66, 98, 65, 30}},
      {"extended shift: FNC4 of the set in force, then SHIFT", 20, "\x01\x02\xE9",
       {103, 65, 66, 101, 98, 73, 21}},
      {"shift after set C latches instead", 20, "12345\x01", {105, 12, 34, 101, 21, 65, 73}},
      {"NVE-18 digits after FNC1", 75, "00123456789012345675",
       {105, 102, 0, 12, 34, 56, 78, 90, 12, 34, 56, 75, 42}},
  };
  // The last value of each case is the check: the start value plus each data value times its
  // position, modulo 103. For "1234" this is (105 + 12 * 1 + 34 * 2) % 103 = 185 % 103 = 82.
  for (const Case& c : cases) EXPECT_EQ(values_of(c.symbology, c.text), c.values) << c.what;
}

TEST(Code128Values, LengthLimits) {
  // 79 letters give 81 values and pass, while 80 are refused. 158 digits pack into 79 set C pairs,
  // giving 81 values with the start and check. 160 digits are refused, and 161 characters exceed
  // the input limit that is checked before planning.
  EXPECT_FALSE(values_of(20, std::string(79, 'A')).empty());
  EXPECT_TRUE(values_of(20, std::string(80, 'A')).empty());
  EXPECT_EQ(values_of(20, std::string(158, '7')).size(), 81u);
  EXPECT_TRUE(values_of(20, std::string(160, '7')).empty());
  EXPECT_TRUE(values_of(20, std::string(161, 'A')).empty());
}

// The estimate does not count the latch back to set C after each shifted
// letter; the symbols actually emitted would need 1069 modules.
TEST(Code128Values, RefusedWhenTheEmittedSymbolsPassTheRow) {
  std::string text;
  // The text is 95 characters: 19 blocks of four digits and one lower-case letter.
  for (int i = 0; i < 19; ++i) text += "1234a";
  Code128Positions positions;
  plan_code128_positions(text.c_str(), false, OddFirstCodeC::last_digit_to_next_block, positions);
  EXPECT_LE(code128_length_estimate(positions), 80);
  EXPECT_TRUE(values_of(20, text).empty());

  // encode_code128 applies the same refusal, with the plain "input too long" message, and the
  // record apart from error_text stays as it was.
  BarcodeSymbol symbol = symbol_with(20, text);
  BarcodeSymbol before = symbol;
  EXPECT_EQ(encode_code128(symbol, symbol.data_text), RESULT_TOO_LONG);
  EXPECT_STREQ(symbol.error_text, "error: input too long");
  std::strcpy(before.error_text, symbol.error_text);
  EXPECT_TRUE(before == symbol);

  // Cut to 17 blocks, or 85 characters, the emitted symbols fit and the values are produced.
  text.resize(17 * 5);
  EXPECT_FALSE(values_of(20, text).empty());
}

TEST(Code128Blocks, ResolveAndMergeTheSharedList) {
  const CodeSetBlock* code_set_blocks = code_set_block_list();
  // The 7 bytes split into four blocks, with the two leading letters as b_only and the digits at
  // index 2; the list returned above is overwritten by each build.
  int count = build_code_set_blocks("ab\x01" "12cd", 7, false);
  ASSERT_EQ(count, 4);
  EXPECT_EQ(code_set_blocks[0].mode, CodeMode::b_only);
  EXPECT_EQ(code_set_blocks[2].mode, CodeMode::digit);
  // count changes from 4 to 3 without an assignment here, so resolve_code_sets rewrites the shared
  // array in place and updates count through its argument.
  resolve_code_sets(count);
  // b_only -> set B, control -> shift to A, digits follow the set B rule of
  // "previous is anything else, next not A only", the letters join them.
  ASSERT_EQ(count, 3);
  EXPECT_EQ(code_set_blocks[0].mode, CodeMode::set_b);
  EXPECT_EQ(code_set_blocks[0].length, 2);
  EXPECT_EQ(code_set_blocks[1].mode, CodeMode::shift_a);
  EXPECT_EQ(code_set_blocks[2].mode, CodeMode::set_b);
  EXPECT_EQ(code_set_blocks[2].length, 4);

  // After a one-block build, the entry following that block has length 0, although the four-block
  // build above had filled it.
  count = build_code_set_blocks("9", 1, false);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(code_set_blocks[1].length, 0);
}

TEST(EncodeCode128, WritesOneRowOfElevenModulesPerSymbol) {
  BarcodeSymbol symbol = symbol_with(20, "1234");
  ASSERT_EQ(encode_code128(symbol, symbol.data_text), RESULT_OK);
  // The start, the pairs 12 and 34, and the check take 11 modules each, and the stop takes 13.
  EXPECT_EQ(symbol.width, 4 * 11 + 13);
  EXPECT_EQ(symbol.row_count, 1);
  EXPECT_EQ(std::string(symbol.module_rows[0], symbol.width),
            "11010011100" "10110011100" "10001011000" "10010011110" "1100011101011");
  // Symbology 20 leaves data_text as given, unlike NVE-18 below.
  EXPECT_STREQ(symbol.data_text, "1234");
}

TEST(EncodeCode128, EmptyDataIsStartCheckAndStop) {
  BarcodeSymbol symbol = symbol_with(20, "");
  EXPECT_EQ(encode_code128(symbol, symbol.data_text), RESULT_OK);
  // 35 = 2 * 11 + 13: the start and check symbols plus the stop.
  EXPECT_EQ(symbol.width, 35);
  EXPECT_EQ(symbol.row_count, 1);
}

TEST(EncodeCode128, Nve18RewritesTheDataText) {
  struct Case {
    const char* data;
    const char* shown;
  } cases[] = {
      {"12345678901234567", "00123456789012345675"},
      {"00000000000000013", "00000000000000000130"},
  };
  // 17 digits become 20 shown digits: "00", the data and one more digit. The 13 values (start,
  // 102, ten set C pairs, check) give 13 * 11 + 13 modules.
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(75, c.data);
    EXPECT_EQ(encode_code128(symbol, symbol.data_text), RESULT_OK) << c.data;
    EXPECT_STREQ(symbol.data_text, c.shown);
    EXPECT_EQ(symbol.width, 13 * 11 + 13);
  }
}

TEST(EncodeCode128, RefusalsLeaveTheRecord) {
  struct Case {
    int symbology;
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {75, "1234567890123456", RESULT_TOO_LONG, "error: input wrong length(=17)"},
      {75, "123456789012345678", RESULT_TOO_LONG, "error: input wrong length(=17)"},
      {75, "1234567890123456A", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {75, "", RESULT_TOO_LONG, "error: input wrong length(=17)"},
      {20, std::string(80, 'A'), RESULT_TOO_LONG, "error: input too long"},
      {16, std::string(79, 'A'), RESULT_OK, ""},
  };
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(c.symbology, c.data);
    BarcodeSymbol before = symbol;
    EXPECT_EQ(encode_code128(symbol, symbol.data_text), c.result) << c.data;
    EXPECT_STREQ(symbol.error_text, c.message);
    // NVE-18 takes exactly 17 digits: empty data, 16 or 18 digits give RESULT_TOO_LONG with the
    // "(=17)" message, and a letter gives RESULT_INVALID_DATA. The symbology 16 case succeeds and
    // changes the record, so only its empty error_text is checked.
    if (c.result == RESULT_OK) continue;
    std::strcpy(before.error_text, symbol.error_text);
    EXPECT_TRUE(before == symbol) << c.data;
  }
}

TEST(EncodeCode128, DataLongerThan160Characters) {
  BarcodeSymbol symbol = symbol_with(20, "");
  std::string data(161, '1');
  // 161 digits fail the input length check with the "<=160" message. 160 digits pass that check
  // but need 80 pairs plus start and check, 82 values, and are refused without the bound; neither
  // call writes a row.
  EXPECT_EQ(encode_code128(symbol, data.data()), RESULT_TOO_LONG);
  EXPECT_STREQ(symbol.error_text, "error: input too long(<=160)");
  data.pop_back();
  EXPECT_EQ(encode_code128(symbol, data.data()), RESULT_TOO_LONG);
  EXPECT_STREQ(symbol.error_text, "error: input too long");
  EXPECT_EQ(symbol.row_count, 0);
}

}  // namespace
