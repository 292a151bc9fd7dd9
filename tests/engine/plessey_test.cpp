/*
 * Tests Plessey and the five MSI variants against rows built here from bit rules. Expected rows
 * are width strings, whose digits sum to the module count, passed through modules_of. The Plessey
 * check bits are recomputed here by long division rather than taken from the encoder. MSI variants
 * with check digits must show those digits in the data text, and the row must draw exactly that
 * text. Refusals pin the length limits, including a second Plessey limit set by the row width.
 */
#include "engine/linear/plessey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/result.h"
#include "tests/engine/linear_test_support.h"

namespace {

// Expects 0 to 9 or uppercase A to F; for example, 'B' gives 11.
int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Plessey: four bits per character, least significant first, 0 as a narrow
// bar and wide space, 1 the other way round.
std::vector<int> plessey_bits(const std::string& data) {
  std::vector<int> bits;
  // For '1' the bits come out as 1, 0, 0, 0.
  for (char c : data)
    for (int bit = 0; bit < 4; ++bit) bits.push_back((hex_value(c) >> bit) & 1);
  return bits;
}

// The eight check bits by long division: wherever a data bit is 1, the nine
// bits from it on are combined with the generator 1 1 1 1 0 1 0 0 1.
std::vector<int> plessey_check_bits(const std::string& data) {
  std::vector<int> bits = plessey_bits(data);
  std::size_t data_bits = bits.size();
  // Eight appended zero bits will hold the remainder.
  bits.resize(data_bits + 8, 0);
  const int generator[9] = {1, 1, 1, 1, 0, 1, 0, 0, 1};
  // Only data bits start a step, and j + 8 stays inside the padded bits. For '1' the steps at bits
  // 0 and 1 leave the remainder 1 1 1 0 1 1 0 0, as WorkedExamples expects.
  for (std::size_t j = 0; j < data_bits; ++j)
    if (bits[j] == 1)
      for (int k = 0; k < 9; ++k) bits[j + k] ^= generator[k];
  return {bits.begin() + data_bits, bits.end()};
}

std::string plessey_row(const std::string& data) {
  // Each bit is a pair of widths between the start and stop widths: 31 for a 1 and 13 for a 0.
  std::string widths = "31311331";
  for (int bit : plessey_bits(data)) widths += bit ? "31" : "13";
  for (int bit : plessey_check_bits(data)) widths += bit ? "31" : "13";
  return modules_of(widths + "331311313");
}

// MSI: four bits per digit, most significant first, 0 as "12", 1 as "21".
std::string msi_row(const std::string& digits) {
  // For "12" the widths are 21, then 12 12 12 21 for 1, then 12 12 21 12 for 2, then 121: 31
  // modules in all.
  std::string widths = "21";
  for (char c : digits)
    for (int bit = 3; bit >= 0; --bit) widths += ((c - '0') >> bit) & 1 ? "21" : "12";
  return modules_of(widths + "121");
}

struct Variant {
  Encoder encoder;
  int symbology;
};

// Each MSI encoder paired with the symbology number it runs under.
const Variant msi_variants[] = {{encode_msi, 47},
                                {encode_msi_mod10, 101},
                                {encode_msi_mod10_mod10, 102},
                                {encode_msi_mod11, 103},
                                {encode_msi_mod11_mod10, 104}};

TEST(Plessey, EveryCharacterFollowsItsBits) {
  const std::string all = "0123456789ABCDEF";
  Encoded encoded = run_encoder(encode_plessey, 86, all);
  ASSERT_EQ(encoded.result, RESULT_OK);
  EXPECT_EQ(encoded.row, plessey_row(all));
  EXPECT_EQ(encoded.data_text, all);

  Encoded msi = run_encoder(encode_msi, 47, "0123456789");
  ASSERT_EQ(msi.result, RESULT_OK);
  EXPECT_EQ(msi.row, msi_row("0123456789"));
}

TEST(Plessey, WorkedExamples) {
  Encoded one = run_encoder(encode_plessey, 86, "1");
  ASSERT_EQ(one.result, RESULT_OK);
  EXPECT_EQ(plessey_check_bits("1"), (std::vector<int>{1, 1, 1, 0, 1, 1, 0, 0}));
  // Start 16, one character 16, eight check bits 32 and stop 19 give 83 modules.
  EXPECT_EQ(one.row, modules_of("31311331" "31131313" "3131311331311313" "331311313"));
  EXPECT_EQ(one.width, 83);
  EXPECT_EQ(one.data_text, "1");

  Encoded twelve = run_encoder(encode_msi, 47, "12");
  EXPECT_EQ(twelve.row, "1101001001001101001001101001001");
  EXPECT_EQ(twelve.data_text, "12");
}

// The data text shows the check digits, and the row draws exactly the digits
// shown.
TEST(Plessey, MsiCheckDigits) {
  struct Case {
    const char* what;
    Encoder encoder;
    int symbology;
    std::string data;
    std::string shown;
  } cases[] = {
      {"modulo 10", encode_msi_mod10, 101, "1234567", "12345674"},
      {"modulo 10 twice", encode_msi_mod10_mod10, 102, "1234567", "123456741"},
      {"modulo 11", encode_msi_mod11, 103, "1234567", "12345674"},
      {"modulo 11 value 10 as two digits", encode_msi_mod11, 103, "6", "610"},
      {"modulo 11 then 10", encode_msi_mod11_mod10, 104, "1234567", "123456741"},
      {"modulo 11 value 10, then 10 over both digits", encode_msi_mod11_mod10, 104, "6", "6106"},
      {"modulo 10 of 20 digits, computed exactly", encode_msi_mod10, 101, "12345678901234567890",
       "123456789012345678906"},
      {"modulo 10 of 55 nines", encode_msi_mod10, 101, std::string(55, '9'), std::string(55, '9') + "5"},
      {"modulo 10 of nothing", encode_msi_mod10, 101, "", "0"},
      {"modulo 11 of nothing", encode_msi_mod11, 103, "", "0"},
      {"plain", encode_msi, 47, "", ""},
  };
  // The row is rebuilt from the shown text, so every drawn digit also appears in the data text.
  // With no data, the variants with a check still draw the check digit 0, and plain MSI draws
  // nothing.
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(c.encoder, c.symbology, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.what;
    EXPECT_EQ(encoded.data_text, c.shown) << c.what;
    EXPECT_EQ(encoded.row, msi_row(c.shown)) << c.what;
    EXPECT_EQ(encoded.row_count, 1) << c.what;
  }
}

TEST(Plessey, LongestData) {
  // 55 digits is accepted by every MSI variant.
  for (const Variant& v : msi_variants) {
    Encoded encoded = run_encoder(v.encoder, v.symbology, std::string(55, '8'));
    EXPECT_EQ(encoded.result, RESULT_OK) << v.symbology;
  }
  // 58 characters take 16 + 58 x 16 + 32 + 19 modules.
  const std::string longest(58, 'F');
  // The widths sum to 995; one more character would make 1011.
  Encoded plessey = run_encoder(encode_plessey, 86, longest);
  ASSERT_EQ(plessey.result, RESULT_OK);
  EXPECT_EQ(plessey.width, 995);
  EXPECT_EQ(plessey.row, plessey_row(longest));
}

TEST(Plessey, RefusalsLeaveTheRecord) {
  struct Case {
    Encoder encoder;
    int symbology;
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {encode_plessey, 86, std::string(66, '1'), RESULT_TOO_LONG, "error: input too long(<=65)"},
      {encode_plessey, 86, std::string(66, 'x'), RESULT_TOO_LONG, "error: input too long(<=65)"},
      // 59 to 65 characters would pass the row of 1000 modules.
      {encode_plessey, 86, std::string(65, '1'), RESULT_TOO_LONG, "error: input too long(<=58)"},
      {encode_plessey, 86, std::string(59, '1'), RESULT_TOO_LONG, "error: input too long(<=58)"},
      {encode_plessey, 86, "12a", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_plessey, 86, "G", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_plessey, 86, "1\xB1", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_msi, 47, std::string(56, '1'), RESULT_TOO_LONG, "error: input too long(<=55)"},
      {encode_msi_mod10, 101, std::string(56, '1'), RESULT_TOO_LONG, "error: input too long(<=55)"},
      {encode_msi_mod10_mod10, 102, std::string(56, '1'), RESULT_TOO_LONG, "error: input too long(<=55)"},
      {encode_msi_mod11, 103, std::string(56, '1'), RESULT_TOO_LONG, "error: input too long(<55)"},
      {encode_msi_mod11_mod10, 104, std::string(56, '1'), RESULT_TOO_LONG, "error: input too long(<55)"},
      {encode_msi, 47, "1A", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_msi_mod10, 101, "1-2", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_msi_mod11_mod10, 104, "\xB9", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  // Length is checked before characters, so 66 letters x get the length message. The 58-character
  // limit is reached only by data that passes the 65 limit.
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
