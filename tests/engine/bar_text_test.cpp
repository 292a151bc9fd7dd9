/*
 * Checks how four-state bars become module rows: the five-row layout, the widest text that fits,
 * and the refusal of a text that overflowed or holds nothing.
 */
#include "engine/postal/bar_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/result.h"

namespace {

BarText bar_text_of(const std::string& bars) {
  BarText text;
  append_bars(text, bars.c_str());
  return text;
}

TEST(FourStateLayout, FiveRowsWithABarAtEveryEvenModule) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  // Every byte starts as '1', so any position the layout leaves alone shows in the comparison.
  for (int row = 0; row < MAX_ROWS; ++row) std::memset(symbol.module_rows[row], '1', MAX_MODULES);
  ASSERT_EQ(four_state_to_rows(symbol, bar_text_of("0123")), RESULT_OK);
  EXPECT_EQ(symbol.row_count, 5);
  EXPECT_EQ(symbol.width, 7);
  // Eight positions written (the one after the last bar included); the
  // ninth keeps what it held.
  const char* expected[] = {"10100000", "10100000", "10101010", "10001000", "10001000"};
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(std::string(symbol.module_rows[row], 9), std::string(expected[row]) + "1") << row;
  }
}

TEST(FourStateLayout, FullRowOfBars) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  BarText text = bar_text_of(std::string(MAX_BARS, '0'));
  EXPECT_FALSE(text.overflow);
  ASSERT_EQ(four_state_to_rows(symbol, text), RESULT_OK);
  EXPECT_EQ(symbol.width, 2 * MAX_BARS - 1);
}

TEST(FourStateLayout, OverflowedOrEmptyTextLeavesTheRecord) {
  BarText overflowed = bar_text_of(std::string(MAX_BARS, '0'));
  // One bar past MAX_BARS sets overflow and is dropped, so count stays at MAX_BARS.
  append_bars(overflowed, "1");
  EXPECT_TRUE(overflowed.overflow);
  EXPECT_EQ(overflowed.count, MAX_BARS);

  for (const BarText& text : {overflowed, BarText{}}) {
    BarcodeSymbol symbol;
    reset_symbol(symbol);
    const BarcodeSymbol before = symbol;
    EXPECT_EQ(four_state_to_rows(symbol, text), RESULT_TOO_LONG);
    EXPECT_STREQ(symbol.error_text, "error: symbol too large");
    EXPECT_EQ(symbol.row_count, 0);
    EXPECT_TRUE(symbol.module_rows == before.module_rows);
  }
}

}  // namespace
