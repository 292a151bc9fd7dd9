/*
 * Tests the MaxiCode encoder from input to a decoded picture. The encode helper wraps
 * encode_maxicode with a mode, a primary message and a raw flag, and each test checks either the
 * returned error string or the symbol it fills. The read-back test draws each grid as hexagons
 * into a PGM file and has zxing_read decode it at three scales. codewords_of rebuilds the
 * codewords from the grid through maxi_module, so the Reed-Solomon blocks are checked apart from
 * the reader. The remaining tests cover the grid's fixed modules, each mode's capacity, automatic
 * mode choice, refused inputs and raw bytes.
 */
#include "engine/matrix/maxicode/maxicode_encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/matrix/maxicode/maxicode_codewords.h"
#include "engine/matrix/maxicode/maxicode_map.h"
#include "engine/reed_solomon.h"
#include "render/hexagon_geometry.h"
#include "tests/engine/matrix/grid_reader.h"
#include "tests/support/scratch_folder.h"

namespace {

// Separates the fields of a carrier message, and the postcode, country and service in what the
// reader returns when the primary message was given apart.
constexpr char GS = '\x1D';
// A message that begins with this prefix is taken as a carrier message and put in mode 2 or 3,
// unless mode 4 is asked for (see ModeChoice).
const std::string CARRIER_HEADER =
    "[)>\x1E"
    "01\x1D"
    "96";

// Both results of one encode call: error is empty on success, and symbol is worth checking only
// then.
struct Encoded {
  std::string error;
  MaxiCodeSymbol symbol;
};

// Mode 0 lets the encoder choose, an empty primary means none was set, and raw goes to
// SymbolData.raw, which RawBytesKeepEveryByte uses to carry bytes that are not UTF-8 text.
Encoded encode(const std::string& text, int mode = 0, const std::string& primary = "", bool raw = false) {
  SymbolData data;
  data.bytes = text;
  data.raw = raw;
  Encoded encoded;
  encoded.error = encode_maxicode(data, MaxiCodeSettings{mode, primary}, encoded.symbol);
  return encoded;
}

// The grid drawn with our hexagon geometry, a quiet zone of one column
// step around it.
void write_hexagon_pgm(const ModuleGrid& grid, int column_step, const std::string& path) {
  HexagonPicture picture;
  // An ASSERT in a void helper returns only from the helper, so a failed picture leaves no file
  // and the read that follows fails as well.
  ASSERT_EQ(hexagon_picture(grid, column_step, picture), "");
  const int quiet = column_step;
  const int width = picture.width + 2 * quiet;
  const int height = picture.height + 2 * quiet;
  // Starts every pixel white (255 in an 8-bit grey image); the runs then set their pixels to 0.
  std::string pixels(static_cast<std::size_t>(width) * height, '\xFF');
  for (const PixelRun& run : picture_runs(picture))
    for (int x = run.first; x <= run.last; ++x)
      pixels[static_cast<std::size_t>(run.row + quiet) * width + x + quiet] = 0;
  std::ofstream out(path, std::ios::binary);
  // Binary greyscale PGM: the P5 header with width, height and the maximum grey value 255, then
  // the pixels row by row.
  out << "P5\n" << width << ' ' << height << "\n255\n" << pixels;
}

// Each dark data module sets bit module.bit of codeword module.codeword; light modules and all
// non-data modules leave the zero-initialised codewords untouched.
MaxiCodewords codewords_of(const ModuleGrid& grid) {
  MaxiCodewords codewords{};
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column) {
      const MaxiModule module = maxi_module(row, column);
      if (module.kind == MaxiModuleKind::data && grid.rows[row][column] == '1')
        codewords[module.codeword] |= static_cast<std::uint8_t>(1 << module.bit);
    }
  return codewords;
}

// What a reader checks: the primary message and both halves of the
// secondary message are Reed-Solomon codewords (first root 1).
void expect_syndromes_vanish(const MaxiCodeSymbol& symbol, const std::string& what) {
  using reed_solomon::Gf64;
  const MaxiCodewords codewords = codewords_of(symbol.grid);
  const std::span<const std::uint8_t> all(codewords);
  // The primary message is the first 20 codewords, 10 of them check codewords, tested with first
  // root exponent 1.
  EXPECT_TRUE((reed_solomon::syndromes_vanish<Gf64, std::uint8_t>(all.first(20), 10, 1))) << what;
  // Mode 5 keeps fewer data codewords in the secondary message, leaving more room for check
  // codewords.
  const int data = symbol.mode == 5 ? MAXI_SECONDARY_DATA_ENHANCED : MAXI_SECONDARY_DATA_STANDARD;
  const int check = MAXI_SECONDARY - data;
  // The secondary message is interleaved: half 0 takes the even positions and half 1 the odd
  // positions of the data and of the check codewords separately, so each half is a block with
  // check / 2 check codewords, e.g. half 0 reads all[20], all[22], … and then all[20 + data],
  // all[22 + data], ….
  for (int half = 0; half < 2; ++half) {
    std::vector<std::uint8_t> block;
    for (int i = half; i < data; i += 2) block.push_back(all[20 + i]);
    for (int i = half; i < check; i += 2) block.push_back(all[20 + data + i]);
    EXPECT_TRUE((reed_solomon::syndromes_vanish<Gf64, std::uint8_t>(block, check / 2, 1))) << what << " half " << half;
  }
}

// mode is the one asked for (0 to choose) and expected_mode the one the symbol must end up in.
struct ReadCase {
  const char* what;
  std::string text;  // UTF-8
  int mode;
  std::string primary;
  int expected_mode;
  std::string read;  // the bytes ZXingReader gives back
};

// Read back by ZXingReader at three scales. Modes 2 and 3 come back as the
// carrier message they came from, or, with the primary message set apart,
// as postcode GS country GS service GS and the data; a mode 3 postcode
// comes back padded with spaces to 6 characters.
TEST(MaxiCodeEncoder, ReadBackByZxing) {
  const std::string upper = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789 ";
  const std::string carrier = CARRIER_HEADER + "152382802" + GS + "840" + GS + "001" + GS + "1Z00004951" + GS + "UPSN" +
                              GS + "06X610" + GS + "159" + GS + "1234567" + GS + "1/1" + GS + GS + "Y" + GS +
                              "634 ALPHA DR" + GS + "PITTSBURGH" + GS + "PA\x1E\x04";
  // 15 runs of 9 digits after NS and 3 more: 93 codewords.
  const std::string digits_138 = [] {
    std::string digits;
    // Steps through the digits 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeats, so the number is not one
    // repeated digit.
    for (int i = 0; i < 138; ++i) digits.push_back(static_cast<char>('0' + (i * 7) % 10));
    return digits;
  }();
  // In the sets C, D and E case the reader returns one byte per character, while in the ECI 26
  // case it returns the UTF-8 bytes unchanged.
  const ReadCase cases[] = {
      {"mode 2 carrier message", carrier, 0, "", 2, carrier},
      {"mode 2 short postcode", CARRIER_HEADER + "00123" + GS + "276" + GS + "999" + GS + "x", 0, "", 2,
       CARRIER_HEADER + "00123" + GS + "276" + GS + "999" + GS + "x"},
      {"mode 3 carrier message", CARRIER_HEADER + "B1050A" + GS + "056" + GS + "999" + GS + "HELLO", 0, "", 3,
       CARRIER_HEADER + "B1050A" + GS + "056" + GS + "999" + GS + "HELLO"},
      {"mode 3 short postcode", CARRIER_HEADER + "B1050" + GS + "056" + GS + "999" + GS + "HELLO", 0, "", 3,
       CARRIER_HEADER + "B1050 " + GS + "056" + GS + "999" + GS + "HELLO"},
      {"mode 2 primary set apart", "Parcel 7 of 9", 0, "12345,840,001", 2,
       std::string("12345") + GS + "840" + GS + "001" + GS + "Parcel 7 of 9"},
      {"mode 3 primary set apart, long data", upper, 3, "SW1A1A,826,123", 3,
       std::string("SW1A1A") + GS + "826" + GS + "123" + GS + upper},
      {"mode 4 short", "Hello World", 0, "", 4, "Hello World"},
      {"mode 4 mixed cases and digits", "aBcDeF 123456789 ghIJK lmnOP 98765 qrs", 4, "", 4,
       "aBcDeF 123456789 ghIJK lmnOP 98765 qrs"},
      {"mode 4 digits at capacity", digits_138, 4, "", 4, digits_138},
      {"mode 4 sets C, D and E",
       "\xC3\x80\xC3\x81\xC3\x82 \xC3\xA0\xC3\xA1 \x01\x02\x03\r\n\t \xC2\xA1\xC2\xBF\xC3\xBF", 4, "", 4,
       "\xC0\xC1\xC2 \xE0\xE1 \x01\x02\x03\r\n\t \xA1\xBF\xFF"},
      {"mode 4 text beyond ISO 8859-1 after ECI 26", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 text", 4, "", 4,
       "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1 text"},
      {"mode 5 short", "ABC", 5, "", 5, "ABC"},
      {"mode 5 long", upper.substr(0, 70), 5, "", 5, upper.substr(0, 70)},
      {"mode 6", "READER SETUP 42", 6, "", 6, "READER SETUP 42"},
  };
  ScratchFolder folder("maxicode");
  ASSERT_FALSE(folder.path().empty());
  for (const ReadCase& c : cases) {
    const Encoded encoded = encode(c.text, c.mode, c.primary);
    ASSERT_EQ(encoded.error, "") << c.what;
    EXPECT_EQ(encoded.symbol.mode, c.expected_mode) << c.what;
    expect_syndromes_vanish(encoded.symbol, c.what);
    // The three column steps give three picture sizes; each one overwrites the same file before it
    // is read.
    for (int column_step : {6, 8, 10}) {
      const std::string path = folder.file("maxicode.pgm");
      write_hexagon_pgm(encoded.symbol.grid, column_step, path);
      // The options limit the reader to MaxiCode and to a picture that holds only the symbol.
      const ZxingRead read = zxing_read(path, "-format MaxiCode -ispure");
      // read.text is printed on failure to show what the reader reported.
      EXPECT_EQ(read.bytes, c.read) << c.what << " at " << column_step << " pixels\n" << read.text;
    }
  }
}

TEST(MaxiCodeEncoder, GridShape) {
  const Encoded encoded = encode("Hello World");
  ASSERT_EQ(encoded.error, "");
  const ModuleGrid& grid = encoded.symbol.grid;
  // 33 rows of width 30, each one module high.
  ASSERT_EQ(grid.rows.size(), 33u);
  EXPECT_EQ(grid.width, 30);
  EXPECT_EQ(grid.row_heights, std::vector<int>(33, 1));
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column) {
      const MaxiModuleKind kind = maxi_module(row, column).kind;
      const char module = grid.rows[row][column];
      // Dark orientation and fixed modules must be '1' and every other non-data module '0'; data
      // modules may be either.
      if (kind == MaxiModuleKind::orientation_dark || kind == MaxiModuleKind::fixed_dark) {
        EXPECT_EQ(module, '1') << row << ", " << column;
      } else if (kind != MaxiModuleKind::data) {
        EXPECT_EQ(module, '0') << row << ", " << column;
      }
    }
}

// A message exactly as long as a mode holds is taken, one codeword more is
// refused; the mode 4 message starts in the primary message.
TEST(MaxiCodeEncoder, Capacity) {
  struct Case {
    int mode;
    std::string primary;
    int codewords;
  } cases[] = {{4, "", 93}, {6, "", 93}, {5, "", 77}, {2, "12345,840,001", 84}, {3, "AB12CD,826,001", 84}};
  for (const Case& c : cases) {
    EXPECT_EQ(encode(std::string(c.codewords, 'A'), c.mode, c.primary).error, "") << c.mode;
    // One codeword over capacity is refused with an error that names the mode and its capacity.
    EXPECT_EQ(encode(std::string(c.codewords + 1, 'A'), c.mode, c.primary).error,
              "error: data too long for MaxiCode mode " + std::to_string(c.mode) + " (it holds " +
                  std::to_string(c.codewords) + " codewords)");
  }
  // 138 digits take 15 NS runs and 3 digits: 93 codewords.
  EXPECT_EQ(encode(std::string(138, '5'), 4).error, "");
  // A 139th digit needs a codeword beyond the 93.
  EXPECT_NE(encode(std::string(139, '5'), 4).error, "");
  EXPECT_NE(encode(std::string(100000, '5'), 4).error, "");
}

TEST(MaxiCodeEncoder, ModeChoice) {
  // A carrier message with an all-digit postcode goes into mode 2 and one with letters into mode
  // 3; a primary setting is handled the same way, and mode 3 asked for explicitly stays mode 3
  // even for a digit postcode.
  EXPECT_EQ(encode(CARRIER_HEADER + "12345" + GS + "840" + GS + "001" + GS).symbol.mode, 2);
  EXPECT_EQ(encode(CARRIER_HEADER + "AB12" + GS + "840" + GS + "001" + GS).symbol.mode, 3);
  EXPECT_EQ(encode("x", 0, "12345,840,001").symbol.mode, 2);
  EXPECT_EQ(encode("x", 0, "AB12,840,001").symbol.mode, 3);
  EXPECT_EQ(encode("x", 3, "12345,840,001").symbol.mode, 3);
  // Neither a carrier prefix nor a primary setting, so the encoder picks mode 4.
  EXPECT_EQ(encode("plain data").symbol.mode, 4);
  // A carrier message in mode 4 is plain data.
  const Encoded plain = encode(CARRIER_HEADER + "12345" + GS + "840" + GS + "001" + GS, 4);
  EXPECT_EQ(plain.error, "");
  EXPECT_EQ(plain.symbol.mode, 4);
}

TEST(MaxiCodeEncoder, Refusals) {
  SymbolData gs1;
  gs1.bytes = "0112345678901231";
  gs1.gs1 = true;
  MaxiCodeSymbol symbol;
  // GS1 data is refused even with default settings.
  EXPECT_EQ(encode_maxicode(gs1, {}, symbol), "error: MaxiCode does not carry GS1 data");

  struct Case {
    const char* what;
    std::string text;
    int mode;
    std::string primary;
    std::string error;
  } cases[] = {
      {"mode 1", "x", 1, "", "error: the MaxiCode mode must be 2, 3, 4, 5 or 6 (or 0 to choose)"},
      {"mode 7", "x", 7, "", "error: the MaxiCode mode must be 2, 3, 4, 5 or 6 (or 0 to choose)"},
      {"negative mode", "x", -2, "", "error: the MaxiCode mode must be 2, 3, 4, 5 or 6 (or 0 to choose)"},
      {"mode 2 without a primary message", "x", 2, "",
       "error: MaxiCode modes 2 and 3 need a primary message (POSTCODE,COUNTRY,SERVICE)"},
      {"a primary message in mode 4", "x", 4, "12345,840,001",
       "error: a MaxiCode primary message belongs to modes 2 and 3 only"},
      {"a malformed primary message", "x", 0, "12345;840;001",
       "error: the MaxiCode primary message must read POSTCODE,COUNTRY,SERVICE"},
      {"a postcode too long for mode 2", "x", 2, "1234567890,840,001",
       "error: a MaxiCode mode 2 postcode holds 1 to 9 digits"},
      {"a country code of 2 digits", "x", 0, "12345,84,001", "error: the MaxiCode country code must be 3 digits"},
      {"a carrier message without GS after the service", CARRIER_HEADER + "12345" + GS + "840" + GS + "001", 0, "",
       "error: a MaxiCode carrier message needs GS after the postcode, the country code and the class of service"},
      {"text that is not UTF-8", "\xC3(", 4, "", "error: the data is not UTF-8 text"},
  };
  // Each case must fail with exactly its error string.
  for (const Case& c : cases) EXPECT_EQ(encode(c.text, c.mode, c.primary).error, c.error) << c.what;
}

TEST(MaxiCodeEncoder, RawBytesKeepEveryByte) {
  std::string bytes;
  // Builds the bytes 1, 5, 9, … 253, which are not valid UTF-8 text; with raw set, every one of
  // them must come back from the reader unchanged.
  for (int b = 0; b < 64; ++b) bytes.push_back(static_cast<char>(b * 4 + 1));
  const Encoded encoded = encode(bytes, 4, "", true);
  ASSERT_EQ(encoded.error, "");
  ScratchFolder folder("maxicode");
  const std::string path = folder.file("raw.pgm");
  write_hexagon_pgm(encoded.symbol.grid, 8, path);
  EXPECT_EQ(zxing_read(path, "-format MaxiCode -ispure").bytes, bytes);
}

}  // namespace
