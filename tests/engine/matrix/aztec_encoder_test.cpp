/*
 * Tests encode_aztec, which returns an empty string on success and an error message otherwise, and
 * fills an AztecSymbol with the form, layer count, data codewords and a grid of rows. The helpers
 * build SymbolData from text, and AztecSettings with a form, a layer count (0 leaves the choice to
 * the encoder) and an error-correction percentage. The tests compare one symbol with a reference
 * matrix read from a file. They also check the symbol chosen for given data and settings, the
 * exact wording of each refusal, and runes.
 */
#include "engine/matrix/aztec/aztec_encoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

SymbolData text_data(std::string_view text) {
  SymbolData data;
  data.bytes = text;
  return data;
}

// ecc_percent defaults to 23 here, the level that the messages below report when settings are left
// at their defaults.
AztecSettings with_form(AztecForm form, int layers = 0, int ecc_percent = 23) {
  AztecSettings settings;
  settings.form = form;
  settings.layers = layers;
  settings.ecc_percent = ecc_percent;
  return settings;
}

AztecSettings rune() {
  AztecSettings settings;
  settings.rune = true;
  return settings;
}

// Text of the reference symbol, also used below to overflow symbols that are too small.
const std::string WIKIPEDIA = "This is an example Aztec symbol for Wikipedia.";

// bwip-js (format compact) and ZXing-C++'s writer give this very matrix:
// the same encodation (no tie broken differently), stuffing and check
// codewords.
TEST(AztecEncoder, WikipediaExampleIsTheReferenceCompactSymbol) {
  // TRESSLIN_SOURCE_DIR comes from the build; the file holds one line per module row.
  std::ifstream file(std::string(TRESSLIN_SOURCE_DIR) + "/tests/engine/matrix/data/aztec_wikipedia.txt");
  std::vector<std::string> reference;
  for (std::string row; std::getline(file, row);) reference.push_back(row);
  // A missing or short file stops the test here, before the grids are compared.
  ASSERT_EQ(reference.size(), 23u);

  const std::string text = WIKIPEDIA;
  AztecSymbol symbol;
  // Default settings let the encoder choose; compact with 3 layers is 11 + 4 * 3 = 23 modules a
  // side.
  ASSERT_EQ(encode_aztec(text_data(text), AztecSettings{}, symbol), "");
  EXPECT_TRUE(symbol.compact);
  EXPECT_EQ(symbol.layers, 3);
  EXPECT_EQ(symbol.data_codewords, (std::vector<int>{175, 18,  170, 5,   84, 8,  158, 19,  100, 78, 139,
                                                     76,  30,  11,  117, 49, 3,  77,  56,  112, 104, 79,
                                                     9,   135, 152, 83,  21, 19, 21,  66,  246, 254}));
  EXPECT_EQ(symbol.grid.rows, reference);
  EXPECT_EQ(symbol.grid.width, 23);
  // Every module row is one unit high.
  EXPECT_EQ(symbol.grid.row_heights, std::vector<int>(23, 1));
}

// The smallest symbol whose check codewords are at least the percentage of
// its codewords plus 3, unless the settings fix it.
TEST(AztecEncoder, ChoosesTheSymbol) {
  struct Case {
    const char* name;
    std::string text;
    AztecSettings settings;
    bool compact;
    int layers;
  };
  const Case cases[] = {
      {"one letter", "A", {}, true, 1},
      // D/L and 13 digits: 57 bits, the 10 data codewords compact 1 holds
      // (17 less 23% of 17 rounded up, less 3); one digit more needs 11.
      {"compact 1 full", std::string(13, '5'), {}, true, 1},
      {"compact 1 overfull", std::string(14, '5'), {}, true, 2},
      // Compact 4 holds 64 data codewords at most, whatever the level.
      {"compact 4 full", std::string(126, '5'), with_form(AztecForm::ANY, 0, 5), true, 4},
      {"compact 4 overfull", std::string(127, '5'), with_form(AztecForm::ANY, 0, 5), false, 4},
      // At 95%, 88 codewords leave 1 for data: full 3 (60) leaves none.
      {"high level", "A", with_form(AztecForm::ANY, 0, 95), false, 4},
      {"layers alone mean full-range", "A", with_form(AztecForm::ANY, 5), false, 5},
      {"full-range asked", "A", with_form(AztecForm::FULL), false, 1},
      {"compact with layers", "A", with_form(AztecForm::COMPACT, 2), true, 2},
      {"full, largest", "A", with_form(AztecForm::FULL, 32), false, 32},
  };
  for (const Case& c : cases) {
    AztecSymbol symbol;
    ASSERT_EQ(encode_aztec(text_data(c.text), c.settings, symbol), "") << c.name;
    EXPECT_EQ(symbol.compact, c.compact) << c.name;
    EXPECT_EQ(symbol.layers, c.layers) << c.name;
    // Compact sides are 11 + 4 per layer. Full-range sides are 15 + 4 per layer for the 1- and
    // 4-layer cases; the 5- and 32-layer symbols add reference grid lines and come to 37 and 151.
    const int size = c.compact ? 11 + 4 * c.layers : (c.layers == 32 ? 151 : c.layers == 5 ? 37 : 15 + 4 * c.layers);
    EXPECT_EQ(symbol.grid.width, size) << c.name;
    EXPECT_EQ(symbol.grid.rows.size(), static_cast<std::size_t>(size)) << c.name;
  }
}

TEST(AztecEncoder, RefusalsNameTheRuleAndTheLimit) {
  const std::string bytes(2500, '\xFF');
  const std::string lower(200, 'a');
  const std::string upper(3500, 'A');
  // 100000 characters exceed the 7987 any symbol holds, so they are refused before any encodation
  // is tried.
  const std::string huge(100000, '1');
  SymbolData raw = text_data(bytes);
  // raw counts the data as bytes, as the message's "2500 bytes" shows. As text, the lone 0xC3
  // below is refused as not UTF-8.
  raw.raw = true;
  SymbolData gs1_rune = text_data("12");
  gs1_rune.gs1 = true;
  // A rune given a layer count is refused; the last case checks this.
  AztecSettings rune_with_layers = rune();
  rune_with_layers.layers = 2;
  struct Case {
    SymbolData data;
    AztecSettings settings;
    const char* message;
  };
  // The cases cover range checks, a fixed form or layer count too small (naming the layers that
  // would hold the data), data beyond the largest symbol, and rune input. Rune input must be a
  // decimal 0 to 255 without leading zeros, with no GS1, no ECI and no layers.
  const Case cases[] = {
      {text_data("A"), with_form(AztecForm::ANY, 0, 4), "error: Aztec error correction 4% is out of range (5 to 95)"},
      {text_data("A"), with_form(AztecForm::ANY, 0, 96), "error: Aztec error correction 96% is out of range (5 to 95)"},
      {text_data("A"), with_form(AztecForm::ANY, 33),
       "error: Aztec layer count 33 is out of range (1 to 32 in a full-range symbol, 0 to choose)"},
      {text_data("A"), with_form(AztecForm::COMPACT, 5),
       "error: Aztec layer count 5 is out of range (1 to 4 in a compact symbol, 0 to choose)"},
      {text_data("A"), with_form(AztecForm::FULL, -1),
       "error: Aztec layer count -1 is out of range (1 to 32 in a full-range symbol, 0 to choose)"},
      {text_data(WIKIPEDIA), with_form(AztecForm::COMPACT, 1),
       "error: the data does not fit a compact Aztec symbol of 1 layer at 23% error correction; 3 layers hold it"},
      {text_data(WIKIPEDIA), with_form(AztecForm::FULL, 2),
       "error: the data does not fit a full-range Aztec symbol of 2 layers at 23% error correction; 3 layers hold it"},
      {text_data(lower), with_form(AztecForm::COMPACT),
       "error: the data does not fit a compact Aztec symbol (at most 4 layers) at 23% error correction; a full-range "
       "symbol of 7 layers holds it"},
      {text_data(upper), {},
       "error: data too long for Aztec Code at 23% error correction: its 3500 characters need 1459 data codewords, a "
       "32-layer symbol holds 1278 (about 3065 such characters)"},
      // Bytes of all ones take a stuffed bit every 11.
      {raw, {},
       "error: data too long for Aztec Code at 23% error correction: its 2500 bytes need 1822 data codewords, a "
       "32-layer symbol holds 1278 (about 1753 such bytes)"},
      // Data no symbol could hold is refused before the encodation.
      {text_data(huge), {},
       "error: data too long for Aztec Code: its 100000 characters are more than any symbol holds (at most 7987)"},
      {text_data(""), {}, "error: no data to encode in Aztec Code"},
      {text_data("\xC3"), {}, "error: the data is not UTF-8 text"},
      {text_data("256"), rune(), "error: an Aztec rune holds a number 0 to 255 in decimal digits"},
      {text_data("1a"), rune(), "error: an Aztec rune holds a number 0 to 255 in decimal digits"},
      {text_data(""), rune(), "error: an Aztec rune holds a number 0 to 255 in decimal digits"},
      {text_data("0012"), rune(), "error: an Aztec rune holds a number 0 to 255 in decimal digits"},
      {gs1_rune, rune(), "error: an Aztec rune takes no GS1 data and no ECI"},
      {text_data("12"), rune_with_layers, "error: an Aztec rune has no layers and no full-range form"},
  };
  for (const Case& c : cases) {
    AztecSymbol symbol;
    // EXPECT rather than ASSERT, so every wrong message is reported.
    EXPECT_EQ(encode_aztec(c.data, c.settings, symbol), c.message);
  }
}

TEST(AztecEncoder, RunesAreTheCompactCoreAlone) {
  // The smallest, a middle and the largest rune value.
  for (const char* value : {"0", "7", "255"}) {
    AztecSymbol symbol;
    ASSERT_EQ(encode_aztec(text_data(value), rune(), symbol), "") << value;
    // A rune is the 11-by-11 compact core alone: no layers and no data codewords.
    EXPECT_EQ(symbol.grid.width, 11);
    EXPECT_EQ(symbol.grid.rows.size(), 11u);
    EXPECT_EQ(symbol.layers, 0);
    EXPECT_TRUE(symbol.data_codewords.empty());
  }
  // Value 0: its mode message is the inversion pattern alone, light first
  // on the top side.
  AztecSymbol zero;
  ASSERT_EQ(encode_aztec(text_data("0"), rune(), zero), "");
  EXPECT_EQ(zero.grid.rows[0], "11101010101");
  EXPECT_EQ(zero.grid.rows[5], "11010101011");
}

}  // namespace
