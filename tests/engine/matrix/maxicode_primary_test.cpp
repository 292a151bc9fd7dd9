/*
 * Tests the primary-message helpers. parse_maxi_primary splits a POSTCODE,COUNTRY,SERVICE setting,
 * and is_maxi_carrier_message and split_maxi_carrier_message recognise a carrier message and take
 * it apart. maxi_structured_mode picks mode 2 or 3 from the postcode, and maxi_structured_primary
 * packs the fields and the mode into MAXI_PRIMARY_DATA codewords. Failing calls return an empty
 * optional and set the error out-parameter, which the tests read only after a failure.
 */
#include "engine/matrix/maxicode/maxicode_primary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PrimaryCodewords = std::array<std::uint8_t, MAXI_PRIMARY_DATA>;

TEST(MaxiCodePrimary, SettingSplitsAtTheLastTwoCommas) {
  std::string error;
  const std::optional<MaxiPrimary> plain = parse_maxi_primary("152382802,840,001", error);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->postcode, "152382802");
  EXPECT_EQ(plain->country, "840");
  EXPECT_EQ(plain->service, "001");
  // Because the split uses only the last two commas, a postcode may hold commas: "A,B,056,999"
  // gives the postcode "A,B".
  const std::optional<MaxiPrimary> comma = parse_maxi_primary("A,B,056,999", error);
  ASSERT_TRUE(comma);
  EXPECT_EQ(comma->postcode, "A,B");
  // Each of these has fewer than two commas, including the empty string, so none can be split.
  for (const char* wrong : {"", "12345", "12345,840", ",840"}) {
    EXPECT_FALSE(parse_maxi_primary(wrong, error)) << wrong;
    EXPECT_EQ(error, "error: the MaxiCode primary message must read POSTCODE,COUNTRY,SERVICE");
  }
}

TEST(MaxiCodePrimary, CarrierMessageKeepsItsHeaderInTheSecondaryMessage) {
  const std::string message =
      "[)>\x1E"
      "01\x1D"
      "96152382802\x1D"
      "840\x1D"
      "001\x1D"
      "1Z00004951\x1D"
      "UPSN";
  ASSERT_TRUE(is_maxi_carrier_message(message));
  std::string error;
  // The postcode, country and service are taken out together with their GS separators, and the
  // secondary message keeps the header followed by the remaining fields.
  const std::optional<MaxiCarrierMessage> carrier = split_maxi_carrier_message(message, error);
  ASSERT_TRUE(carrier) << error;
  EXPECT_EQ(carrier->primary.postcode, "152382802");
  EXPECT_EQ(carrier->primary.country, "840");
  EXPECT_EQ(carrier->primary.service, "001");
  EXPECT_EQ(carrier->secondary,
            "[)>\x1E"
            "01\x1D"
            "961Z00004951\x1D"
            "UPSN");

  // The prefix check accepts other digits after "01 GS" besides 96. It refuses a missing pair, a
  // non-digit in the pair, a header with 02 in place of 01, and any byte before the header.
  EXPECT_TRUE(
      is_maxi_carrier_message("[)>\x1E"
                              "01\x1D"
                              "97"));
  for (const char* other : {"[)>\x1E"
                            "01\x1D",
                            "[)>\x1E"
                            "02\x1D"
                            "96",
                            "[)>\x1E"
                            "01\x1D"
                            "9A",
                            "A[)>\x1E"
                            "01\x1D"
                            "96"})
    EXPECT_FALSE(is_maxi_carrier_message(other)) << testing::PrintToString(other);

  // Readers give back a GS after the class of service; without one the
  // message would not come back as it was.
  for (const char* unfinished : {"[)>\x1E"
                                 "01\x1D"
                                 "9612345",
                                 "[)>\x1E"
                                 "01\x1D"
                                 "9612345\x1D"
                                 "840\x1D"
                                 "001"}) {
    // Stopping after the postcode or after the service without a GS is refused with the same
    // error.
    EXPECT_FALSE(split_maxi_carrier_message(unfinished, error)) << testing::PrintToString(unfinished);
    EXPECT_EQ(error,
              "error: a MaxiCode carrier message needs GS after the postcode, the country code and the "
              "class of service");
  }
}

TEST(MaxiCodePrimary, ModeFollowsThePostcode) {
  // The mode follows from the postcode being all digits, whatever its length; the length is
  // checked later by maxi_structured_primary.
  EXPECT_EQ(maxi_structured_mode({"123456789", "840", "001"}), 2);
  EXPECT_EQ(maxi_structured_mode({"1234567890", "840", "001"}), 2);  // refused later as too long for mode 2
  EXPECT_EQ(maxi_structured_mode({"B1050", "056", "999"}), 3);
}

// The 60 bits: mode, postcode (and its length in mode 2), country, service,
// least significant first across the ten codewords.
TEST(MaxiCodePrimary, StructuredCodewords) {
  // The expected codewords are the ten 6-bit values the 60 bits fill, so each is at most 63.
  struct Case {
    const char* what;
    MaxiPrimary primary;
    int mode;
    PrimaryCodewords codewords;
  } cases[] = {
      {"mode 2, 9 digits", {"152382802", "840", "001"}, 2, {34, 20, 45, 20, 17, 18, 2, 18, 7, 0}},
      {"mode 2 keeps leading zeros in its length", {"00123", "840", "001"}, 2, {50, 30, 0, 0, 0, 16, 1, 18, 7, 0}},
      {"mode 2, largest values", {"999999999", "999", "999"}, 2, {50, 63, 9, 43, 57, 30, 50, 57, 31, 62}},
      {"mode 3, 5 characters padded with a space", {"B1050", "056", "999"}, 3, {3, 8, 28, 13, 28, 44, 0, 14, 28, 62}},
      {"mode 3, a digit postcode", {"123456", "000", "000"}, 3, {35, 29, 13, 61, 44, 28, 12, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::optional<PrimaryCodewords> codewords = maxi_structured_primary(c.primary, c.mode, error);
    ASSERT_TRUE(codewords) << c.what << ": " << error;
    EXPECT_EQ(*codewords, c.codewords) << c.what;
  }
}

TEST(MaxiCodePrimary, Refusals) {
  // Shared error texts: one for each mode's postcode rule.
  const std::string mode_2 = "error: a MaxiCode mode 2 postcode holds 1 to 9 digits";
  const std::string mode_3 =
      "error: a MaxiCode mode 3 postcode holds 1 to 6 characters of code set A (A-Z, 0-9, space and "
      "\"#$%&'()*+,-./:)";
  struct Case {
    MaxiPrimary primary;
    int mode;
    std::string error;
  } cases[] = {
      {{"1234567890", "840", "001"}, 2, mode_2},
      {{"", "840", "001"}, 2, mode_2},
      {{"1234A", "840", "001"}, 2, mode_2},
      {{"ABCDEFG", "840", "001"}, 3, mode_3},
      {{"", "840", "001"}, 3, mode_3},
      {{"ab1", "840", "001"}, 3, mode_3},
      {{"A!", "840", "001"}, 3, mode_3},
      {{"A\x1D", "840", "001"}, 3, mode_3},
      {{"12345", "84", "001"}, 2, "error: the MaxiCode country code must be 3 digits"},
      {{"12345", "84A", "001"}, 2, "error: the MaxiCode country code must be 3 digits"},
      {{"12345", "840", "0001"}, 2, "error: the MaxiCode class of service must be 3 digits"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each case must fail and set exactly its error.
    EXPECT_FALSE(maxi_structured_primary(c.primary, c.mode, error)) << c.primary.postcode;
    EXPECT_EQ(error, c.error) << c.primary.postcode;
  }
}

}  // namespace
