/*
 * Tests the RM4SCC postal encoder through run_postal with worked examples, every character on its
 * own, the 120-character limit and refusals. Bars are compared as strings of four-state digits: a
 * start "1", four digits for each character, four for the check character, and a stop "0".
 * Lower-case input encodes like upper case. On a refusal, data_text holds the upper-cased input
 * and no rows are made.
 */
#include "engine/postal/rm4scc.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/result.h"
#include "engine/symbology.h"
#include "tests/engine/postal_test_support.h"

namespace {

PostalEncoded rm4scc(const std::string& data) { return run_postal(encode_rm4scc, SYMBOLOGY_RM4SCC, data); }

TEST(Rm4scc, WorkedExamples) {
  struct Case {
    std::string data;
    std::string bars;
  } cases[] = {
      // Top sum 22, bottom sum 27: check character K.
      {"SN34RD1A", "1" "0303" "0231" "2310" "2301" "0312" "3012" "3210" "2121" "1221" "0"},
      {"sn34rd1a", "1" "0303" "0231" "2310" "2301" "0312" "3012" "3210" "2121" "1221" "0"},
      {"", "1" "0033" "0"},
  };
  for (const Case& c : cases) {
    PostalEncoded encoded = rm4scc(c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(four_state_bars(encoded), c.bars) << c.data;
    // Each bar is one module with a one-module gap between bars and none after the last. For
    // example, the empty input gives the six bars "1" "0033" "0", so the width is 11.
    EXPECT_EQ(encoded.width, static_cast<int>(2 * c.bars.size() - 1)) << c.data;
    EXPECT_EQ(encoded.data_text, "");
  }
}

// A single character's sums are its own values, so it is its own check
// character.
TEST(Rm4scc, EveryCharacterOfTheTable) {
  // The index of each character matches its row in table, four entries per character, in this
  // order.
  const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const char* const table[] = {
      "3300", "3210", "3201", "2310", "2301", "2211", "3120", "3030", "3021", "2130", "2121", "2031",
      "3102", "3012", "3003", "2112", "2103", "2013", "1320", "1230", "1221", "0330", "0321", "0231",
      "1302", "1212", "1203", "0312", "0303", "0213", "1122", "1032", "1023", "0132", "0123", "0033",
  };
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const std::string bars = table[i];
    // Because a lone character is its own check character, its four digits appear twice between
    // start and stop.
    EXPECT_EQ(four_state_bars(rm4scc(characters.substr(i, 1))), "1" + bars + bars + "0") << characters[i];
  }
}

TEST(Rm4scc, LengthBoundary) {
  // 120 zeros: both sums are 120, 0 modulo 6, so the check character is Z.
  std::string bars = "1";
  // Each "0" is "3300" and the check character Z is "0033". That makes 1 + 480 + 4 + 1 = 486 bars,
  // and 2 * 486 - 1 = 971 modules.
  for (int i = 0; i < 120; ++i) bars += "3300";
  bars += "0033" "0";
  PostalEncoded encoded = rm4scc(std::string(120, '0'));
  ASSERT_EQ(encoded.result, RESULT_OK);
  EXPECT_EQ(encoded.width, 971);
  EXPECT_EQ(four_state_bars(encoded), bars);
}

// The spaces, hyphens and non-ASCII bytes are refused, and 121 characters is one past the limit.
// The byte "\xE9" is left as it is by the upper-casing.
TEST(Rm4scc, Refusals) {
  struct Case {
    std::string data;
    std::string upper_cased;
    int result;
    const char* message;
  } cases[] = {
      {std::string(121, 'a'), std::string(121, 'A'), RESULT_TOO_LONG, "error: input too long(<=120)"},
      {"sn34 rd1a", "SN34 RD1A", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"sn34-rd1a", "SN34-RD1A", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"\xE9", "\xE9", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  for (const Case& c : cases) {
    PostalEncoded encoded = rm4scc(c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.upper_cased);
    EXPECT_EQ(encoded.row_count, 0) << c.data;
  }
}

}  // namespace
