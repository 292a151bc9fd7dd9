#include "engine/linear/code16k.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/linear/code128_plan.h"
#include "engine/result.h"
#include "tests/engine/linear_test_support.h"

namespace {

// Start and stop indicator of rows 1 to 8.
const char* const row_indicators[] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "3112"};
constexpr int PAD = 106;

// A row's widths alternate from dark: the start indicator opens with a bar,
// the bar after it is followed by codewords and a stop indicator that open
// with a space.
std::string space_first(const std::string& widths) {
  std::string modules = modules_of(widths);
  for (char& module : modules) module = module == '1' ? '0' : '1';
  return modules;
}

// The codeword drawn in 11 modules: a Code 128 symbol character or the pad.
int codeword_of(const std::string& modules) {
  if (modules == space_first("211133")) return PAD;
  for (int value = 0; value < CODE128_STOP; ++value)
    if (modules == space_first(code128_patterns[value])) return value;
  return -1;
}

// Reads the codewords back from the drawn rows, checking each row's
// indicators and the bar after the start indicator; -1 marks a row that is
// not a Code 16K row.
std::vector<int> drawn_codewords(const BarcodeSymbol& symbol) {
  std::vector<int> codewords;
  for (int row = 0; row < symbol.row_count; ++row) {
    std::string modules(symbol.module_rows[row], 70);
    if (modules.substr(0, 7) != modules_of(row_indicators[row]) || modules[7] != '1' ||
        modules.substr(63) != space_first(row_indicators[row]))
      codewords.push_back(-1);
    for (int k = 0; k < 5; ++k) codewords.push_back(codeword_of(modules.substr(8 + 11 * k, 11)));
  }
  return codewords;
}

// Both checks over the codewords before them.
void expect_checks_hold(const std::vector<int>& codewords, const std::string& what) {
  ASSERT_GE(codewords.size(), 2u) << what;
  std::size_t data = codewords.size() - 2;
  int first = 0, second = 0;
  for (std::size_t i = 0; i < data; ++i) first += codewords[i] * static_cast<int>(i + 2);
  for (std::size_t i = 0; i < data; ++i) second += codewords[i] * static_cast<int>(i + 1);
  second += (first % 107) * static_cast<int>(data + 1);
  EXPECT_EQ(codewords[data], first % 107) << what;
  EXPECT_EQ(codewords[data + 1], second % 107) << what;
}

BarcodeSymbol symbol_with(const std::string& data) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  symbol.symbology = 23;
  std::strcpy(symbol.data_text, data.c_str());
  return symbol;
}

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// The codewords before the checks: the mode codeword (7 x (rows - 2) +
// mode), the data and the pads.
TEST(Code16K, Codewords) {
  const std::vector<int> pads_2 = {PAD, PAD};
  struct Case {
    const char* what;
    std::string data;
    std::vector<int> codewords;
  } cases[] = {
      {"odd set C block behind a set B digit: mode 5", "12345", {5, 17, 23, 45, PAD, PAD, PAD, PAD}},
      {"two letters still take two rows", "AB", {1, 33, 34, PAD, PAD, PAD, PAD, PAD}},
      {"empty data: set B", "", {1, PAD, PAD, PAD, PAD, PAD, PAD, PAD}},
      {"two set B characters, then set C: mode 6", "A12345", {6, 33, 17, 23, 45, PAD, PAD, PAD}},
      {"even digits: mode 2", "1234", {2, 12, 34, PAD, PAD, PAD, PAD, PAD}},
      {"control character: mode 0", "\x01" "A", {0, 65, 33, PAD, PAD, PAD, PAD, PAD}},
      {"extended character after FNC4", "\xE9", {1, 100, 73, PAD, PAD, PAD, PAD, PAD}},
      {"latched extended run from the start", "\xE9\xE9\xE9", {1, 100, 100, 73, 73, 73, PAD, PAD}},
      // The latches back to set C after each shifted letter are emitted and
      // counted: 15 codewords need four rows.
      {"latches after shift positions", repeated("1234a", 3),
       {16, 12, 34, 100, 65, 99, 12, 34, 100, 65, 99, 12, 34, 100, 65, PAD, PAD, PAD}},
      {"seven letters fill two rows", "ABCDEFG", {1, 33, 34, 35, 36, 37, 38, 39}},
      {"eight letters take three rows", "ABCDEFGH", {8, 33, 34, 35, 36, 37, 38, 39, 40, PAD, PAD, PAD, PAD}},
  };
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(c.data);
    ASSERT_EQ(encode_code16k(symbol, symbol.data_text), RESULT_OK) << c.what;
    std::vector<int> codewords = drawn_codewords(symbol);
    EXPECT_EQ(symbol.row_count * 5, static_cast<int>(codewords.size())) << c.what;
    expect_checks_hold(codewords, c.what);
    codewords.resize(codewords.size() - 2);
    EXPECT_EQ(codewords, c.codewords) << c.what;
    EXPECT_EQ(symbol.width, 70);
    EXPECT_EQ(std::string(symbol.data_text), c.data);
  }
}

// 37 letters and the mode codeword fill eight rows with both checks; every
// row indicator is drawn.
TEST(Code16K, EightRowsAtMost) {
  BarcodeSymbol symbol = symbol_with(std::string(37, 'A'));
  ASSERT_EQ(encode_code16k(symbol, symbol.data_text), RESULT_OK);
  EXPECT_EQ(symbol.row_count, 8);
  std::vector<int> codewords = drawn_codewords(symbol);
  ASSERT_EQ(codewords.size(), 40u);
  EXPECT_EQ(codewords[0], 7 * 6 + 1);
  for (int i = 1; i <= 37; ++i) EXPECT_EQ(codewords[i], 33) << i;
  expect_checks_hold(codewords, "37 letters");
}

TEST(Code16K, RefusalsWriteNothing) {
  struct Case {
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {std::string(38, 'A'), RESULT_TOO_LONG, "error: input too long"},
      {std::string(76, '1'), RESULT_TOO_LONG, "error: input too long"},
      // 42 codewords with the checks, where the estimate counts 33 and 2.
      {repeated("1234a", 8), RESULT_TOO_LONG, "error: input too long"},
      {std::string(158, '1'), RESULT_INVALID_INPUT, "error: input too long(<=157)"},
  };
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with("");
    symbol.row_count = 3;
    symbol.width = 40;
    for (int row = 0; row < MAX_ROWS; ++row) std::memset(symbol.module_rows[row], '1', MAX_MODULES);
    BarcodeSymbol before = symbol;
    std::string data = c.data;
    EXPECT_EQ(encode_code16k(symbol, data.data()), c.result) << c.data;
    EXPECT_STREQ(symbol.error_text, c.message);
    std::strcpy(before.error_text, symbol.error_text);
    EXPECT_TRUE(before == symbol) << c.data;
  }
  // 74 digits: the mode codeword, 37 pairs and the checks fill eight rows.
  BarcodeSymbol symbol = symbol_with(std::string(74, '1'));
  EXPECT_EQ(encode_code16k(symbol, symbol.data_text), RESULT_OK);
  EXPECT_EQ(symbol.row_count, 8);
}

}  // namespace
