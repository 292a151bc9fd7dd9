#include "engine/linear/telepen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/result.h"
#include "tests/engine/linear_test_support.h"

namespace {

// The Telepen widths of a character from its bits: the seven code bits and
// an even-parity bit, least significant first. A 1 is a narrow bar and
// space ("11"), a pair of 0s a wide bar and narrow space ("31"), 0 1 0 a wide
// bar and space ("33"); a 0 before a run of at least two 1s opens with "13"
// and the run's last 1 and the 0 after it close with "13".
std::string telepen_widths(int code) {
  int bits[9] = {};  // one spare: a parity bit makes the zeros pair up
  int ones = 0;
  for (int b = 0; b < 7; ++b) ones += bits[b] = (code >> b) & 1;
  bits[7] = ones % 2;
  std::string widths;
  bool in_run = false;
  for (int i = 0; i < 8;) {
    if (in_run && bits[i] == 1 && i + 1 < 8 && bits[i + 1] == 0) {
      widths += "13";
      i += 2;
      in_run = false;
    } else if (bits[i] == 1) {
      widths += "11";
      i += 1;
    } else if (bits[i + 1] == 0) {
      widths += "31";
      i += 2;
    } else if (i + 2 < 8 && bits[i + 2] == 0) {
      widths += "33";
      i += 3;
    } else {
      widths += "13";
      i += 2;
      in_run = true;
    }
  }
  return widths;
}

// Start "_", the codes, the check character 127 - (sum mod 127), stop "z".
std::string telepen_row(const std::string& codes) {
  std::string widths = telepen_widths('_');
  int sum = 0;
  for (unsigned char code : codes) {
    widths += telepen_widths(code);
    sum += code;
  }
  return modules_of(widths + telepen_widths(127 - sum % 127) + telepen_widths('z'));
}

TEST(Telepen, EveryCharacterFollowsItsBits) {
  for (int code = 1; code <= 127; ++code) {
    std::string data(1, static_cast<char>(code));
    Encoded encoded = run_encoder(encode_telepen, 32, data);
    ASSERT_EQ(encoded.result, RESULT_OK) << code;
    EXPECT_EQ(encoded.row, telepen_row(data)) << code;
    EXPECT_EQ(encoded.width, 64) << code;
    EXPECT_EQ(encoded.data_text, data);
  }
}

// Code 127 is all narrow, both as data and as a check value of 127.
TEST(Telepen, WorkedExamples) {
  const std::string all_narrow = modules_of("1111111111111111");
  EXPECT_EQ(telepen_widths(127), "1111111111111111");

  Encoded ab = run_encoder(encode_telepen, 32, "AB");
  ASSERT_EQ(ab.result, RESULT_OK);
  EXPECT_EQ(ab.width, 80);
  EXPECT_EQ(ab.row.substr(48, 16), modules_of(telepen_widths(123)));

  Encoded sum_127 = run_encoder(encode_telepen, 32, "A>");
  ASSERT_EQ(sum_127.result, RESULT_OK);
  EXPECT_EQ(sum_127.row, telepen_row("A>"));
  EXPECT_EQ(sum_127.row.substr(48, 16), all_narrow);

  Encoded del = run_encoder(encode_telepen, 32, "\x7F");
  ASSERT_EQ(del.result, RESULT_OK);
  EXPECT_EQ(del.row.substr(16, 16), all_narrow);

  Encoded numeric = run_encoder(encode_telepen_numeric, 100, "123");
  ASSERT_EQ(numeric.result, RESULT_OK);
  EXPECT_EQ(numeric.data_text, "0123");
  EXPECT_EQ(numeric.row, telepen_row({28, 50}));
  EXPECT_EQ(numeric.row.substr(48, 16), modules_of(telepen_widths(49)));
  EXPECT_EQ(numeric.width, 80);
}

TEST(Telepen, NumericPairsAndLengths) {
  std::string every_pair, codes;
  for (int pair = 0; pair < 30; ++pair) {
    every_pair += std::to_string(pair / 10) + std::to_string(pair % 10);
    codes += static_cast<char>(pair + 27);
  }
  Encoded low = run_encoder(encode_telepen_numeric, 100, every_pair);
  ASSERT_EQ(low.result, RESULT_OK);
  EXPECT_EQ(low.row, telepen_row(codes));
  EXPECT_EQ(low.width, 33 * 16);

  const std::string nines(59, '9');
  Encoded odd = run_encoder(encode_telepen_numeric, 100, nines);
  ASSERT_EQ(odd.result, RESULT_OK);
  EXPECT_EQ(odd.data_text, "0" + nines);
  EXPECT_EQ(odd.row, telepen_row(std::string(1, 27 + 9) + std::string(29, 27 + 99)));

  Encoded empty = run_encoder(encode_telepen_numeric, 100, "");
  EXPECT_EQ(empty.row, telepen_row(""));

  Encoded longest = run_encoder(encode_telepen, 32, std::string(30, '~'));
  ASSERT_EQ(longest.result, RESULT_OK);
  EXPECT_EQ(longest.width, 33 * 16);
}

TEST(Telepen, RefusalsLeaveTheRecord) {
  struct Case {
    Encoder encoder;
    int symbology;
    std::string data;
    int result;
    const char* message;
  } cases[] = {
      {encode_telepen, 32, std::string(31, 'A'), RESULT_TOO_LONG, "error: input too long(<=30)"},
      {encode_telepen, 32, "A\x80", RESULT_INVALID_DATA, "error: invalid characters in input data"},
      {encode_telepen, 32, "\xFF", RESULT_INVALID_DATA, "error: invalid characters in input data"},
      {encode_telepen_numeric, 100, std::string(61, '1'), RESULT_TOO_LONG, "error: input too long(<=60)"},
      {encode_telepen_numeric, 100, "12A", RESULT_INVALID_DATA, "error: invalid characters in data"},
      {encode_telepen_numeric, 100, "1\xB2", RESULT_INVALID_DATA, "error: invalid characters in data"},
  };
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(c.encoder, c.symbology, c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.data);
    EXPECT_EQ(encoded.row_count, 0);
  }
}

}  // namespace
