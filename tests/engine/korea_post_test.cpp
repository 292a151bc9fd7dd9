/*
 * Checks the Korea Post encoder through run_postal: six digits become seven 24-module cells, the
 * digits last to first and then a check digit, for a width of 168. Refused inputs keep their data
 * and leave no rows, and the dispatcher itself refuses the symbology.
 */
#include "engine/postal/korea_post.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology.h"
#include "tests/engine/postal_test_support.h"

namespace {

// Runs the encoder with Korea Post's symbology number on the given data and returns what it left.
PostalEncoded korea_post(const std::string& data) {
  return run_postal(encode_korea_post, SYMBOLOGY_KOREA_POST, data);
}

// The bar offsets of each digit's 24-module cell.
const std::vector<int> cell_bars[] = {
    {0, 4, 8, 20},  {8, 12, 16, 20}, {4, 12, 16, 20}, {0, 12, 16, 20}, {4, 8, 16, 20},
    {0, 8, 16, 20}, {0, 4, 16, 20},  {4, 8, 12, 20},  {0, 4, 12, 20},  {0, 8, 12, 20},
};

// Builds the expected row independently: each digit, which must be '0' to '9', gives 24 spaces
// with bars at its four offsets.
std::string cells(const std::string& digits) {
  std::string modules;
  for (char digit : digits) {
    std::string cell(24, '0');
    for (int offset : cell_bars[digit - '0']) cell[offset] = '1';
    modules += cell;
  }
  return modules;
}

// The check digit brings the digit sum up to a multiple of 10: 15 needs 5, 54 needs 6, and 30
// needs 0.
TEST(KoreaPost, WorkedExamples) {
  struct Case {
    const char* data;
    const char* cell_digits;  // the digits last to first, then the check digit
  } cases[] = {
      {"012345", "5432105"},  // sum 15, check digit 5
      {"000000", "0000000"},
      {"999999", "9999996"},  // sum 54
      {"123789", "9873210"},  // sum 30
  };
  for (const Case& c : cases) {
    PostalEncoded encoded = korea_post(c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(encoded.row_count, 1);
    EXPECT_EQ(encoded.width, 168) << c.data;
    EXPECT_EQ(encoded.rows[0], cells(c.cell_digits)) << c.data;
    EXPECT_EQ(encoded.data_text, "");
  }
}

// Every digit fills one 24-module cell of its own.
TEST(KoreaPost, EveryDigitHasADistinctCell) {
  std::set<std::string> seen;
  for (char digit = '0'; digit <= '9'; ++digit) {
    PostalEncoded encoded = korea_post(std::string(6, digit));
    ASSERT_EQ(encoded.width, 7 * 24) << digit;
    const std::string cell = encoded.rows[0].substr(0, 24);
    EXPECT_EQ(cell, cells(std::string(1, digit))) << digit;
    seen.insert(cell);
  }
  EXPECT_EQ(seen.size(), 10u);
}

// Any length other than 6, the empty string included, gets the length message. Six characters with
// a non-digit, such as the byte 0xB9, get the character message.
TEST(KoreaPost, Refusals) {
  struct Case {
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {"12345", RESULT_TOO_LONG, "error: input wrong length(=6)"},
      {"1234567", RESULT_TOO_LONG, "error: input wrong length(=6)"},
      {"", RESULT_TOO_LONG, "error: input wrong length(=6)"},
      {"12345a", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"12-345", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"12345\xB9", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  for (const Case& c : cases) {
    PostalEncoded encoded = korea_post(c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.data);
    EXPECT_EQ(encoded.row_count, 0) << c.data;
  }
}

// No reader is at hand to check a Korea Post symbol, so the number stays
// refused and the encoder is reached only directly.
TEST(KoreaPost, TheDispatcherRefusesTheNumber) {
  // A record reset and filled by hand, as encode_symbol receives it; the refusal must leave its
  // data as given and add no rows.
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  symbol.symbology = SYMBOLOGY_KOREA_POST;
  std::strcpy(symbol.data_text, "012345");
  EXPECT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_UNSUPPORTED);
  EXPECT_STREQ(symbol.error_text, "error: Korean Postal Code not supported");
  EXPECT_STREQ(symbol.data_text, "012345");
  EXPECT_EQ(symbol.row_count, 0);
}

}  // namespace
