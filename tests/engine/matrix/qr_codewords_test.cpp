// QR Code and Micro QR below the matrix: the codewords of worked examples,
// the bit stream's headers, capacities, refusals and the level boost.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/matrix/qr/qr_bits.h"
#include "engine/matrix/qr/qr_characters.h"
#include "engine/matrix/qr/qr_encoder.h"
#include "engine/matrix/qr/qr_segmentation.h"
#include "engine/reed_solomon.h"

namespace {

struct Codewords {
  std::vector<int> data;
  std::vector<int> all;  // data and error correction, interleaved
};

Codewords codewords_of(const SymbolData& data, QrForm form) {
  std::string error;
  const std::vector<QrText> texts = qr_texts(data, form.micro, error);
  EXPECT_EQ(error, "");
  QrSegmentation segmentation;
  EXPECT_TRUE(qr_segment(texts.front(), form.mode_class(), segmentation));
  const std::vector<std::uint8_t> data_codewords = qr_data_codewords(texts.front(), segmentation, form);
  const std::vector<std::uint8_t> all = qr_final_codewords(data_codewords, form);
  return {{data_codewords.begin(), data_codewords.end()}, {all.begin(), all.end()}};
}

// The data refers to the bytes, which must outlive it.
SymbolData text(std::string_view bytes) {
  SymbolData data;
  data.bytes = bytes;
  return data;
}

std::vector<int> tail(const std::vector<int>& v, std::size_t count) { return {v.end() - count, v.end()}; }

// The data bit stream as 0s and 1s.
std::string bits_of(const SymbolData& data, QrForm form) {
  std::string bits;
  for (int codeword : codewords_of(data, form).data)
    for (int bit = 7; bit >= 0; --bit) bits += (codeword >> bit) & 1 ? '1' : '0';
  return bits;
}

TEST(QrCodewords, WorkedExamples) {
  const Codewords digits = codewords_of(text("01234567"), {false, 1, 1});
  EXPECT_EQ(digits.data, (std::vector<int>{16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17}));
  EXPECT_EQ(tail(digits.all, 10), (std::vector<int>{165, 36, 212, 193, 237, 54, 199, 135, 44, 85}));
  EXPECT_EQ(tail(codewords_of(text("HELLO WORLD"), {false, 1, 1}).all, 10),
            (std::vector<int>{196, 35, 39, 119, 235, 215, 231, 226, 93, 23}));
  EXPECT_EQ(tail(codewords_of(text("HELLO WORLD"), {false, 1, 2}).all, 13),
            (std::vector<int>{168, 72, 22, 82, 217, 54, 156, 0, 46, 15, 180, 122, 16}));
  // Micro QR M2-L: mode 0, count 1000, 012 345 67, a 5-bit terminator cut
  // to 3 by the capacity.
  const Codewords micro = codewords_of(text("01234567"), {true, 2, 0});
  EXPECT_EQ(micro.data, (std::vector<int>{0x40, 0x18, 0xAC, 0xC3, 0x00}));
  EXPECT_EQ(tail(micro.all, 5), (std::vector<int>{0x86, 0x0D, 0x22, 0xAE, 0x30}));
}

// Blocks of two lengths (5-Q: 2 x 15 and 2 x 16 data codewords, 18 EC
// each): data interleaved column by column, the longer blocks' last
// codewords after; each block's codeword vanishes at the generator's roots.
TEST(QrCodewords, InterleavedBlocksOfTwoLengths) {
  const QrForm form{false, 5, 2};
  const std::string long_text(40, 'x');
  const Codewords c = codewords_of(text(long_text), form);
  ASSERT_EQ(c.data.size(), 62u);
  ASSERT_EQ(c.all.size(), 134u);
  const int starts[] = {0, 15, 30, 46};
  for (int block = 0; block < 4; ++block) {
    std::vector<std::uint8_t> codeword;
    const int length = block < 2 ? 15 : 16;
    for (int k = 0; k < length; ++k) {
      const int place = k < 15 ? 4 * k + block : 60 + block - 2;
      EXPECT_EQ(c.all[place], c.data[starts[block] + k]) << "block " << block << " codeword " << k;
      codeword.push_back(static_cast<std::uint8_t>(c.all[place]));
    }
    for (int k = 0; k < 18; ++k) codeword.push_back(static_cast<std::uint8_t>(c.all[62 + 4 * k + block]));
    EXPECT_TRUE((reed_solomon::syndromes_vanish<reed_solomon::Gf256Qr, std::uint8_t>(codeword, 18, 0)));
  }
}

// M1 and M3 end their data with a 4-bit codeword, padded with zeros.
TEST(QrCodewords, MicroShortLastCodeword) {
  // M1: no mode indicator, count 101, 123 45, terminator 000; 20 bits.
  EXPECT_EQ(codewords_of(text("12345"), {true, 1, 0}).data, (std::vector<int>{0xA3, 0xDA, 0xD0}));
  // M3-M: 68 bits: the pad codewords stop a nibble short, the last is 0.
  const std::vector<int> m3 = codewords_of(text("1"), {true, 3, 1}).data;
  ASSERT_EQ(m3.size(), 9u);
  EXPECT_EQ(tail(m3, 3), (std::vector<int>{0x11, 0xEC, 0x00}));
}

// The headers before the segments: ECI designators of 8, 16 and 24 bits,
// FNC1 in the first position after a designator, a designator at each
// change of character set, and % doubled in alphanumeric GS1 data.
TEST(QrCodewords, Headers) {
  struct Case {
    const char* what;
    SymbolData data;
    std::string prefix;
  };
  SymbolData eci_899 = text("A");
  eci_899.raw = true;
  eci_899.eci = 899;
  SymbolData eci_999999 = eci_899;
  eci_999999.eci = 999999;
  SymbolData gs1 = text("12");
  gs1.gs1 = true;
  SymbolData gs1_eci = gs1;
  gs1_eci.eci = 3;
  SymbolData percent = text("A%\x1D");
  percent.gs1 = true;
  const Case cases[] = {
      {"ASCII needs no designator", text("a"), "0100" "00000001" "01100001"},
      {"ISO 8859-1 after ECI 3", text("\xC3\xA9"), "0111" "00000011" "0100" "00000001" "11101001"},
      {"UTF-8 after ECI 26", text("\xC5\x81"), "0111" "00011010" "0100" "00000010" "11000101" "10000001"},
      {"two-byte designator", eci_899, "0111" "10" "00001110000011" "0010"},
      {"three-byte designator", eci_999999, "0111" "110" "011110100001000111111" "0010"},
      {"FNC1 first", gs1, "0101" "0001" "0000000010" "0001100"},
      {"FNC1 after the designator", gs1_eci, "0111" "00000011" "0101" "0001"},
      {"GS1 % doubled, GS as %", percent,
       "0101" "0010" "000000100" "00111101000" "11011010100"},
      // Three kanji in Kanji mode after ECI 20, then the minus sign (which
      // Shift JIS does not carry unambiguously) as UTF-8 after ECI 26.
      {"designator at each change", text("\xE7\x82\xB9\xE7\x82\xB9\xE7\x82\xB9\xE2\x88\x92"),
       "0111" "00010100" "1000" "00000011" "0110110011111" "0110110011111" "0110110011111"
       "0111" "00011010" "0100" "00000011" "11100010"},
  };
  for (const Case& c : cases) {
    const std::string bits = bits_of(c.data, {false, 2, 0});
    EXPECT_EQ(bits.substr(0, c.prefix.size()), c.prefix) << c.what;
  }
}

// Shift JIS text goes in Kanji mode after ECI 20, or without designator
// when the rest is ASCII; each character's 13-bit value from ISO/IEC 18004.
TEST(QrCodewords, KanjiMode) {
  EXPECT_EQ(kanji_mode_value(0x935F), 0xD9F);
  EXPECT_EQ(kanji_mode_value(0xE4AA), 0x1AAA);
  EXPECT_EQ(kanji_mode_value(0xA0A0), -1);
  // 点茗 with no designator: mode 1000, count 00000010, 0D9F, 1AAA.
  EXPECT_EQ(bits_of(text("\xE7\x82\xB9\xE8\x8C\x97"), {false, 1, 0}).substr(0, 38),
            "1000" "00000010" "0110110011111" "1101010101010");
  // With halfwidth katakana (a single Shift JIS byte) the set is named.
  const std::string five_kanji = "\xE7\x82\xB9\xE7\x82\xB9\xE7\x82\xB9\xE7\x82\xB9\xE7\x82\xB9";
  EXPECT_EQ(bits_of(text("\xEF\xBD\xB1" + five_kanji), {false, 1, 0}).substr(0, 57),
            "0111" "00010100" "0100" "00000001" "10110001" "1000" "00000101" "0110110011111");
}

TEST(QrCodewords, TerminatorAndPadding) {
  // 1-H holds 72 bits: "1" takes 4 + 10 + 4, then 0000, zeros to the byte,
  // then EC 11 EC ...
  EXPECT_EQ(codewords_of(text("1"), {false, 1, 3}).data,
            (std::vector<int>{0x10, 0x04, 0x40, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11}));
  // M1 holds 20 bits: five digits leave no room for all of the terminator.
  EXPECT_EQ(codewords_of(text("99999"), {true, 1, 0}).data, (std::vector<int>{0xBF, 0x3E, 0x30}));
}

QrSymbol encoded(const SymbolData& data, const QrSettings& settings) {
  QrSymbol symbol;
  const std::string error = encode_qr(data, settings, symbol);
  EXPECT_EQ(error, "");
  return symbol;
}

QrSettings settings_of(bool micro, int version, int level, bool boost = false) {
  QrSettings s;
  s.micro = micro;
  s.version = version;
  s.level = level;
  s.boost = boost;
  return s;
}

// The largest symbol's capacities in each mode, and one more refused
// naming the limit.
TEST(QrCapacity, LargestSymbols) {
  struct Case {
    bool micro;
    int version;
    int level;
    std::string fits;
    std::string message;  // for one character more
  };
  const std::string kanji = "\xE7\x82\xB9";
  auto repeat = [](const std::string& unit, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += unit;
    return s;
  };
  const Case cases[] = {
      {false, 40, 0, std::string(7089, '7'), "error: data too long for QR Code level L (at most 7089 digits)"},
      {false, 40, 0, std::string(4296, 'Q'), "error: data too long for QR Code level L (at most 4296 alphanumeric characters)"},
      {false, 40, 0, std::string(2953, 'q'), "error: data too long for QR Code level L (at most 2953 bytes)"},
      {false, 40, 0, repeat(kanji, 1817), "error: data too long for QR Code level L (at most 1817 kanji characters)"},
      {false, 40, 3, std::string(3057, '7'), "error: data too long for QR Code level H (at most 3057 digits)"},
      {false, 40, 3, std::string(1273, 'q'), "error: data too long for QR Code level H (at most 1273 bytes)"},
      {true, 1, 0, std::string(5, '7'), ""},
      {true, 2, 0, std::string(10, '7'), ""},
      {true, 2, 0, std::string(6, 'Q'), ""},
      {true, 2, 1, std::string(8, '7'), ""},
      {true, 2, 1, std::string(5, 'Q'), ""},
      {true, 3, 0, std::string(23, '7'), ""},
      {true, 3, 0, std::string(14, 'Q'), ""},
      {true, 3, 0, std::string(9, 'q'), ""},
      {true, 3, 0, repeat(kanji, 6), ""},
      {true, 3, 1, std::string(18, '7'), ""},
      {true, 3, 1, std::string(11, 'Q'), ""},
      {true, 3, 1, std::string(7, 'q'), ""},
      {true, 3, 1, repeat(kanji, 4), ""},
      {true, 4, 0, std::string(35, '7'), "error: data too long for Micro QR level L (at most 35 digits)"},
      {true, 4, 0, std::string(21, 'Q'), ""},
      {true, 4, 0, std::string(15, 'q'), "error: data too long for Micro QR level L (at most 15 bytes)"},
      {true, 4, 0, repeat(kanji, 9), ""},
      {true, 4, 1, std::string(30, '7'), ""},
      {true, 4, 1, std::string(18, 'Q'), ""},
      {true, 4, 1, std::string(13, 'q'), ""},
      {true, 4, 1, repeat(kanji, 8), ""},
      {true, 4, 2, std::string(21, '7'), ""},
      {true, 4, 2, std::string(13, 'Q'), ""},
      {true, 4, 2, std::string(9, 'q'), ""},
      {true, 4, 2, repeat(kanji, 5), "error: data too long for Micro QR level Q (at most 5 kanji characters)"},
  };
  for (const Case& c : cases) {
    const std::string unit = c.fits.substr(0, static_cast<unsigned char>(c.fits[0]) >= 0x80 ? 3 : 1);
    const QrSymbol symbol = encoded(text(c.fits), settings_of(c.micro, 0, c.level));
    EXPECT_EQ(symbol.version, c.version) << c.fits.size() << " bytes of " << unit;
    QrSymbol refused;
    const std::string error = encode_qr(text(c.fits + unit), settings_of(c.micro, c.version, c.level), refused);
    EXPECT_FALSE(error.empty()) << c.fits.size() << " bytes of " << unit;
    if (!c.message.empty()) {
      EXPECT_EQ(encode_qr(text(c.fits + unit), settings_of(c.micro, 0, c.level), refused), c.message);
    }
  }
}

TEST(QrEncoder, Refusals) {
  SymbolData gs1 = text("01");
  gs1.gs1 = true;
  SymbolData eci = text("1");
  eci.eci = 26;
  SymbolData eci_too_big = text("1");
  eci_too_big.eci = 1000000;
  SymbolData shift_jis = text("\xC3\xA9");
  shift_jis.eci = 20;
  const std::string kanji = "\xE7\x82\xB9";
  struct Case {
    SymbolData data;
    QrSettings settings;
    std::string message;
  };
  const std::string hundred(100, 'a');
  const std::string twenty(20, 'a');
  const std::string mega(1 << 20, '7');
  const std::string latin1_and_kanji = "\xC3\xA9" + kanji;
  const Case cases[] = {
      {text("1"), settings_of(false, 41, -1), "error: QR Code version 41 is out of range (1 to 40, or 0 for the smallest that holds the data)"},
      {text("1"), settings_of(true, 5, -1), "error: Micro QR version 5 is out of range (1 to 4, or 0 for the smallest that holds the data)"},
      {text("1"), settings_of(false, 0, 4), "error: QR Code level 4 is out of range (0 to 3: L to H)"},
      {text("1"), settings_of(true, 0, 3), "error: Micro QR level 3 is out of range (0 to 2: L to Q)"},
      {text("1"), settings_of(true, 1, 1), "error: Micro QR M1 has error detection only (level L)"},
      {text("1"), settings_of(true, 3, 2), "error: Micro QR M3 has no level Q (L or M; Q in M4 only)"},
      {gs1, settings_of(true, 0, -1), "error: Micro QR cannot carry GS1 data (it has no FNC1)"},
      {eci, settings_of(true, 0, -1), "error: Micro QR cannot carry an ECI designator"},
      {text("\xE7\x82\xB9"), settings_of(true, 2, -1), "error: Micro QR M2 has no Kanji mode (M3 and M4 only)"},
      {text("A"), settings_of(true, 1, -1), "error: Micro QR M1 holds digits only"},
      {text("a"), settings_of(true, 2, -1), "error: Micro QR M2 holds digits and the alphanumeric characters 0-9 A-Z space $ % * + - . / : only"},
      {text(latin1_and_kanji), settings_of(true, 0, -1), "error: Micro QR has no ECI: text beyond ISO 8859-1 must be Kanji mode characters with ASCII other than \\ and ~"},
      {text(hundred), settings_of(false, 2, 1), "error: data too long for QR Code version 2 at level M (version 6 needed)"},
      {text(twenty), settings_of(true, 3, 0), "error: data too long for Micro QR level L (at most 15 bytes)"},
      {eci_too_big, settings_of(false, 0, -1), "error: ECI 1000000 is out of range (0 to 999999)"},
      {shift_jis, settings_of(false, 0, -1), "error: the text holds a character Shift JIS (ECI 20) cannot represent"},
      {text("\xC3"), settings_of(false, 0, -1), "error: the data is not UTF-8 text"},
      {text(mega), settings_of(false, 0, 0), "error: data too long for QR Code level L (at most 7089 digits)"},
  };
  for (const Case& c : cases) {
    QrSymbol symbol;
    EXPECT_EQ(encode_qr(c.data, c.settings, symbol), c.message);
  }
  QrSettings mask = settings_of(false, 0, -1);
  mask.mask = 8;
  QrSymbol symbol;
  EXPECT_EQ(encode_qr(text("1"), mask, symbol), "error: QR Code mask 8 is out of range (0 to 7)");
  mask.micro = true;
  mask.mask = 4;
  EXPECT_EQ(encode_qr(text("1"), mask, symbol), "error: Micro QR mask 4 is out of range (0 to 3)");
}

// The level rises while the data still fits the version; a fixed version
// and a forced mask are kept.
TEST(QrEncoder, LevelBoostVersionAndMask) {
  EXPECT_EQ(encoded(text("01234567"), settings_of(false, 0, 1, true)).level, 3);
  EXPECT_EQ(encoded(text("01234567"), settings_of(false, 0, 1, false)).level, 1);
  const QrSymbol micro_boosted = encoded(text("123456789012345678"), settings_of(true, 0, -1, true));
  EXPECT_EQ(micro_boosted.version, 3);
  EXPECT_EQ(micro_boosted.level, 1);
  QrSymbol fixed = encoded(text("1"), settings_of(false, 7, 0, true));
  EXPECT_EQ(fixed.version, 7);
  EXPECT_EQ(fixed.level, 3);
  EXPECT_EQ(fixed.grid.width, 45);
  ASSERT_EQ(fixed.grid.rows.size(), 45u);
  for (int mask = 0; mask < 8; ++mask) {
    QrSettings s = settings_of(false, 0, 1);
    s.mask = mask;
    EXPECT_EQ(encoded(text("MASK"), s).mask, mask);
  }
  const QrSymbol micro = encoded(text("1"), settings_of(true, 0, -1));
  EXPECT_TRUE(micro.micro);
  EXPECT_EQ(micro.version, 1);
  EXPECT_EQ(micro.grid.width, 11);
}

}  // namespace
