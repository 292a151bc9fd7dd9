/*
 * Drives encode_code11, directly and through encode_symbol, on records prepared by reset_symbol.
 * Each success appends two check characters to data_text and adds one module row, and refusals
 * change nothing but error_text. Encoding again without a reset stacks a further row and two
 * further checks, so the text length bounds how many rows can be stacked.
 */
#include "engine/linear/code11.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"

namespace {

BarcodeSymbol symbol_with(const std::string& data) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  std::strcpy(symbol.data_text, data.c_str());
  return symbol;
}

TEST(EncodeCode11, AppendsBothCheckCharacters) {
  struct Case {
    std::string data;
    const char* shown;
    int width;
  } cases[] = {
      {"123", "123-4", 54},
      {"1-2", "1-238", 54},
      {"", "00", 29},
      {"12345678901", "123456789014-", 116},     // C weights wrap after 10
      {"98765432109876", "987654321098764-", 139},  // K weights wrap after 9
      {std::string(80, '0'), nullptr, 8 + 82 * 7 + 7},  // C and K are both 0
  };
  // For 80 zeros the width is 8 + 82 * 7 + 7, for the 80 data characters and two checks at 7
  // modules each; the shown text is left unchecked there.
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(c.data);
    ASSERT_EQ(encode_code11(symbol, symbol.data_text), RESULT_OK) << c.data;
    if (c.shown) {
      EXPECT_STREQ(symbol.data_text, c.shown);
    }
    EXPECT_EQ(symbol.width, c.width) << c.data;
    EXPECT_EQ(symbol.row_count, 1);
  }
}

TEST(EncodeCode11, EmptyDataRow) {
  BarcodeSymbol symbol = symbol_with("");
  ASSERT_EQ(encode_code11(symbol, symbol.data_text), RESULT_OK);
  // 29 modules: an 8-module piece followed by three 7-module pieces, the same width as the "00"
  // case above.
  EXPECT_EQ(std::string(symbol.module_rows[0], 29), "10110010" "1010110" "1010110" "1011001");
}

TEST(EncodeCode11, RefusalsLeaveTheRecord) {
  struct Case {
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {std::string(81, '1'), RESULT_TOO_LONG, "error: input too long(<=80)"},
      {"12a", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"1 2", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"1\xB9", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(c.data);
    BarcodeSymbol before = symbol;
    EXPECT_EQ(encode_code11(symbol, symbol.data_text), c.result) << c.data;
    EXPECT_STREQ(symbol.error_text, c.message);
    // before is a full copy, so giving it the new error_text lets the == comparison show that
    // every other field, rows included, is unchanged.
    std::strcpy(before.error_text, symbol.error_text);
    EXPECT_TRUE(before == symbol) << c.data;
  }
}

TEST(EncodeCode11, ReencodingAppendsARowWithTwoMoreChecks) {
  BarcodeSymbol symbol = symbol_with("123");
  ASSERT_EQ(encode_code11(symbol, symbol.data_text), RESULT_OK);
  // The second call encodes "123-4", appends the checks 2 and 2, and adds a second row rather than
  // replacing the first.
  ASSERT_EQ(encode_code11(symbol, symbol.data_text), RESULT_OK);
  EXPECT_STREQ(symbol.data_text, "123-422");
  EXPECT_EQ(symbol.row_count, 2);
  EXPECT_EQ(symbol.width, 70);
}

TEST(EncodeCode11, DataOutsideTheRecordIsShownInTheRecord) {
  BarcodeSymbol symbol = symbol_with("");
  char data[] = "123";
  // The data comes from a separate buffer: the text with its checks is written into data_text, and
  // that buffer is not changed.
  ASSERT_EQ(encode_code11(symbol, data), RESULT_OK);
  EXPECT_STREQ(symbol.data_text, "123-4");
  EXPECT_STREQ(data, "123");
}

// Each encode without a reset appends a row below the last and two more
// check characters to the text, until the text has no room for them: that
// encode is refused and the record kept as it was.
TEST(EncodeCode11, StackedRowsEndWhenTheTextIsFullAndTheRecordIsKept) {
  BarcodeSymbol symbol = symbol_with("1");
  int rows = 0;
  while (encode_symbol(symbol, symbol.data_text) == RESULT_OK) ASSERT_EQ(symbol.row_count, ++rows);
  EXPECT_EQ(rows, 40);
  EXPECT_EQ(std::strlen(symbol.data_text), 81u);

  BarcodeSymbol before = symbol;
  EXPECT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_TOO_LONG);
  EXPECT_STREQ(symbol.data_text, before.data_text);
  EXPECT_EQ(symbol.row_count, before.row_count);
  EXPECT_EQ(symbol.width, before.width);
  EXPECT_TRUE(symbol.module_rows == before.module_rows);
}

}  // namespace
