/*
 * Tests Pharmacode in one and two tracks, and Flattermarken, by comparing module rows with rows
 * written out by hand. One-track and Flattermarken go through run_encoder. The two-track helper
 * writes into a record the caller supplies, so the record can also be one that already holds
 * another symbol. A success leaves the data text empty. A refusal must keep the data text as given
 * and leave no rows and no width.
 */
#include "engine/linear/pharmacode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "tests/engine/linear_test_support.h"

namespace {

// The row leaves out the two-module space after the last bar.
TEST(Pharmacode, OneTrackBars) {
  // Each wide bar is 111 followed by a 00 space, and the final space is cut: 16 x 5 - 2 = 78
  // modules.
  std::string sixteen_wide_bars;
  for (int bar = 0; bar < 16; ++bar) sixteen_wide_bars += "11100";
  sixteen_wide_bars.resize(sixteen_wide_bars.size() - 2);
  struct Case {
    const char* data;
    std::string row;
  } cases[] = {
      {"3", "1001"},
      {"4", "100111"},
      {"5", "111001"},  // wide, narrow
      {"131070", sixteen_wide_bars},
      {"000003", "1001"},
  };
  // 3 is two narrow bars, 4 is narrow then wide, and 5 is wide then narrow. Leading zeros leave
  // the value unchanged, so 000003 draws as 3. 131070 is the largest value accepted and takes
  // sixteen wide bars.
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(encode_pharmacode, 51, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(encoded.row, c.row) << c.data;
    EXPECT_EQ(encoded.data_text, "");
    EXPECT_EQ(encoded.row_count, 1);
  }
}

// Rows 0 and 1 over the width.
struct Tracks {
  int result;
  std::string upper;
  std::string lower;
};

// Sets the symbology and copies the data into the record's own data_text before encoding. The
// caller either resets the record first or keeps an earlier encoding in it. Both rows are read
// over the width the encoder leaves.
Tracks two_track(BarcodeSymbol& symbol, const char* data) {
  symbol.symbology = 53;
  std::strcpy(symbol.data_text, data);
  int result = encode_pharmacode_two_track(symbol, symbol.data_text);
  return {result, std::string(symbol.module_rows[0], symbol.width), std::string(symbol.module_rows[1], symbol.width)};
}

TEST(Pharmacode, TwoTrackBars) {
  struct Case {
    const char* data;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"4", "000", "101"},
      {"12", "101", "101"},
      {"5", "001", "100"},  // digits 1, 2
      {"64570080", "1010101010101010101010101010101", "1010101010101010101010101010101"},
  };
  // Each bar is a digit from 1 to 3: lower track only, upper track only, or both. 4 = 1 x 3 + 1
  // gives two lower bars, and 12 = 3 x 3 + 3 gives two full bars. 64570080 gives sixteen full bars
  // over 31 modules.
  for (const Case& c : cases) {
    BarcodeSymbol symbol;
    reset_symbol(symbol);
    Tracks tracks = two_track(symbol, c.data);
    ASSERT_EQ(tracks.result, RESULT_OK) << c.data;
    EXPECT_EQ(tracks.upper, c.upper) << c.data;
    EXPECT_EQ(tracks.lower, c.lower) << c.data;
    EXPECT_EQ(symbol.row_count, 2);
    EXPECT_STREQ(symbol.data_text, "");
  }
}

// Code 11 leaves a row of 54 modules; the two tracks over it are written
// whole, gaps included.
TEST(Pharmacode, TwoTrackOverAnEarlierEncoding) {
  // A fresh record gives the reference tracks for 4.
  BarcodeSymbol fresh;
  reset_symbol(fresh);
  Tracks expected = two_track(fresh, "4");

  BarcodeSymbol used;
  reset_symbol(used);
  // Encoding 123 through the dispatcher leaves a longer row behind. The width is cleared before
  // the two-track encoder runs. Its tracks, zeros in the gap included, must then equal the fresh
  // ones over width 3.
  std::strcpy(used.data_text, "123");
  ASSERT_EQ(encode_symbol(used, used.data_text), RESULT_OK);
  used.width = 0;
  Tracks tracks = two_track(used, "4");
  ASSERT_EQ(tracks.result, RESULT_OK);
  EXPECT_EQ(tracks.upper, expected.upper);
  EXPECT_EQ(tracks.lower, expected.lower);
  EXPECT_EQ(used.width, 3);
}

TEST(Pharmacode, FlattermarkenDigits) {
  struct Case {
    const char* data;
    std::string row;
  } cases[] = {
      {"190", "100000000" "000000001" "000000000"},
      {"123456789", "100000000" "010000000" "001000000" "000100000" "000010000" "000001000" "000000100"
                    "000000010" "000000001"},
  };
  // Each digit takes nine modules with one bar whose place follows the digit: 1 at the first
  // module, 9 at the last, and 0 with no bar.
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(encode_flattermarken, 28, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(encoded.row, c.row) << c.data;
    EXPECT_EQ(encoded.data_text, "");
  }
  // A row of no modules still counts.
  Encoded empty = run_encoder(encode_flattermarken, 28, "");
  EXPECT_EQ(empty.result, RESULT_OK);
  EXPECT_EQ(empty.row_count, 1);
  EXPECT_EQ(empty.width, 0);
  // 90 digits of 9 modules each make 810, the longest row accepted.
  EXPECT_EQ(run_encoder(encode_flattermarken, 28, std::string(90, '5')).width, 810);
}

TEST(Pharmacode, RefusalsLeaveTheRecord) {
  const char* out_of_range = "error: data out of range";
  const char* invalid = "error: invalid characters in data";
  struct Case {
    Encoder encoder;
    int symbology;
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {encode_pharmacode, 51, "2", RESULT_INVALID_DATA, out_of_range},
      {encode_pharmacode, 51, "131071", RESULT_INVALID_DATA, out_of_range},
      {encode_pharmacode, 51, "", RESULT_INVALID_DATA, out_of_range},
      {encode_pharmacode, 51, "1000000", RESULT_TOO_LONG, "error: input too long(<=6)"},
      {encode_pharmacode, 51, "12a", RESULT_INVALID_DATA, invalid},
      {encode_pharmacode_two_track, 53, "3", RESULT_INVALID_DATA, out_of_range},
      {encode_pharmacode_two_track, 53, "64570081", RESULT_INVALID_DATA, out_of_range},
      {encode_pharmacode_two_track, 53, "", RESULT_INVALID_DATA, out_of_range},
      {encode_pharmacode_two_track, 53, "123456789", RESULT_TOO_LONG, "error: input too long(<=8)"},
      {encode_pharmacode_two_track, 53, "-5", RESULT_INVALID_DATA, invalid},
      {encode_flattermarken, 28, std::string(91, '1'), RESULT_TOO_LONG, "error: input too long(<=90)"},
      {encode_flattermarken, 28, "1 2", RESULT_INVALID_DATA, invalid},
      {encode_flattermarken, 28, "\xB1", RESULT_INVALID_DATA, invalid},
  };
  // Bounds: one track accepts 3 to 131070, and two tracks accept 4 to 64570080. Empty data is out
  // of range for both rather than a length error, and the length messages state the number of
  // digits allowed.
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(c.encoder, c.symbology, c.data);
    EXPECT_EQ(encoded.result, c.result) << c.symbology << " " << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.symbology << " " << c.data;
    EXPECT_EQ(encoded.data_text, c.data);
    EXPECT_EQ(encoded.row_count, 0);
    EXPECT_EQ(encoded.width, 0);
  }
}

}  // namespace
