// Aztec symbols read back by ZXingReader to the exact bytes: compact and
// full-range symbols of the layer counts that matter, each filled close to
// what it holds, with text in every mode, bytes, UTF-8 text after ECI 26,
// and GS1 data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matrix/aztec/aztec_encoder.h"
#include "tests/engine/matrix/grid_reader.h"

using namespace std::string_literals;

namespace {

constexpr int SCALE = 2;
constexpr int QUIET = 2;

// Upper, lower, digits, mixed (controls and @\^_`|~ DEL), punctuation with
// its two-character codes, and bytes no mode has; given as bytes, so that
// the reader's bytes are these.
const std::string EVERY_MODE =
    "Aztec 24778: upper, lower. 0123456789\r\n@\\^_`|~\x7F\x01\x1F{[(<$%&'*+-/;=>?)]}!\"# x\x80\xFF\x00\x0E\x1A."s;
const std::string UTF8_TEXT = "Grüße ☃ 日本語 Ωmega — ";
const std::string GS1_DATA = "0103453120000011\x1D" "10ABC123\x1D" "21XYZ";

// Every byte value, in an order that mixes runs of bytes with text.
std::string all_bytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b * 37 % 256));
  return bytes;
}

// Bytes that no mode has: one binary-shift run, whatever its length.
std::string high_bytes() {
  std::string bytes;
  for (int b = 0x80; b < 0x100; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

struct Case {
  const char* name;
  std::string pattern;  // repeated to fill the symbol, cut at a character boundary
  AztecForm form;
  int layers;
  bool raw = false;
  bool gs1 = false;
  int ecc_percent = 23;
};

// The offsets where the repeated pattern may be cut: after whole UTF-8
// characters of text, anywhere in bytes.
std::vector<std::size_t> cut_points(const std::string& text, bool raw) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i <= text.size(); ++i)
    if (raw || i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  return cuts;
}

// The longest repetition of the pattern the symbol holds (a binary search
// over the cut points), encoded.
std::string filled(const Case& c, const AztecSettings& settings, AztecSymbol& symbol) {
  std::string text;
  while (text.size() < 4000) text += c.pattern;
  const std::vector<std::size_t> cuts = cut_points(text, c.raw);
  auto encode_first = [&](std::size_t count) {
    SymbolData data;
    data.bytes = std::string_view(text).substr(0, cuts[count - 1]);
    data.raw = c.raw;
    data.gs1 = c.gs1;
    return encode_aztec(data, settings, symbol).empty();
  };
  std::size_t fits = 1, too_many = cuts.size() + 1;
  while (too_many - fits > 1) {
    const std::size_t middle = (fits + too_many) / 2;
    (encode_first(middle) ? fits : too_many) = middle;
  }
  EXPECT_TRUE(encode_first(fits)) << c.name;
  return text.substr(0, cuts[fits - 1]);
}

TEST(AztecDecode, ZxingReaderReadsEveryLayerCountAndModeBack) {
  const Case cases[] = {
      {"compact 1", EVERY_MODE, AztecForm::COMPACT, 1, true},
      {"compact 2", EVERY_MODE, AztecForm::COMPACT, 2, true},
      {"compact 3 UTF-8", UTF8_TEXT, AztecForm::COMPACT, 3},
      {"compact 4 bytes", all_bytes(), AztecForm::COMPACT, 4, true},
      {"full 1", EVERY_MODE, AztecForm::FULL, 1, true},
      {"full 2 GS1", GS1_DATA, AztecForm::FULL, 2, false, true},
      {"full 5", EVERY_MODE, AztecForm::FULL, 5, true},
      {"full 10 bytes", all_bytes(), AztecForm::FULL, 10, true},
      {"full 22", EVERY_MODE, AztecForm::FULL, 22, true},
      {"full 22 UTF-8", UTF8_TEXT, AztecForm::FULL, 22, false, false, 50},
      {"full 32", EVERY_MODE, AztecForm::FULL, 32, true},
      // Past 2078 bytes a binary run is split in two.
      {"full 32 bytes", high_bytes(), AztecForm::FULL, 32, true, false, 5},
  };
  const std::string picture = ::testing::TempDir() + "aztec_decode.pgm";
  for (const Case& c : cases) {
    AztecSettings settings;
    settings.form = c.form;
    settings.layers = c.layers;
    settings.ecc_percent = c.ecc_percent;
    AztecSymbol symbol;
    const std::string data = filled(c, settings, symbol);
    write_grid_pgm(symbol.grid, SCALE, QUIET, picture);
    const ZxingRead read = zxing_read(picture, "-format Aztec -ispure");
    EXPECT_EQ(read.bytes, data) << c.name << " (" << data.size() << " bytes)\n" << read.text;
    if (c.gs1) {
      EXPECT_EQ(read.identifier, "]z1") << c.name;
    }
  }
}

}  // namespace
