/*
 * Tests the two-row bar codes built from tall and short bars, and the single-row FIM marks,
 * against rows built here. Expected bars come from a digit table, with a check digit appended and
 * a tall frame bar at each end. rows_of turns the bars into a top row of tall bars and a bottom
 * row of every bar, with zero bytes between the bars. The last test encodes over records that hold
 * earlier symbols. It requires every light position to be rewritten, and it checks where FIM puts
 * its row.
 */
#include "engine/postal/postnet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology.h"
#include "tests/engine/postal_test_support.h"

namespace {

// Five bars per digit, L tall and S short, with two L bars in every entry.
const char* const postnet_table[] = {"LLSSS", "SSSLL", "SSLSL", "SSLLS", "SLSSL",
                                     "SLSLS", "SLLSS", "LSSSL", "LSSLS", "LSLSS"};
// Each entry is the POSTNET entry for the same digit with L and S swapped, so it has three L bars.
const char* const planet_table[] = {"SSLLL", "LLLSS", "LLSLS", "LLSSL", "LSLLS",
                                    "LSLSL", "LSSLL", "SLLLS", "SLLSL", "SLSLL"};

// The two rows of a bar text of L and S: bars at even modules, row 0 for
// the tall bars, row 1 for every bar; every other position a zero byte.
std::vector<std::string> rows_of(const std::string& bars) {
  // n bars take 2n - 1 modules, so 5 bars give 9.
  std::string top(2 * bars.size() - 1, '\0');
  std::string bottom = top;
  for (std::size_t k = 0; k < bars.size(); ++k) {
    if (bars[k] == 'L') top[2 * k] = '1';
    bottom[2 * k] = '1';
  }
  return {top, bottom};
}

// The check digit is passed in by the caller rather than computed here.
std::string framed(const char* const* table, const std::string& digits, int check) {
  std::string bars = "L";
  for (char digit : digits) bars += table[digit - '0'];
  return bars + table[check] + "L";
}

// Zero bytes written as "0".
std::string shown(const std::string& row) {
  // Lets row 0 be compared with a string of 0 and 1.
  std::string text = row;
  for (char& module : text)
    if (module == '\0') module = '0';
  return text;
}

TEST(Postnet, WorkedExamples) {
  // The digits 12345 sum to 15, so the check digit is 5. That gives 1 + 6 x 5 + 1 = 32 bars and 2
  // x 32 - 1 = 63 modules.
  PostalEncoded encoded = run_postal(encode_postnet, SYMBOLOGY_POSTNET, "12345");
  ASSERT_EQ(encoded.result, RESULT_OK);
  EXPECT_EQ(encoded.width, 63);
  EXPECT_EQ(encoded.row_count, 2);
  // A success leaves the data text empty, while a refusal keeps it.
  EXPECT_EQ(encoded.data_text, "");
  EXPECT_EQ(shown(encoded.rows[0]), "100000001010000010001000001010000010000010001000100000100010001");
  EXPECT_EQ(encoded.rows, rows_of(framed(postnet_table, "12345", 5)));

  struct Case {
    Encoder encoder;
    int symbology;
    const char* data;
    std::string bars;
  } cases[] = {
      {encode_postnet, SYMBOLOGY_POSTNET, "55", "L" "SLSLS" "SLSLS" "LLSSS" "L"},
      {encode_postnet, SYMBOLOGY_POSTNET, "", "L" "LLSSS" "L"},
      {encode_planet, SYMBOLOGY_PLANET, "12345", "L" "LLLSS" "LLSLS" "LLSSL" "LSLLS" "LSLSL" "LSLSL" "L"},
      {encode_planet, SYMBOLOGY_PLANET, "", "L" "SSLLL" "L"},
  };
  // 55 sums to 10, so the check digit is 0. Empty data draws only the check digit 0 between the
  // frame bars: 7 bars and 13 modules.
  for (const Case& c : cases) {
    encoded = run_postal(c.encoder, c.symbology, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(encoded.rows, rows_of(c.bars)) << c.data;
    EXPECT_EQ(encoded.width, static_cast<int>(2 * c.bars.size() - 1)) << c.data;
    EXPECT_EQ(encoded.data_text, "");
  }
}

// Each single digit d has the check digit (10 - d) mod 10.
TEST(Postnet, EveryDigitOfBothTables) {
  // (10 - 0) % 10 keeps the check digit for 0 at 0 rather than 10.
  for (int d = 0; d <= 9; ++d) {
    const std::string digit(1, static_cast<char>('0' + d));
    EXPECT_EQ(run_postal(encode_postnet, SYMBOLOGY_POSTNET, digit).rows,
              rows_of(framed(postnet_table, digit, (10 - d) % 10)))
        << d;
    EXPECT_EQ(run_postal(encode_planet, SYMBOLOGY_PLANET, digit).rows,
              rows_of(framed(planet_table, digit, (10 - d) % 10)))
        << d;
  }
}

TEST(Postnet, LengthBoundary) {
  const std::string digits(90, '9');  // sum 810, check digit 0
  PostalEncoded encoded = run_postal(encode_postnet, SYMBOLOGY_POSTNET, digits);
  ASSERT_EQ(encoded.result, RESULT_OK);
  // 91 digits with the check give 455 bars, plus 2 frame bars makes 457, and 2 x 457 - 1 = 913
  // modules.
  EXPECT_EQ(encoded.width, 913);
  EXPECT_EQ(encoded.rows, rows_of(framed(postnet_table, digits, 0)));
}

TEST(Postnet, Refusals) {
  struct Case {
    Encoder encoder;
    int symbology;
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {encode_postnet, SYMBOLOGY_POSTNET, std::string(91, '1'), RESULT_TOO_LONG, "error: input too long(<90)"},
      {encode_planet, SYMBOLOGY_PLANET, std::string(91, '1'), RESULT_TOO_LONG, "error: input too long(<90)"},
      {encode_postnet, SYMBOLOGY_POSTNET, std::string(91, 'x'), RESULT_TOO_LONG, "error: input too long(<90)"},
      {encode_postnet, SYMBOLOGY_POSTNET, "1234a", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_planet, SYMBOLOGY_PLANET, "12-34", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_postnet, SYMBOLOGY_POSTNET, "1\xB9", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  // Length is checked before characters, so 91 letters x get the length message. A refusal leaves
  // no rows and no width.
  for (const Case& c : cases) {
    PostalEncoded encoded = run_postal(c.encoder, c.symbology, c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.data);
    EXPECT_EQ(encoded.row_count, 0) << c.data;
    EXPECT_EQ(encoded.width, 0) << c.data;
  }
}

TEST(Fim, EveryLetter) {
  struct Case {
    const char* data;
    const char* modules;
  } cases[] = {
      {"A", "110010011"}, {"B", "101101101"}, {"C", "110101011"}, {"D", "111010111"},
      {"a", "110010011"}, {"d", "111010111"}, {"", ""},
  };
  // Lowercase letters draw as uppercase, and empty data succeeds with an empty row.
  for (const Case& c : cases) {
    PostalEncoded encoded = run_postal(encode_fim, SYMBOLOGY_FIM, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(encoded.row_count, 1) << c.data;
    EXPECT_EQ(encoded.rows[0], c.modules) << c.data;
    EXPECT_EQ(encoded.data_text, "");
  }
}

TEST(Fim, Refusals) {
  struct Case {
    const char* data;
    const char* upper_cased;
    int result;
    const char* message;
  } cases[] = {
      {"ab", "AB", RESULT_TOO_LONG, "error: input too long(=1)"},
      {"AE", "AE", RESULT_TOO_LONG, "error: input too long(=1)"},
      {"e", "E", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {"\xE1", "\xE1", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  // The data text is upper-cased in place before the refusal, so the record shows the upper-cased
  // text. Length is checked before the letter, as AE shows. A byte above 0x7F is left as it is.
  for (const Case& c : cases) {
    PostalEncoded encoded = run_postal(encode_fim, SYMBOLOGY_FIM, c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.upper_cased);
    EXPECT_EQ(encoded.row_count, 0) << c.data;
  }
}

// Encodings stack without a reset; nothing of an earlier symbol may show
// through the light positions of these marks.
TEST(PostalMarks, NoModulesOfAnEarlierEncodingShowThrough) {
  // Each encoder first runs on a fresh record to give the reference rows.
  for (Encoder encoder : {encode_postnet, encode_planet}) {
    BarcodeSymbol fresh;
    reset_symbol(fresh);
    std::strcpy(fresh.data_text, "12345");
    ASSERT_EQ(encoder(fresh, fresh.data_text), RESULT_OK);

    BarcodeSymbol stacked;
    reset_symbol(stacked);
    // A Code 128 symbol wider than 63 modules goes in first, so its modules lie where the new rows
    // must hold zero bytes.
    stacked.symbology = SYMBOLOGY_CODE128;
    std::strcpy(stacked.data_text, "ABC");
    ASSERT_EQ(encode_symbol(stacked, stacked.data_text), RESULT_OK);
    ASSERT_GT(stacked.width, 63);
    std::strcpy(stacked.data_text, "12345");
    ASSERT_EQ(encoder(stacked, stacked.data_text), RESULT_OK);
    // All MAX_MODULES bytes of both rows must match the fresh record, including the bytes past the
    // new width of 63.
    EXPECT_EQ(std::memcmp(stacked.module_rows[0], fresh.module_rows[0], MAX_MODULES), 0);
    EXPECT_EQ(std::memcmp(stacked.module_rows[1], fresh.module_rows[1], MAX_MODULES), 0);
    EXPECT_EQ(stacked.width, 63);
  }

  // FIM appends its row below POSTNET's two, where RM4SCC left its tracker.
  BarcodeSymbol symbol;
  // One record goes through three encodings without a reset.
  reset_symbol(symbol);
  struct Step {
    int symbology;
    const char* data;
  } steps[] = {{SYMBOLOGY_RM4SCC, "SN34RD1A"}, {SYMBOLOGY_POSTNET, "12345"}, {SYMBOLOGY_FIM, "A"}};
  for (const Step& step : steps) {
    symbol.symbology = step.symbology;
    std::strcpy(symbol.data_text, step.data);
    ASSERT_EQ(encode_symbol(symbol, symbol.data_text), RESULT_OK) << step.symbology;
  }
  EXPECT_EQ(symbol.row_count, 3);
  EXPECT_EQ(symbol.width, 63);
  // Row 2 must hold the nine FIM modules followed by zero bytes across the whole row.
  std::string fim_row(MAX_MODULES, '\0');
  fim_row.replace(0, 9, "110010011");
  EXPECT_EQ(std::string(symbol.module_rows[2], MAX_MODULES), fim_row);
}

}  // namespace
