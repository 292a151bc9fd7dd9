// GS1 element strings: the AI table's rules on good and bad bracket texts,
// the encoded form with its FNC1 separators, and the check digit.
#include <gtest/gtest.h>

#include <string>

#include "engine/gs1/gs1_ai_table.h"
#include "engine/gs1/gs1_checks.h"
#include "engine/gs1/gs1_parser.h"

namespace {

// The encoded form with '|' for each GS.
std::string visible(std::string encoded) {
  // Taken by value, so the caller's string is untouched; each GS byte becomes '|' so the expected
  // encodings stay readable.
  for (char& c : encoded)
    if (c == '\x1D') c = '|';
  return encoded;
}

// The encoded form drops the parentheses and puts a GS after each field whose AI lacks a
// predefined length, except the last field. Shown gives back the bracket text with its escapes
// resolved. (422) has fixed data of 3 digits yet still takes a GS, since only the
// predefined-length table spares one.
TEST(Gs1ElementString, EncodesWithSeparatorsAfterFieldsOfNoPredefinedLength) {
  struct Case {
    const char* what;
    const char* text;
    const char* encoded;
    const char* shown;
  } cases[] = {
      {"predefined lengths need no separator; the last field none", "(01)09501101530003(17)260101(10)AB-123",
       "010950110153000317260101"
       "10AB-123",
       "(01)09501101530003(17)260101(10)AB-123"},
      {"fixed-length AIs outside the predefined table are separated",
       "(01)09501101530003(422)250(7003)2601012359(8005)123456(21)x",
       "0109501101530003422250|70032601012359|8005123456|21x",
       "(01)09501101530003(422)250(7003)2601012359(8005)123456(21)x"},
      {"variable-length fields are separated", "(01)09501101530003(10)ABC(21)12345(3103)001750",
       "010950110153000310ABC|2112345|3103001750", "(01)09501101530003(10)ABC(21)12345(3103)001750"},
      {"escaped parentheses are data", "(01)09501101530003(10)A\\(B\\)", "010950110153000310A(B)",
       "(01)09501101530003(10)A(B)"},
      {"day 00 where the AI allows it, 29 February of a leap year", "(01)09501101530003(17)260100(11)240229",
       "01095011015300031726010011240229", "(01)09501101530003(17)260100(11)240229"},
      {"optional components present", "(7007)260101261231(253)9501101530003ABC(4330)012345-(8008)260101123045",
       "7007260101261231|2539501101530003ABC|4330012345-|8008260101123045",
       "(7007)260101261231(253)9501101530003ABC(4330)012345-(8008)260101123045"},
      {"a count with the GTIN of its contents; ranges of AIs", "(02)09501101530003(37)12(3922)995(91)x(99)y",
       "02095011015300033712|3922995|91x|99y", "(02)09501101530003(37)12(3922)995(91)x(99)y"},
      {"an AI repeated with the same data", "(01)09501101530003(10)A(10)A", "010950110153000310A|10A",
       "(01)09501101530003(10)A(10)A"},
  };
  for (const Case& c : cases) {
    Gs1ElementString parsed;
    EXPECT_EQ(parse_gs1(c.text, parsed), "") << c.what;
    EXPECT_EQ(visible(parsed.encoded), c.encoded) << c.what;
    EXPECT_EQ(parsed.shown, c.shown) << c.what;
  }
}

TEST(Gs1ElementString, KeepsTheElementsInOrder) {
  Gs1ElementString parsed;
  ASSERT_EQ(parse_gs1("(01)09501101530003(10)A\\)(3103)000123", parsed), "");
  // Elements keep input order, with the escaped \) already turned into ')'.
  std::vector<std::pair<std::string, std::string>> elements = {
      {"01", "09501101530003"}, {"10", "A)"}, {"3103", "000123"}};
  EXPECT_EQ(parsed.elements, elements);
}

// Positions in the messages count from 1: in the bracket text for bracket errors, where ')' is the
// 19th character, and within the AI's data for character errors, where '~' is the second of A~B.
// 250229 fails because year 25 is no leap year, and 19000229 because 1900 is a century year not
// divisible by 400, while 240229 is accepted.
TEST(Gs1ElementString, RefusesNamingTheAiAndTheRule) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "error: GS1 data is empty; give AIs in parentheses with their data, e.g. (01)09501101530003"},
      {"09501101530003", "error: malformed GS1 brackets: the data must begin with an AI in parentheses, e.g. (01)"},
      {"(01", "error: malformed GS1 brackets: '(' at position 1 has no ')'"},
      {"(1)2", "error: malformed GS1 brackets: (1) is not an AI of 2 to 4 digits"},
      {"(0A)1", "error: malformed GS1 brackets: (0A) is not an AI of 2 to 4 digits"},
      {"(01)09501101530003)", "error: malformed GS1 brackets: ')' at position 19 closes no '('; write \\) in data"},
      {"(01)09501101530003(04)123", "error: AI (04) is not a GS1 Application Identifier"},
      {"(3106)123456", "error: AI (3106) is not a GS1 Application Identifier"},
      {"(10)", "error: AI (10) has no data"},
      {"(01)0950110153000", "error: AI (01) takes 14 digits; 13 given"},
      {"(01)09501101530003(10)ABCDEFGHIJKLMNOPQRSTU", "error: AI (10) takes up to 20 characters; 21 given"},
      {"(7007)1234567", "error: AI (7007) takes 6 digits, then optionally 6 digits; 7 given"},
      {"(421)12", "error: AI (421) takes 3 digits, then up to 9 characters; 2 given"},
      {"(01)09501101530003(10)A~B", "error: AI (10) data has '~' at position 2, which is not in GS1 character set 82"},
      {"(01)09501101530003(10)A\xC3\xA9",
       "error: AI (10) data has byte 0xC3 at position 2, which is not in GS1 character set 82"},
      {"(01)095011015300A3", "error: AI (01) data has 'A' at position 13, which is not a digit"},
      {"(8010)ab", "error: AI (8010) data has 'a' at position 1, which is not in GS1 character set 39"},
      {"(01)09501101530004", "error: AI (01) check digit is 4; it should be 3"},
      {"(00)106141412345678900", "error: AI (00) check digit is 0; it should be 8"},
      {"(414)9501101530001", "error: AI (414) check digit is 1; it should be 3"},
      {"(8003)0950110153000112", "error: AI (8003) check digit is 1; it should be 3"},
      {"(01)09501101530003(17)261301", "error: AI (17) holds an impossible date 261301: there is no month 13"},
      {"(01)09501101530003(17)260230", "error: AI (17) holds an impossible date 260230: month 02 has no day 30"},
      {"(01)09501101530003(17)250229", "error: AI (17) holds an impossible date 250229: month 02 has no day 29"},
      {"(7006)260100", "error: AI (7006) holds an impossible date 260100: month 01 has no day 00"},
      {"(7250)19000229", "error: AI (7250) holds an impossible date 19000229: month 02 has no day 29"},
      {"(7003)2601012400", "error: AI (7003) holds an impossible time 2400: there is no hour 24"},
      {"(8008)2601012361", "error: AI (8008) holds an impossible time 61: there is no minute 61"},
      {"(4321)2", "error: AI (4321) takes a flag of 0 or 1; 2 given"},
      {"(4330)123456+", "error: AI (4330) may end only with a minus sign '-'; '+' given"},
      {"(7258)1x2", "error: AI (7258) takes '/' between its digits; 'x' given"},
      {"(21)X", "error: AI (21) requires AI (01) or (8006)"},
      {"(10)ABC", "error: AI (10) requires AI (01), (02), (8006) or (8026)"},
      {"(02)09501101530003", "error: AI (02) requires AI (37)"},
      {"(37)5", "error: AI (37) requires AI (02) or (8026)"},
      {"(8026)095011015300030102", "error: AI (8026) requires AI (37)"},
      {"(254)A", "error: AI (254) requires AI (414)"},
      {"(00)106141412345678908(8020)A", "error: AI (8020) requires AI (415)"},
      {"(01)09501101530003(02)09501101530003(37)5", "error: AIs (01) and (02) cannot be used together"},
      {"(01)09501101530003(10)A(10)B", "error: AI (10) appears twice with different data"},
  };
  for (const Case& c : cases) {
    // Each record starts as "kept", and after every refusal its encoded form must still read
    // "kept", so a refusal may not write a partial result.
    Gs1ElementString parsed{"kept", "kept", {}};
    EXPECT_EQ(parse_gs1(c.text, parsed), c.error) << c.text;
    EXPECT_EQ(parsed.encoded, "kept") << c.text;
  }
}

// Ranges are matched by value, so 3100 and 3105 are found but 3106 is not. The digit count matters
// too: 010 and 1 are unknown although 01 is known.
TEST(Gs1AiTable, FindsRangesAndThePredefinedLengths) {
  for (const char* ai : {"00", "01", "03", "3100", "3105", "3695", "3955", "410", "417", "7030", "7039", "91", "99"})
    EXPECT_NE(find_gs1_ai(ai), nullptr) << ai;
  for (const char* ai : {"04", "14", "3106", "3380", "3944", "418", "7012", "8015", "010", "1"})
    EXPECT_EQ(find_gs1_ai(ai), nullptr) << ai;
  for (const char* ai : {"00", "01", "11", "17", "20", "3103", "3695", "410"})
    EXPECT_TRUE(gs1_ai_has_predefined_length(ai)) << ai;
  // Fixed data does not make a length predefined: 422 and 7003 have fixed data yet still need a
  // GS.
  for (const char* ai : {"10", "21", "235", "3940", "422", "7003", "8005", "90"})
    EXPECT_FALSE(gs1_ai_has_predefined_length(ai)) << ai;
  const Gs1Ai* batch = find_gs1_ai("10");
  EXPECT_EQ(gs1_min_data_length(*batch), 1);
  EXPECT_EQ(gs1_max_data_length(*batch), 20);
  // (7007) takes 6 digits and then optionally 6 more, so its data runs from 6 to 12.
  const Gs1Ai* harvest = find_gs1_ai("7007");
  EXPECT_EQ(gs1_min_data_length(*harvest), 6);
  EXPECT_EQ(gs1_max_data_length(*harvest), 12);
}

// The weights 3, 1, 3 and onward run from the rightmost given digit. For 0950110153000 the sum is
// 47, and 10 minus its last digit 7 gives 3; a sum ending in 0 gives 0.
TEST(Gs1CheckDigit, WorkedExamples) {
  EXPECT_EQ(gs1_check_digit("0950110153000"), 3);      // GTIN-14 09501101530003
  EXPECT_EQ(gs1_check_digit("400638133393"), 1);       // GTIN-13 4006381333931
  EXPECT_EQ(gs1_check_digit("10614141234567890"), 8);  // SSCC 106141412345678908
  EXPECT_EQ(gs1_check_digit("950110153000"), 3);       // GLN 9501101530003
}

}  // namespace
