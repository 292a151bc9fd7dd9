/*
 * Tests the four-state encoder on a 20-digit tracking code and an optional routing code that
 * follows a hyphen. The checks cover whole symbols against worked bar strings, the frame check
 * sequence and the ten codewords, the two codeword-to-character tables, and the map from character
 * bits to bars. Every symbol is read back through four_state_bars. A lit gap or an unknown column
 * therefore fails the comparison just as a wrong bar does. The refusal cases fix the order of the
 * checks, and they require a refused record to keep its data text and draw no rows.
 */
#include "engine/postal/onecode.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

#include "engine/result.h"
#include "engine/symbology.h"
#include "tests/engine/postal_test_support.h"

namespace {

// Runs on a fresh record through run_postal, which passes data too long for the record in a buffer
// of its own.
PostalEncoded onecode(const std::string& data) { return run_postal(encode_onecode, SYMBOLOGY_ONECODE, data); }

// Bars written with A ascender, D descender, F full, T tracker.
std::string four_state_of(const std::string& letters) {
  std::string bars;
  // F, A and D become 0, 1 and 2, and any other letter becomes 3 for a tracker, matching the
  // digits four_state_bars returns.
  for (char letter : letters) bars += letter == 'F' ? '0' : letter == 'A' ? '1' : letter == 'D' ? '2' : '3';
  return bars;
}

// The whole 20-digit tracking code; cases append a hyphen and a routing code to it.
constexpr char TRACKING[] = "01234567094987654321";

TEST(OneCode, WorkedExamples) {
  struct Case {
    std::string data;
    const char* bars;
  } cases[] = {
      {TRACKING, "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
      {std::string(TRACKING) + "-", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
      {std::string(TRACKING) + "-01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
      {std::string(TRACKING) + "-012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
      {std::string(TRACKING) + "-01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
  };
  // A trailing hyphen with no routing digits draws the same bars as no hyphen at all. Every case
  // gives 65 bars with a light gap between each pair, so the width is 2 x 65 - 1 = 129 modules.
  for (const Case& c : cases) {
    PostalEncoded encoded = onecode(c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(four_state_bars(encoded), four_state_of(c.bars)) << c.data;
    EXPECT_EQ(encoded.width, 129);
    EXPECT_EQ(encoded.data_text, c.data);
  }
}

TEST(OneCode, FrameCheckSequenceAndCodewords) {
  struct Case {
    const char* routing;
    int fcs;
    std::vector<int> codewords;  // A to J, J doubled
  } cases[] = {
      {"", 81, {0, 0, 0, 0, 559, 202, 508, 451, 124, 34}},
      // Bit 10 of the frame check sequence raises A by 659.
      {"012345678", 1542, {659, 110, 1113, 1363, 198, 413, 470, 468, 1333, 1026}},
      {"01234567891", 1873, {673, 787, 607, 1022, 861, 19, 816, 1294, 35, 602}},
  };
  for (const Case& c : cases) {
    // The fcs 81 has bit 10 clear, and A stays 0. 1542 = 1024 + 518 and 1873 = 1024 + 849 both
    // have bit 10 set, and their A values are 659 and 673.
    OneCodeCodewords codewords = onecode_codewords(TRACKING, c.routing);
    EXPECT_EQ(codewords.fcs, c.fcs) << c.routing;
    EXPECT_EQ(std::vector<int>(codewords.values, codewords.values + ONECODE_CODEWORDS), c.codewords) << c.routing;
  }
}

// The largest routing code and tracking code give the largest binary value,
// just below 2^102.
TEST(OneCode, LargestValue) {
  OneCodeCodewords codewords = onecode_codewords("94999999999999999999", "99999999999");
  // A is at most 658 before the raise of 659, so 1317 bounds it.
  EXPECT_LE(codewords.values[0], 658 + 659);
  EXPECT_EQ(onecode(std::string("94999999999999999999") + "-99999999999").result, RESULT_OK);
}

TEST(OneCode, CharacterTables) {
  // Codewords 0 to 1286 use the first table and 1287 onward use the second. The values pin the
  // first entries of each.
  const int table_1_start[] = {31, 7936, 47, 7808};
  const int table_2_start[] = {3, 6144, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(onecode_character(i), table_1_start[i]);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(onecode_character(1287 + i), table_2_start[i]);

  std::set<int> seen;
  // 31 is binary 11111, five bits, and 3 is binary 11, two bits. Every character fits in 13 bits,
  // and 1365 distinct characters come out.
  for (int codeword = 0; codeword < ONECODE_CHARACTERS; ++codeword) {
    int character = onecode_character(codeword);
    EXPECT_EQ(std::popcount(static_cast<unsigned>(character)), codeword < 1287 ? 5 : 2) << codeword;
    EXPECT_LT(character, 8192);
    seen.insert(character);
  }
  EXPECT_EQ(seen.size(), 1365u);
}

// One set bit of one character shows as one bar: a descender for the first
// position of the bar map, an ascender for the second.
TEST(OneCode, BarMap) {
  struct Case {
    int bar;
    char descender_character;
    int descender_bit;
    char ascender_character;
    int ascender_bit;
  } cases[] = {
      {1, 'H', 2, 'E', 3},  {2, 'B', 10, 'A', 0}, {3, 'J', 12, 'C', 8}, {4, 'F', 5, 'G', 11},
      {5, 'I', 9, 'D', 1},  {33, 'G', 0, 'J', 6}, {64, 'G', 8, 'F', 3}, {65, 'D', 10, 'I', 2},
  };
  // Builds ten characters that are all zero except one bit of one character, and returns the bars.
  // The cases expect that bit to change exactly one bar of an all-tracker row.
  auto bars_with_bit = [](char character, int bit) {
    int characters[ONECODE_CODEWORDS] = {};
    characters[character - 'A'] = 1 << bit;
    BarText text;
    onecode_bar_text(characters, text);
    return std::string(text.bars, text.count);
  };
  for (const Case& c : cases) {
    std::string expected(ONECODE_BARS, '3');
    // Bars are numbered from 1 here, so bar 1 sits at index 0.
    expected[c.bar - 1] = '2';
    EXPECT_EQ(bars_with_bit(c.descender_character, c.descender_bit), expected) << c.bar;
    expected[c.bar - 1] = '1';
    EXPECT_EQ(bars_with_bit(c.ascender_character, c.ascender_bit), expected) << c.bar;
  }

  // Every bit of every character stands alone in its own place.
  std::set<std::string> seen;
  // Ten characters of 13 bits make 130 single-bit inputs. 130 distinct rows, none of them all
  // trackers, show that no bit is dropped or shares a bar.
  for (char character = 'A'; character <= 'J'; ++character)
    for (int bit = 0; bit < 13; ++bit) seen.insert(bars_with_bit(character, bit));
  EXPECT_EQ(seen.size(), 130u);
  EXPECT_EQ(seen.count(std::string(ONECODE_BARS, '3')), 0u);
}

TEST(OneCode, RoutingCodeLengths) {
  std::set<std::string> symbols;
  // Routing codes of 0 to 11 digits are all prefixes of the same digits, yet each length must give
  // a different symbol: 12 distinct results.
  for (int length = 0; length <= 11; ++length) {
    const std::string data = std::string(TRACKING) + "-" + std::string("01234567891").substr(0, length);
    PostalEncoded encoded = onecode(data);
    ASSERT_EQ(encoded.result, RESULT_OK) << data;
    symbols.insert(four_state_bars(encoded));
  }
  EXPECT_EQ(symbols.size(), 12u);
}

TEST(OneCode, Refusals) {
  // Empty data, tracking codes of 19 or 21 digits, a leading hyphen and a second hyphen all get
  // this message.
  const char* tracking = "error: invalid length tracking code";
  struct Case {
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {"0123456709498765432101234567890123", RESULT_TOO_LONG, "error: input too long(<=32)"},
      {std::string(33, '-'), RESULT_TOO_LONG, "error: input too long(<=32)"},
      {std::string(TRACKING) + "-1234A", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {std::string(TRACKING) + " ", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"0123456709498765432\xB9", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"", RESULT_INVALID_DATA, tracking},
      {"0123456709498765432", RESULT_INVALID_DATA, tracking},
      {"012345670949876543210", RESULT_INVALID_DATA, tracking},
      {"0123456709498765432-1", RESULT_INVALID_DATA, tracking},
      {"-01234567094987654321", RESULT_INVALID_DATA, tracking},
      {std::string(TRACKING) + "-1-2", RESULT_INVALID_DATA, tracking},
      {std::string(TRACKING) + "--", RESULT_INVALID_DATA, tracking},
      // A 12-digit routing code after a 20-digit tracking code passes 32
      // characters: the length check comes first.
      {std::string(TRACKING) + "-123456789012", RESULT_TOO_LONG, "error: input too long(<=32)"},
  };
  // A refusal keeps the data text as given and draws no rows. 34 digits, and 33 hyphens, are
  // refused on length before any character check.
  for (const Case& c : cases) {
    PostalEncoded encoded = onecode(c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.data);
    EXPECT_EQ(encoded.row_count, 0) << c.data;
  }
}

}  // namespace
