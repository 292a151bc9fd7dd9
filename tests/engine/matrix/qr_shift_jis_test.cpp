// Shift JIS, the character set of Kanji mode and ECI 20: the JIS X 0208
// table both ways, the single bytes, and ECI 20 text.
#include <gtest/gtest.h>

#include <string>

#include "engine/matrix/eci_text.h"
#include "engine/matrix/shift_jis.h"

namespace {

// Walks lead bytes 0x81 to 0xEF against trail bytes 0x40 to 0xFC. Every code that decodes must
// encode back to itself, and the count of decodable codes fixes the size of the two-byte table at
// 6879.
TEST(QrShiftJis, EveryTwoByteCodeRoundTrips) {
  int characters = 0;
  for (int lead = 0x81; lead <= 0xEF; ++lead)
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      // The lead byte is the high byte: lead 0x88 with trail 0x9F gives 0x889F.
      const int code = lead << 8 | trail;
      const std::optional<char32_t> c = unicode_from_shift_jis(code);
      if (!c) continue;
      ++characters;
      EXPECT_EQ(shift_jis_from_unicode(*c), code) << std::hex << code;
    }
  EXPECT_EQ(characters, 6879);
}

TEST(QrShiftJis, Mapping) {
  struct Case {
    int code;
    char32_t character;
  };
  const Case cases[] = {
      {0x41, U'A'},          {0x5C, U'\\'},         {0x7E, U'~'},          {0xA1, U'\uFF61'},
      {0xDF, U'\uFF9F'},     {0x8140, U'\u3000'},   {0x815F, U'\uFF3C'},   {0x817C, U'\u2212'},
      {0x82A0, U'\u3042'},   {0x889F, U'\u4E9C'},   {0x8ABF, U'\u6F22'},   {0xEAA4, U'\u7199'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unicode_from_shift_jis(c.code), c.character) << std::hex << c.code;
    EXPECT_EQ(shift_jis_from_unicode(c.character), c.code) << std::hex << c.code;
  }
  // Gaps beside the single-byte ranges, unassigned two-byte codes and a negative code all decode
  // to an empty optional.
  for (int code : {0x80, 0xA0, 0xE0, 0x817F, 0x8240, 0xEB40, 0xF040, -1}) EXPECT_FALSE(unicode_from_shift_jis(code)) << code;
  // Characters without a code, including one beyond the Basic Multilingual Plane, map to
  // NO_SHIFT_JIS rather than to an empty optional.
  for (char32_t c : {U'\u00E9', U'\u00A5', U'\u20AC', U'\uFFFF', U'\U0001F642'}) EXPECT_EQ(shift_jis_from_unicode(c), NO_SHIFT_JIS);
}

TEST(QrShiftJis, Utf8TextAndEci20) {
  // UTF-8 text converts character by character, with two-byte and single-byte results mixed and
  // ASCII passed through. Text with an unmappable character, or a three-byte UTF-8 sequence cut
  // after two bytes, gives no result.
  EXPECT_EQ(shift_jis_from_utf8("\xE6\xBC\xA2\xE5\xAD\x97\xEF\xBD\xB1" "A"), "\x8A\xBF\x8E\x9A\xB1" "A");
  EXPECT_FALSE(shift_jis_from_utf8("caf\xC3\xA9"));
  EXPECT_FALSE(shift_jis_from_utf8("\xE6\xBC"));

  SymbolData data;
  data.bytes = "\xE6\xBC\xA2\xE5\xAD\x97";
  data.eci = ECI_SHIFT_JIS;
  std::string error;
  // With eci set to ECI_SHIFT_JIS, eci_bytes converts the UTF-8 bytes to Shift JIS and keeps the
  // ECI. On failure it returns nothing and leaves the message in error.
  const std::optional<EciBytes> written = eci_bytes(data, error);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->eci, ECI_SHIFT_JIS);
  EXPECT_EQ(written->bytes, "\x8A\xBF\x8E\x9A");
  data.bytes = "caf\xC3\xA9";
  EXPECT_FALSE(eci_bytes(data, error));
  EXPECT_EQ(error, "error: the text holds a character Shift JIS (ECI 20) cannot represent");
  // Raw data skips the conversion, so the same unconvertible bytes come back unchanged.
  data.raw = true;
  ASSERT_TRUE(eci_bytes(data, error));
  EXPECT_EQ(eci_bytes(data, error)->bytes, "caf\xC3\xA9");
}

}  // namespace
