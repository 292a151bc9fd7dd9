/*
 * These tests cover the dispatch layer, where normalise_symbology turns a requested symbology
 * number into the one actually encoded and encode_symbol does that mapping before running the
 * encoder. The mapping returns OK, a warning or unsupported, and it writes error_text only when it
 * has a message of its own. symbol_with presets error_text in every case, so a test can tell
 * whether a call wrote anything. The tests check that a warning outlives a successful encoding,
 * and that a refusal leaves the rows of an earlier encoding in place. They also check that some
 * symbologies force their own layout settings, and that every number from -5 to 130 is either
 * refused in words or reaches a known encoder.
 */
#include "engine/dispatch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/symbology_table.h"
#include "engine/result.h"

namespace {

constexpr char earlier_message[] = "earlier message";

// reset_symbol runs first so every other field starts from its defaults. Only then are the number,
// the text and the marker message set.
BarcodeSymbol symbol_with(int symbology, const char* data) {
  BarcodeSymbol symbol;
  reset_symbol(symbol);
  symbol.symbology = symbology;
  std::strcpy(symbol.data_text, data);
  std::strcpy(symbol.error_text, earlier_message);
  return symbol;
}

// Numbers outside the table, down to INT_MIN and up to INT_MAX, become 20 with the Code 128
// warning. Aliases map silently and leave the earlier message alone; for example 5 becomes 2, and
// 17, 26 and 36 all become 34. Some numbers map with a warning naming the substitute, such as 19
// to 18 and 24 to 25. Others keep their number but come back unsupported with an error.
TEST(NormaliseSymbology, NumberTable) {
  constexpr const char* out_of_range = "warning: Symbology out of range, using Code 128";
  struct Case {
    int requested;
    int encoded;
    const char* message;  // nullptr: error_text is left alone
    int result;
  } cases[] = {
      {INT_MIN, 20, out_of_range, RESULT_WARNING},
      {-5, 20, out_of_range, RESULT_WARNING},
      {0, 20, out_of_range, RESULT_WARNING},
      {1, 1, nullptr, RESULT_OK},
      {2, 2, nullptr, RESULT_OK},
      {5, 2, nullptr, RESULT_OK},
      {10, 13, nullptr, RESULT_OK},
      {15, 13, nullptr, RESULT_OK},
      {33, 16, nullptr, RESULT_OK},
      {17, 34, nullptr, RESULT_OK},
      {26, 34, nullptr, RESULT_OK},
      {36, 34, nullptr, RESULT_OK},
      {19, 18, "warning: Codabar 18 not supported, using Codabar", RESULT_WARNING},
      {59, 20, nullptr, RESULT_OK},
      {61, 20, nullptr, RESULT_OK},
      {23, 23, nullptr, RESULT_OK},
      {24, 25, "warning: Code 49 not supported, using Code 93", RESULT_WARNING},
      {62, 25, nullptr, RESULT_OK},
      {27, 27, "error: UPCD1 not supported", RESULT_UNSUPPORTED},
      {29, 29, nullptr, RESULT_OK},
      {31, 31, nullptr, RESULT_OK},
      {38, 37, nullptr, RESULT_OK},
      {39, 37, nullptr, RESULT_OK},
      {41, 40, nullptr, RESULT_OK},
      {45, 40, nullptr, RESULT_OK},
      {46, 86, nullptr, RESULT_OK},
      {48, 75, nullptr, RESULT_OK},
      {54, 20, "warning: General Parcel not supported, using Code 128", RESULT_WARNING},
      {55, 55, nullptr, RESULT_OK},
      {56, 56, nullptr, RESULT_OK},
      {57, 57, nullptr, RESULT_OK},
      {58, 58, nullptr, RESULT_OK},
      {71, 71, nullptr, RESULT_OK},
      {84, 84, nullptr, RESULT_OK},
      {64, 63, nullptr, RESULT_OK},
      {65, 63, nullptr, RESULT_OK},
      {66, 66, nullptr, RESULT_OK},
      {73, 73, "error: Codablock E not supported", RESULT_UNSUPPORTED},
      {74, 74, "error: Codablock F not supported", RESULT_UNSUPPORTED},
      {76, 76, "error: Japanese Postal Code not supported", RESULT_UNSUPPORTED},
      {77, 77, "error: Korean Postal Code not supported", RESULT_UNSUPPORTED},
      {78, 78, nullptr, RESULT_OK},
      {81, 81, nullptr, RESULT_OK},
      {83, 82, nullptr, RESULT_OK},
      {86, 86, nullptr, RESULT_OK},
      {87, 20, "warning: Symbology out of range, using Code 128\n", RESULT_WARNING},
      {99, 20, "warning: Symbology out of range, using Code 128\n", RESULT_WARNING},
      {100, 100, nullptr, RESULT_OK},
      {104, 104, nullptr, RESULT_OK},
      {106, 106, nullptr, RESULT_OK},
      {107, 20, out_of_range, RESULT_WARNING},
      {INT_MAX, 20, out_of_range, RESULT_WARNING},
  };
  for (const Case& c : cases) {
    // The text is empty because only the number mapping is exercised here.
    BarcodeSymbol symbol = symbol_with(c.requested, "");
    EXPECT_EQ(normalise_symbology(symbol), c.result) << c.requested;
    EXPECT_EQ(symbol.symbology, c.encoded) << c.requested;
    EXPECT_STREQ(symbol.error_text, c.message ? c.message : earlier_message) << c.requested;
  }
}

// Requested number 0 is mapped to 20 with a warning, and Code 128 then encodes abc. The call
// returns OK, yet error_text still holds the warning, so callers must check the text as well as
// the result.
TEST(EncodeSymbol, WarningSurvivesASuccessfulEncoding) {
  BarcodeSymbol symbol = symbol_with(0, "abc");
  EXPECT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_OK);
  EXPECT_EQ(symbol.symbology, 20);
  EXPECT_STREQ(symbol.error_text, "warning: Symbology out of range, using Code 128");
  EXPECT_EQ(symbol.row_count, 1);
}

// Symbology 1 refuses letters. encode_symbol passes the encoder's own result code and message
// straight back.
TEST(EncodeSymbol, EncoderFailureIsReturned) {
  BarcodeSymbol symbol = symbol_with(1, "abc");
  EXPECT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_INVALID_DATA);
  EXPECT_STREQ(symbol.error_text, "error: invalid characters in data");
}

// A first call with symbology 1 encodes 12 and is kept as a snapshot. Each number the table
// refuses is then tried on the same record. It must return unsupported with an error message,
// leaving the row count, width, text and module rows exactly as the snapshot has them.
TEST(EncodeSymbol, RefusedNumbersKeepEarlierRows) {
  for (int number : {27, 73, 74, 76, 77}) {
    BarcodeSymbol symbol = symbol_with(1, "12");
    ASSERT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_OK);
    BarcodeSymbol before = symbol;
    symbol.symbology = number;
    EXPECT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_UNSUPPORTED) << number;
    EXPECT_EQ(std::strncmp(symbol.error_text, "error: ", 7), 0) << number;
    EXPECT_EQ(symbol.row_count, 1);
    EXPECT_EQ(symbol.width, before.width);
    EXPECT_STREQ(symbol.data_text, before.data_text);
    EXPECT_TRUE(symbol.module_rows == before.module_rows);
  }
}

// Numbers from 120 up are Tresslin's own where the table names them; the
// others from 107 up stay Code 128 with a warning.
TEST(EncodeSymbol, OwnNumbersFrom120AreEncodedAsThemselves) {
  struct Case {
    int requested;
    int encoded_as;
    int result;
  } cases[] = {{107, 20, RESULT_WARNING}, {119, 20, RESULT_WARNING}, {120, 120, RESULT_OK},
               {121, 121, RESULT_OK},     {122, 122, RESULT_OK},     {123, 20, RESULT_WARNING},
               {30000, 20, RESULT_WARNING}};
  // Only the mapping is run. Numbers 120 to 122 keep their own numbers, while 119 and 123 on
  // either side fall back to 20.
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(c.requested, "1");
    EXPECT_EQ(normalise_symbology(symbol), c.result) << c.requested;
    EXPECT_EQ(symbol.symbology, c.encoded_as) << c.requested;
  }
}

// The caller sets white space 50, border 3 and options 7 before encoding. Symbologies 23 and 72
// replace all three with their own values, for example 16, 2 and OUTPUT_BIND for 23, while 20
// keeps what the caller set. Only these fields are checked, not the result.
TEST(EncodeSymbol, ForcedLayoutSettingsStay) {
  struct Case {
    int symbology;
    int white_space_width;
    int border_width;
    int output_options;
  } cases[] = {
      {23, 16, 2, OUTPUT_BIND},
      {72, 20, 8, OUTPUT_BOX},
      {20, 50, 3, 7},
  };
  for (const Case& c : cases) {
    BarcodeSymbol symbol = symbol_with(c.symbology, "12");
    symbol.white_space_width = 50;
    symbol.border_width = 3;
    symbol.output_options = 7;
    encode_symbol(symbol, symbol.data_text);
    EXPECT_EQ(symbol.white_space_width, c.white_space_width) << c.symbology;
    EXPECT_EQ(symbol.border_width, c.border_width) << c.symbology;
    EXPECT_EQ(symbol.output_options, c.output_options) << c.symbology;
  }
}

// Every number is either refused by the number table with its own message or
// reaches an encoder.
TEST(EncodeSymbol, EveryNumberIsEncodedOrRefusedWithItsOwnMessage) {
  // The range runs from below zero, through the whole table and past the highest numbers the table
  // names. A number that is not refused must map to one that find_symbology knows.
  for (int number = -5; number <= 130; ++number) {
    BarcodeSymbol symbol = symbol_with(number, "");
    int normalised = normalise_symbology(symbol);
    if (is_error(normalised)) {
      EXPECT_EQ(normalised, RESULT_UNSUPPORTED) << number;
      EXPECT_STRNE(symbol.error_text, earlier_message) << number;
    } else {
      EXPECT_TRUE(find_symbology(symbol.symbology) != nullptr) << number;
    }
    // An encoder that refuses the empty text says so in its own words.
    symbol = symbol_with(number, "");
    if (is_error(encode_symbol(symbol, symbol.data_text))) {
      EXPECT_STRNE(symbol.error_text, earlier_message) << number;
    }
  }
}

}  // namespace
