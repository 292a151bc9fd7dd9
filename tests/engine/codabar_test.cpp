/*
 * Checks the Codabar encoder through run_encoder with the setting 18. Accepted data must open and
 * close with a letter A to D in either case; those letters are encoded as data, shown upper-cased,
 * and drawn in a single row, while refused data reports a result code and message and writes no
 * row.
 */
#include "engine/linear/codabar.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/result.h"
#include "tests/engine/linear_test_support.h"

namespace {

TEST(Codabar, StartAndStopLettersAreData) {
  struct Case {
    std::string data;
    std::string shown;
    std::string row;
  } cases[] = {
      {"a123b", "A123B", "1011001001010101100101010010110110010101010010010110"},
      {"A-$:/.+D", "A-$:/.+D",
       modules_of("11221211" "11122111" "11221111" "21112121" "21211121" "21212111" "11212121" "11122211")},
      {"CBAD", "CBAD", modules_of("11121221" "12121121" "11221211" "11122211")},
      {"AA", "AA", modules_of("11221211" "11221211")},
  };
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(encode_codabar, 18, c.data);
    ASSERT_EQ(encoded.result, RESULT_OK) << c.data;
    EXPECT_EQ(encoded.data_text, c.shown);
    // The row is compared character for character, whether it is given literally or built by
    // modules_of from width digits.
    EXPECT_EQ(encoded.row, c.row) << c.data;
    EXPECT_EQ(encoded.row_count, 1);
  }
  // 60 characters, start and stop letters included, are accepted; the refusal case below shows
  // that 61 fail with the <=60 message.
  std::string longest = "A" + std::string(58, '7') + "D";
  EXPECT_EQ(run_encoder(encode_codabar, 18, longest).result, RESULT_OK);
}

// The data is upper-cased before it is checked, so a refusal can leave it
// upper-cased; no row is written.
TEST(Codabar, Refusals) {
  // One message serves two result codes: data with a missing start or stop letter, empty data
  // included, gives RESULT_INVALID_INPUT, while a wrong end letter such as E, or a character
  // outside the set between the letters, gives RESULT_INVALID_DATA.
  const std::string invalid = "error: invalid characters in data";
  struct Case {
    std::string data;
    int result;
    std::string message;
    std::string shown;
  } cases[] = {
      {"123", RESULT_INVALID_INPUT, invalid, "123"},
      {"", RESULT_INVALID_INPUT, invalid, ""},
      {"a12", RESULT_INVALID_INPUT, invalid, "A12"},
      {"12b", RESULT_INVALID_INPUT, invalid, "12B"},
      {"a12e", RESULT_INVALID_DATA, invalid, "A12E"},
      {"A1*B", RESULT_INVALID_DATA, invalid, "A1*B"},
      {"A1\xC1" "B", RESULT_INVALID_DATA, invalid, "A1\xC1" "B"},
      {"a" + std::string(60, '1'), RESULT_TOO_LONG, "error: input too long(<=60)", "a" + std::string(60, '1')},
  };
  for (const Case& c : cases) {
    Encoded encoded = run_encoder(encode_codabar, 18, c.data);
    EXPECT_EQ(encoded.result, c.result) << c.data;
    EXPECT_EQ(encoded.error_text, c.message) << c.data;
    EXPECT_EQ(encoded.data_text, c.shown);
    EXPECT_EQ(encoded.row_count, 0);
  }
}

}  // namespace
