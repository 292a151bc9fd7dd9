// DataBar Expanded and Expanded Stacked: the encodation method of the fewest
// bits, the general-purpose field proven the shortest by a search of every
// mode sequence, the rows of the stacked form, refusals, and outside readers
// reading the symbols back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/linear/databar.h"
#include "engine/linear/databar_expanded_encodation.h"
#include "engine/linear/databar_general_purpose.h"
#include "tests/engine/matrix/grid_reader.h"

namespace {

constexpr char GS = '\x1D';

Gs1ElementString parsed(const std::string& text) {
  Gs1ElementString element_string;
  EXPECT_EQ(parse_gs1(text, element_string), "") << text;
  return element_string;
}

DataBarSymbol encoded(DataBarKind kind, const std::string& text, int segments = 4) {
  DataBarSymbol symbol;
  EXPECT_EQ(encode_databar(kind, text, {segments}, symbol), "") << text;
  return symbol;
}

TEST(DataBarExpanded, TakesTheEncodationMethodOfTheFewestBits) {
  struct Case {
    const char* text;
    const char* head;  // linkage flag and method field
    std::size_t bits;
  } cases[] = {
      {"(90)1", "000", 36},                                          // general, three data characters at least
      {"(01)98898765432106", "01", 48},                              // (01) and any data
      {"(01)98898765432106(3103)001750", "00100", 60},               // (01)(3103)
      {"(01)98898765432106(3202)009999", "00101", 60},               // (01)(3202) up to 9999
      {"(01)98898765432106(3203)022767", "00101", 60},               // (01)(3203) up to 22767
      {"(01)98898765432106(3203)022768", "00111001", 84},            // past it: (320x) without a date
      {"(01)98898765432106(3103)032768", "00111000", 84},            // (310x) without a date
      {"(01)98898765432106(3103)001750(11)100101", "00111000", 84},  // with (11)
      {"(01)98898765432106(3202)012345(17)991231", "00111111", 84},  // (320x) with (17)
      {"(01)98898765432106(3922)123", "001100", 72},                 // (01)(392x)
      {"(01)98898765432106(3932)978123", "001101", 72},              // (01)(393x) with its currency
      {"(01)98898765432106(3103)100000", "01", 84},                  // a weight past 99999
      {"(01)98898765432106(3924)123", "01", 84},                     // more than 3 decimals
      {"(01)08898765432103(3103)001750", "01", 84},                  // indicator digit not 9
  };
  for (const Case& c : cases) {
    std::string bits = databar_expanded_bits(parsed(c.text), 22);
    EXPECT_EQ(bits.substr(0, std::string(c.head).size()), c.head) << c.text;
    EXPECT_EQ(bits.size(), c.bits) << c.text;
  }
}

// The fewest data characters of any way through the modes: numeric pairs of
// digits and FNC1 (7 bits) and a last lone digit (7 bits, or 4 when only 4
// to 6 bits of the last character remain), alphanumeric and ISO/IEC 646
// codes, and the latches between the modes; FNC1 in alphanumeric or ISO/IEC
// 646 mode returns to numeric mode.
struct ModeSearch {
  std::string text;
  int bits_before;
  int fewest = 1000;

  static int code_bits(char c, int mode) {
    if ((c >= '0' && c <= '9') || c == GS) return 5;
    if (c >= 'A' && c <= 'Z') return mode == 1 ? 6 : 7;
    if (std::string_view("*,-./").find(c) != std::string_view::npos) return mode == 1 ? 6 : 8;
    if (mode == 1) return 0;
    return c >= 'a' && c <= 'z' ? 7 : 8;
  }

  static int characters(int bits) { return std::max(3, (bits + 11) / 12); }

  void search(std::size_t i, int mode, int bits, bool latched) {
    bool numeric = i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == GS);
    if (i == text.size()) fewest = std::min(fewest, characters(bits));
    if (mode == 0 && i + 1 == text.size() && numeric && text[i] != GS) {
      int room = characters(bits + 4) * 12 - bits;
      fewest = std::min(fewest, characters(bits + (room >= 4 && room <= 6 ? 4 : 7)));
    }
    if (i == text.size()) return;
    if (!latched) {
      const int latch[3][3] = {{0, 4, 9}, {3, 0, 5}, {3, 5, 0}};
      for (int to = 0; to < 3; ++to)
        if (to != mode) search(i, to, bits + latch[mode][to], true);
    }
    if (mode == 0) {
      bool pair = numeric && i + 1 < text.size() && ((text[i + 1] >= '0' && text[i + 1] <= '9') || text[i + 1] == GS) &&
                  !(text[i] == GS && text[i + 1] == GS);
      if (pair) search(i + 2, 0, bits + 7, false);
      return;
    }
    if (int code = code_bits(text[i], mode)) search(i + 1, text[i] == GS ? 0 : mode, bits + code, false);
  }
};

TEST(DataBarExpanded, GeneralPurposeFieldTakesTheFewestCharacters) {
  const std::string alphabet = std::string("12A!a-") + GS;
  unsigned seed = 24724;
  for (int trial = 0; trial < 300; ++trial) {
    seed = seed * 1103515245 + 12345;
    std::string text(1 + (seed >> 16) % 8, '1');
    for (char& c : text) {
      seed = seed * 1103515245 + 12345;
      c = alphabet[(seed >> 16) % alphabet.size()];
    }
    for (int bits_before : {5, 47}) {
      ModeSearch search{text, bits_before};
      search.search(0, 0, bits_before, false);
      GeneralPurposeField field = databar_general_purpose_field(text, bits_before, 3);
      EXPECT_EQ(field.data_characters, search.fewest) << text << " after " << bits_before;
      EXPECT_EQ(bits_before + field.bits.size(), 12u * field.data_characters);
    }
  }
}

TEST(DataBarExpanded, RefusesNamingTheRule) {
  struct Case {
    DataBarKind kind;
    const char* text;
    int segments;
    const char* error;
  } cases[] = {
      {DataBarKind::EXPANDED, "(01)09501101530003(17)260230", 4,
       "error: AI (17) holds an impossible date 260230: month 02 has no day 30"},
      {DataBarKind::EXPANDED, "(8010)AB#1", 4, "error: AI (8010) data has '#', which DataBar Expanded cannot encode"},
      {DataBarKind::EXPANDED, "(91)abcdefghijklmnopqrstuvwxyz(92)abcdefghij", 4,
       "error: DataBar Expanded holds at most 21 data characters; this element string needs 25"},
      {DataBarKind::EXPANDED_STACKED, "(90)1", 5,
       "error: DataBar Expanded Stacked takes an even number of segments per row from 2 to 22; 5 given"},
      {DataBarKind::EXPANDED_STACKED, "(90)1", 0,
       "error: DataBar Expanded Stacked takes an even number of segments per row from 2 to 22; 0 given"},
      {DataBarKind::EXPANDED_STACKED, "(90)1", 24,
       "error: DataBar Expanded Stacked takes an even number of segments per row from 2 to 22; 24 given"},
  };
  for (const Case& c : cases) {
    DataBarSymbol symbol;
    symbol.shown = "kept";
    EXPECT_EQ(encode_databar(c.kind, c.text, {c.segments}, symbol), c.error) << c.text;
    EXPECT_EQ(symbol.shown, "kept");
  }
  // The linear form takes any segments setting.
  EXPECT_EQ(encoded(DataBarKind::EXPANDED, "(90)1", 5).grid.rows.size(), 1u);
}

// (91)1234567890987654321 in rows of four characters: with two finder pairs
// a row, the second row is printed mirrored. (01)98898765432106 takes five
// symbol characters in one row and six in rows of four, leaving none alone
// in the last row, which (one finder, second row) is printed left to right a
// module further right. Both as ISO/IEC 24724 gives them (bwip-js draws the
// same).
TEST(DataBarExpandedStacked, RowsSeparatorsAndHeights) {
  DataBarSymbol mirrored = encoded(DataBarKind::EXPANDED_STACKED, "(91)1234567890987654321");
  std::vector<std::string> rows = {
      "010011100000100110101111111100001011001000010000010100111110001011101011111100001110001111010011000101",
      "000000011111011001010000000010100100110111101111101011000001110100010100000010100001110000101100110000",
      "000001010101010101010101010101010101010101010101010101010101010101010101010101010101010101010101010000",
      "000000110001001111100001000000001011111001001011110100110000010001101001010000001010001000101110000000",
      "101011001110110000011100111111110100000110110100001011001111101110010100001111110001110111010001111010",
  };
  EXPECT_EQ(mirrored.grid.rows, rows);
  EXPECT_EQ(mirrored.grid.row_heights, (std::vector<int>{34, 1, 1, 1, 34}));
  EXPECT_EQ(mirrored.shown, "(91)1234567890987654321");

  EXPECT_EQ(encoded(DataBarKind::EXPANDED, "(01)98898765432106").grid.width, 134);
  DataBarSymbol indented = encoded(DataBarKind::EXPANDED_STACKED, "(01)98898765432106");
  ASSERT_EQ(indented.grid.rows.size(), 5u);
  const std::string light(48, '0');
  EXPECT_EQ(indented.grid.rows[3], "000001100000100011001010000001010010111100111110110000" + light);
  EXPECT_EQ(indented.grid.rows[4], "001010011111011100110001111110000101000011000001001010" + light);
  EXPECT_EQ(indented.grid.width, 102);
}

TEST(DataBarExpandedStacked, SegmentsGiveTheRows) {
  // 20 symbol characters.
  const std::string text = "(91)123456789012345678901234567890123456789012345678901234567890";
  for (int segments : {2, 4, 6, 8, 10, 12, 20, 22}) {
    DataBarSymbol symbol = encoded(DataBarKind::EXPANDED_STACKED, text, segments);
    int rows = (20 + segments - 1) / segments;
    EXPECT_EQ(symbol.grid.rows.size(), static_cast<std::size_t>(4 * rows - 3)) << segments;
    EXPECT_EQ(symbol.grid.width, 2 + 17 * std::min(segments, 20) + 15 * std::min(segments, 20) / 2 + 2) << segments;
    for (const std::string& row : symbol.grid.rows) EXPECT_EQ(static_cast<int>(row.size()), symbol.grid.width);
  }
}

// The pictures' folder, removed when the program ends.
struct Scratch {
  std::string folder =
      std::filesystem::temp_directory_path() / ("tresslin-databar-expanded-" + std::to_string(getpid()));
  Scratch() { std::filesystem::create_directories(folder); }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};
const Scratch scratch;

std::string picture_of(const DataBarSymbol& symbol, int scale) {
  static int count = 0;
  std::string path = scratch.folder + "/" + std::to_string(count++) + ".pgm";
  write_grid_pgm(symbol.grid, scale, 10, path);
  return path;
}

TEST(DataBarExpandedDecode, ZxingReadsEveryMethodAndMode) {
  const char* texts[] = {
      "(90)1",
      "(90)123",                              // a last lone digit in seven bits
      "(91)123456789012345",                  // ... and in four
      "(90)ABCDEFGHIJKLMNOPQRSTUVWXYZ",       // alphanumeric
      "(90)abc!\"%&'\\(\\)*+,-./:;<=>?_xyz",  // ISO/IEC 646
      "(01)98898765432106(3103)001750",
      "(01)98898765432106(3202)009999",
      "(01)98898765432106(3203)022767",
      "(01)98898765432106(3203)022768",
      "(01)98898765432106(3103)032768",
      "(01)98898765432106(3103)001750(11)100101",
      "(01)98898765432106(3202)012345(17)991231",
      "(01)98898765432106(3203)099999(13)260100",
      "(01)98898765432106(3102)000001(15)000101",
      "(01)98898765432106(3922)123",
      "(01)98898765432106(3932)978123(10)ABC",
      "(01)09501101530003(17)260101(10)AB-123",
      "(01)09501101530003(10)ABCDEF(21)12345678",  // FNC1 in alphanumeric mode, then numeric
      "(01)09501101530003(21)abc(422)250(8005)123456(90)x",
  };
  for (const char* text : texts) {
    DataBarSymbol symbol = encoded(DataBarKind::EXPANDED, text);
    ZxingRead read = zxing_read(picture_of(symbol, 2), "-format DataBarExpanded");
    EXPECT_EQ(read.bytes, symbol.shown) << read.text;
    EXPECT_EQ(read.identifier, "]e0") << text;
  }
}

// zbarimg gives the element string with GS separators. It reads a GTIN
// alone and AIs of recent releases (8030), which ZXingReader does not; it
// reads only some stacked symbols, at one or two pixels a module, and does
// not return to numeric mode after an FNC1 in alphanumeric mode, so the data
// here avoids that.
TEST(DataBarExpandedDecode, ZbarReadsOneRowAndStackedSymbols) {
  struct Case {
    DataBarKind kind;
    int segments;
    int scale;
    const char* text;
  } cases[] = {
      {DataBarKind::EXPANDED, 4, 2, "(01)98898765432106"},
      {DataBarKind::EXPANDED, 4, 2, "(01)09501101530003(17)260101(10)AB-123"},
      {DataBarKind::EXPANDED, 4, 2, "(8030)ab-_=Z09"},
      {DataBarKind::EXPANDED_STACKED, 2, 1, "(91)12345678909876543210123"},
      {DataBarKind::EXPANDED_STACKED, 2, 1, "(01)98898765432106(3202)012345(15)991231"},
      {DataBarKind::EXPANDED_STACKED, 4, 1, "(01)09501101530003(17)260101(10)AB-123"},
      {DataBarKind::EXPANDED_STACKED, 4, 1, "(91)1234567890987654321012345678909"},
      {DataBarKind::EXPANDED_STACKED, 4, 2, "(91)1234567890987654321"},
      {DataBarKind::EXPANDED_STACKED, 4, 2, "(01)98898765432106"},
      {DataBarKind::EXPANDED_STACKED, 6, 1, "(91)12345678909876543210123456789098765"},
      {DataBarKind::EXPANDED_STACKED, 8, 1, "(01)09501101530003(21)abcdefgh"},
      {DataBarKind::EXPANDED_STACKED, 10, 2, "(90)ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const Case& c : cases) {
    Gs1ElementString element_string = parsed(c.text);
    EXPECT_EQ(zbar_read(picture_of(encoded(c.kind, c.text, c.segments), c.scale), "databar-exp"),
              element_string.encoded)
        << c.text << " in rows of " << c.segments;
  }
}

}  // namespace
