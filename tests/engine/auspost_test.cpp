/*
 * Checks the Australia Post four-state encoder against two whole bar strings, every variant and
 * customer-information length, every character of its C table, and its refusals. Bars come back as
 * digit strings from four_state_bars; the tests rebuild the expected data bars from the N and C
 * tables and prove the Reed-Solomon parity on their own, by evaluating the bar symbols as a
 * polynomial over GF(64).
 */
#include "engine/postal/auspost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/result.h"
#include "engine/symbology.h"
#include "tests/engine/postal_test_support.h"

namespace {

PostalEncoded auspost(int symbology, const std::string& data) {
  return run_postal(encode_auspost, symbology, data);
}

// Two bars per digit, indexed by digit - '0', so only digits may be passed: "39" gives "10" "22".
const char* const n_table[] = {"00", "01", "02", "10", "11", "12", "20", "21", "22", "30"};

std::string n_bars(const std::string& digits) {
  std::string bars;
  for (char digit : digits) bars += n_table[digit - '0'];
  return bars;
}

// Product in GF(64) with x^6 + x + 1, by shift and add.
int gf64_multiply(int a, int b) {
  int product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    a <<= 1;
    // When a reaches bit 6 it is reduced by x^6 = x + 1: XOR 0x43 clears bit 6 and adds x + 1, so
    // 32 times 2 gives 64, reduced to 3.
    if (a & 64) a ^= 0x43;
  }
  return product;
}

// The symbols of the bars between the start and stop bars, read as a
// polynomial with the first symbol highest, evaluated at x.
int evaluate_at(const std::string& bars, int x) {
  int value = 0;
  // Skips the two start bars and takes whole triples only: for 37 bars i runs from 2 to 32, eleven
  // symbols, leaving the two stop bars out.
  for (std::size_t i = 2; i + 2 < bars.size(); i += 3) {
    // A triple is a base-4 number, "303" giving 48 + 0 + 3 = 51; Horner's rule then puts the first
    // symbol highest.
    int symbol = 16 * (bars[i] - '0') + 4 * (bars[i + 1] - '0') + (bars[i + 2] - '0');
    value = gf64_multiply(value, x) ^ symbol;
  }
  return value;
}

TEST(AusPost, WorkedExamples) {
  struct Case {
    int symbology;
    std::string data;
    std::string bars;
  } cases[] = {
      {SYMBOLOGY_AUSPOST, "39987520", "1301011030302221120200330212131030213"},
      {SYMBOLOGY_AUSPOST_REPLY, "39987520", "1311121030302221120200313310303031013"},
  };
  for (const Case& c : cases) {
    PostalEncoded encoded = auspost(c.symbology, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.symbology;
    EXPECT_EQ(four_state_bars(encoded), c.bars) << c.symbology;
    // 37 bars on every other module give 2 * 37 - 1 = 73 modules.
    EXPECT_EQ(encoded.width, 73);
    EXPECT_EQ(encoded.data_text, c.data);
  }
}

TEST(AusPost, ParityOfTheWorkedExample) {
  // These are the first worked example's triples from "010" (4) to "003" (3); the expected parity
  // is its last four triples, "302" "121" "310" "302".
  const int symbols[] = {4, 20, 51, 10, 37, 34, 3};
  int parity[AUSPOST_PARITY_SYMBOLS];
  auspost_rs_parity(symbols, 7, parity);
  EXPECT_EQ(std::vector<int>(parity, parity + 4), (std::vector<int>{50, 25, 52, 50}));
}

// Format control code, identifier, customer information and filler; every
// symbol then vanishes at a, a^2, a^3 and a^4 (2, 4, 8, 16).
TEST(AusPost, EveryVariantAndLength) {
  struct Case {
    int symbology;
    std::string data;
    // For "39987520ABC12": "59" and the DPID give 20 bars, "ABC12" from the C table 15 ("000" to
    // "301"), the filler 1, so 36 bars, and with the 16 others 52.
    std::string data_bars;  // from the format control code to the filler
  } cases[] = {
      {SYMBOLOGY_AUSPOST, "39987520", n_bars("11" "39987520") + "3"},
      {SYMBOLOGY_AUSPOST_REPLY, "01234567", n_bars("45" "01234567") + "3"},
      {SYMBOLOGY_AUSPOST_ROUTING, "39987520", n_bars("87" "39987520") + "3"},
      {SYMBOLOGY_AUSPOST_REDIRECT, "89012345", n_bars("92" "89012345") + "3"},
      {SYMBOLOGY_AUSPOST, "39987520ABC12", n_bars("59" "39987520") + "000" "001" "002" "300" "301" "3"},
      {SYMBOLOGY_AUSPOST, "3998752012345678", n_bars("59" "39987520" "12345678")},
      {SYMBOLOGY_AUSPOST, "39987520a #z9Zq0 x",
       n_bars("62" "39987520") + "023" "003" "013" "333" "322" "221" "231" "222" "003" "331" "3"},
      {SYMBOLOGY_AUSPOST, "39987520123456789012345", n_bars("62" "39987520" "123456789012345") + "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    PostalEncoded encoded = auspost(c.symbology, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK);
    const std::string bars = four_state_bars(encoded);
    // 8 characters take 37 bars, 13 or 16 take 52, 18 or 23 take 67.
    const std::size_t total = c.data.size() <= 8 ? 37 : c.data.size() <= 16 ? 52 : 67;
    ASSERT_EQ(bars.size(), total);
    EXPECT_EQ(encoded.width, static_cast<int>(2 * total - 1));
    EXPECT_EQ(bars.substr(0, 2), "13");
    EXPECT_EQ(bars.substr(2, c.data_bars.size()), c.data_bars);
    // Two start bars, four parity symbols of three bars each and two stop bars: 16 bars besides
    // the data bars.
    EXPECT_EQ(bars.size() - c.data_bars.size(), 2u + 12u + 2u);
    EXPECT_EQ(bars.substr(total - 2), "13");
    // 2, 4, 8 and 16 are a to a^4 with a = x, so a codeword with correct parity is zero at each.
    for (int root : {2, 4, 8, 16}) EXPECT_EQ(evaluate_at(bars, root), 0) << root;
    EXPECT_EQ(encoded.data_text, c.data);
  }
}

TEST(AusPost, EveryCharacterOfTheCTable) {
  const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz #";
  const char* const c_table[] = {
      "222", "300", "301", "302", "310", "311", "312", "320", "321", "322",  // 0-9
      "000", "001", "002", "010", "011", "012", "020", "021", "022", "100",  // A-J
      "101", "102", "110", "111", "112", "120", "121", "122", "200", "201",  // K-T
      "202", "210", "211", "212", "220", "221",                              // U-Z
      "023", "030", "031", "032", "033", "103", "113", "123", "130", "131",  // a-j
      "132", "133", "203", "213", "223", "230", "231", "232", "233", "303",  // k-t
      "313", "323", "330", "331", "332", "333", "003", "013",                // u-z, space, #
  };
  ASSERT_EQ(std::size(c_table), characters.size());
  // Ten characters of customer barcode 3 at a time, the rest padded with "0".
  for (std::size_t first = 0; first < characters.size(); first += 10) {
    std::string customer = characters.substr(first, 10);
    // Padding keeps every data at 18 characters, so each takes the 67-bar form with the customer
    // bars at one place; the last chunk is "yz #" and six '0'.
    customer.resize(10, '0');
    std::string expected;
    for (char c : customer) expected += c_table[characters.find(c)];
    const std::string bars = four_state_bars(auspost(SYMBOLOGY_AUSPOST, "00000000" + customer));
    // Customer bars start after 2 start, 4 format control and 16 DPID bars, at 22, and span 10
    // characters of 3 bars.
    EXPECT_EQ(bars.substr(22, 30), expected) << customer;
  }
}

// Lengths other than 8, 13, 16, 18 and 23 are refused as too long, the empty text included; the
// reply, routing and redirect variants take 8 only. A refusal keeps the data text and writes no
// rows.
TEST(AusPost, Refusals) {
  const char* wrong_length = "error: auspost input is wrong length";
  const char* wrong_length_8 = "error: auspost input is wrong length(=8)";
  const char* invalid = "error: invalid characters in data";
  const char* invalid_dpid = "error: invalid characters in DPID";
  struct Case {
    int symbology;
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {SYMBOLOGY_AUSPOST, "", RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, "3998752", RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, "399875201", RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, "39987520ABC1", RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, "39987520ABC1234", RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, "39987520ABCDEFGHIJ1", RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, std::string(24, '1'), RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST, std::string(99, '1'), RESULT_TOO_LONG, wrong_length},
      {SYMBOLOGY_AUSPOST_REPLY, "39987520ABC12", RESULT_TOO_LONG, wrong_length_8},
      {SYMBOLOGY_AUSPOST_ROUTING, "3998752", RESULT_TOO_LONG, wrong_length_8},
      {SYMBOLOGY_AUSPOST_REDIRECT, "", RESULT_TOO_LONG, wrong_length_8},
      {SYMBOLOGY_AUSPOST, "399875201234567A", RESULT_INVALID_DATA, invalid},
      {SYMBOLOGY_AUSPOST, "3998752012345678901234 ", RESULT_INVALID_DATA, invalid},
      {SYMBOLOGY_AUSPOST, "39987520ABC1-", RESULT_INVALID_DATA, invalid},
      {SYMBOLOGY_AUSPOST, "3998752\xE9" "ABC12", RESULT_INVALID_DATA, invalid},
      {SYMBOLOGY_AUSPOST_REPLY, "3998752-", RESULT_INVALID_DATA, invalid},
      {SYMBOLOGY_AUSPOST, "3998752A", RESULT_INVALID_DATA, invalid_dpid},
      {SYMBOLOGY_AUSPOST, "A9987520abcde", RESULT_INVALID_DATA, invalid_dpid},
      {SYMBOLOGY_AUSPOST_ROUTING, "3998 520", RESULT_INVALID_DATA, invalid_dpid},
  };
  for (const Case& c : cases) {
    PostalEncoded encoded = auspost(c.symbology, c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.data);
    EXPECT_EQ(encoded.row_count, 0) << c.data;
  }
}

}  // namespace
