// The postal numbers, substituted ones included, reach their encoders.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/dispatch.h"
#include "engine/result.h"

namespace {

// Each case pairs a requested symbology number with the number the record reports after
// encode_symbol. A substituted number shows a different encoded_as but the same row count and
// width.
TEST(PostalDispatch, NumbersReachTheirEncoders) {
  struct Case {
    int requested;
    const char* data;
    int encoded_as;
    int row_count;
    int width;
  } cases[] = {
      {40, "12345", 40, 2, 63},       {45, "12345", 40, 2, 63},       {82, "12345", 82, 2, 63},
      {83, "12345", 82, 2, 63},       {49, "a", 49, 1, 9},            {70, "SN34RD1A", 70, 5, 75},
      {63, "39987520", 63, 5, 73},    {64, "39987520", 63, 5, 73},    {65, "39987520ABC12", 63, 5, 103},
      {66, "39987520", 66, 5, 73},    {67, "39987520", 67, 5, 73},    {68, "39987520", 68, 5, 73},
      {85, "01234567094987654321", 85, 5, 129},
  };
  // A fresh record per case, with the data in its own data_text as the dispatcher expects. A
  // success must also leave error_text empty.
  for (const Case& c : cases) {
    BarcodeSymbol symbol;
    reset_symbol(symbol);
    symbol.symbology = c.requested;
    std::strcpy(symbol.data_text, c.data);
    EXPECT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_OK) << c.requested;
    EXPECT_EQ(symbol.symbology, c.encoded_as) << c.requested;
    EXPECT_EQ(symbol.row_count, c.row_count) << c.requested;
    EXPECT_EQ(symbol.width, c.width) << c.requested;
    EXPECT_STREQ(symbol.error_text, "") << c.requested;
  }
}

}  // namespace
