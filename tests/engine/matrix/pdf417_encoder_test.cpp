/*
 * Checks encode_pdf417 on full and truncated PDF417 without a reader: the modules of each drawn
 * row, the row indicator values, the shape and level chosen or asked for, the exact refusal
 * messages and where an ECI codeword goes. The helpers encode and sized build the SymbolData and
 * Pdf417Settings, leaving 0 columns or rows and level -1 for the encoder to choose. The data is
 * mostly upper case letters, two to a codeword, so codeword counts follow from the length.
 */
#include "engine/matrix/pdf417/pdf417_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/matrix/pdf417/pdf417_layout.h"

namespace {

// Returns encode_pdf417's message, which is empty on success; on an error the symbol is left
// unchanged, as Refusals checks.
std::string encode(const std::string& text, const Pdf417Settings& settings, Pdf417Symbol& symbol, bool raw = false,
                   int eci = -1) {
  SymbolData data;
  data.bytes = text;
  data.raw = raw;
  data.eci = eci;
  return encode_pdf417(data, settings, symbol);
}

Pdf417Settings sized(int columns, int rows, int ecc = -1, Pdf417Kind kind = Pdf417Kind::FULL) {
  Pdf417Settings settings;
  settings.kind = kind;
  settings.columns = columns;
  settings.rows = rows;
  settings.ecc = ecc;
  return settings;
}

// Every row: the start pattern, then for PDF417 a right row indicator and
// the stop pattern, for truncated PDF417 the one-module bar after the data.
TEST(Pdf417Encoder, RowLayout) {
  for (Pdf417Kind kind : {Pdf417Kind::FULL, Pdf417Kind::TRUNCATED}) {
    Pdf417Symbol symbol;
    ASSERT_EQ(encode("PDF417 rows", sized(4, 0, -1, kind), symbol), "");
    const bool truncated = kind == Pdf417Kind::TRUNCATED;
    // Each data column is 17 modules. The rest is 69 for PDF417 (start 17, two row indicators of
    // 17, stop 18) or 35 for truncated (start 17, left indicator 17, the one-module bar), so 4
    // columns give 137 or 103.
    EXPECT_EQ(symbol.grid.width, 17 * 4 + (truncated ? 35 : 69));
    for (std::size_t r = 0; r < symbol.grid.rows.size(); ++r) {
      const std::string& row = symbol.grid.rows[r];
      EXPECT_EQ(row.size(), static_cast<std::size_t>(symbol.grid.width));
      EXPECT_EQ(row.substr(0, 17), "11111111010101000");
      if (truncated)
        EXPECT_EQ(row.substr(row.size() - 2), "01") << "a space ends the last codeword, the bar follows";
      else
        EXPECT_EQ(row.substr(row.size() - 18), "111111101000101001");
      // With the row height left unset, each row comes out 3 modules high.
      EXPECT_EQ(symbol.grid.row_heights[r], 3);
    }
    // Padding fills every slot, so there are exactly rows x columns codewords.
    EXPECT_EQ(symbol.codewords.size(), static_cast<std::size_t>(symbol.rows * symbol.columns));
  }
}

// The row indicators carry the rows, the level and the columns, a third in
// each cluster, the left one in the order rows, level, columns.
TEST(Pdf417Encoder, RowIndicators) {
  // Rows 13, columns 5, level 3, as the arithmetic below shows. Each indicator is 30 x (row / 3)
  // plus one value picked by row mod 3; for row 12 that is 30 x 4 plus the rows value 4.
  const Pdf417Shape shape{13, 5, 3, false};
  EXPECT_EQ(left_row_indicator(shape, 0), 4);       // (13 - 1) / 3
  EXPECT_EQ(left_row_indicator(shape, 1), 9 + 0);   // 3 x level + (13 - 1) mod 3
  EXPECT_EQ(left_row_indicator(shape, 2), 4);       // columns - 1
  EXPECT_EQ(left_row_indicator(shape, 12), 120 + 4);
  // The right indicator cycles through columns, rows and level instead.
  EXPECT_EQ(right_row_indicator(shape, 0), 4);      // columns - 1
  EXPECT_EQ(right_row_indicator(shape, 4), 30 + 4); // rows
  EXPECT_EQ(right_row_indicator(shape, 5), 30 + 9); // level
}

// Without columns or rows, the symbol is 2 to 4.5 times as wide as high
// (at the row height) whenever some shape is, with the fewest modules.
TEST(Pdf417Encoder, ChosenShapeKeepsTheAspectBand) {
  for (int length : {1, 10, 40, 100, 300, 700, 1200, 1850}) {
    for (int row_height : {3, 1, 6}) {
      Pdf417Settings settings;
      settings.row_height = row_height;
      settings.ecc = 0;
      Pdf417Symbol symbol;
      ASSERT_EQ(encode(std::string(length, 'A'), settings, symbol), "") << length;
      // Two letters per codeword, one length descriptor and the 2 codewords of level 0: 10 letters
      // need 5 + 1 + 2 = 8.
      const int needed = (length + 1) / 2 + 1 + 2;
      auto modules = [&](int columns, int rows) { return (17 * columns + 69) * rows * row_height; };
      auto in_band = [&](int columns, int rows) {
        const double aspect = (17.0 * columns + 69) / (rows * row_height);
        return aspect >= 2 && aspect <= 4.5;
      };
      bool any_in_band = false;
      int fewest = 0;
      for (int columns = 1; columns <= 30; ++columns) {
        // The fewest rows for these columns, never fewer than 3; shapes past 90 rows or 928
        // codewords are not legal and are skipped.
        const int rows = std::max(3, (needed + columns - 1) / columns);
        if (rows > 90 || rows * columns > 928 || !in_band(columns, rows)) continue;
        any_in_band = true;
        fewest = fewest == 0 ? modules(columns, rows) : std::min(fewest, modules(columns, rows));
      }
      const std::string what = std::to_string(length) + " letters at row height " + std::to_string(row_height);
      // 1 letter at row height 3 needs 4 codewords. The narrowest shape, 1 column x 4 rows, is 86
      // by 12 modules, an aspect of 7.2, and wider shapes only get wider, so no shape is in the
      // band and the encoder's must be out of it too.
      EXPECT_EQ(in_band(symbol.columns, symbol.rows), any_in_band) << what;
      if (any_in_band) {
        EXPECT_EQ(modules(symbol.columns, symbol.rows), fewest) << what;
      }
      EXPECT_EQ(symbol.grid.row_heights[0], row_height);
    }
  }
}

TEST(Pdf417Encoder, ShapesAsked) {
  // Level 2 holds at most 40 letter codewords. 80 letters plus the descriptor and 8 EC codewords
  // make 49, one column of 49 rows, while 82 letters move to level 3: 42 + 16 = 58.
  struct Case {
    const char* what;
    int length;  // upper case letters: half a codeword each
    Pdf417Settings settings;
    int columns, rows, ecc;
  } cases[] = {
      {"columns: the rows follow", 100, sized(5, 0), 5, 14, 3},
      {"rows: the columns follow", 100, sized(0, 10), 7, 10, 3},
      {"both, padded", 10, sized(6, 20, 0), 6, 20, 0},
      {"at least 3 rows", 2, sized(30, 0, 0), 30, 3, 0},
      {"level 2 up to 40 data codewords", 80, sized(1, 0), 1, 49, 2},
      {"level 3 from 41", 82, sized(1, 0), 1, 58, 3},
      {"the most data: 925 codewords at level 0, the nearest to the band", 1850, sized(0, 0), 16, 58, 0},
  };
  for (const Case& c : cases) {
    Pdf417Symbol symbol;
    ASSERT_EQ(encode(std::string(c.length, 'A'), c.settings, symbol), "") << c.what;
    EXPECT_EQ(symbol.columns, c.columns) << c.what;
    EXPECT_EQ(symbol.rows, c.rows) << c.what;
    EXPECT_EQ(symbol.ecc, c.ecc) << c.what;
    // The length descriptor counts every codeword except the 2 << ecc error correction ones. 5 x
    // 14 at level 3 gives 70 - 16 = 54, which holds 50 letter codewords, the descriptor and 3 pad.
    EXPECT_EQ(symbol.codewords[0], c.columns * c.rows - (2 << c.ecc)) << c.what << ": the length descriptor";
  }
}

TEST(Pdf417Encoder, Refusals) {
  Pdf417Settings gs1_settings;
  // 1851 letters make 926 codewords, 927 data with the descriptor, and level 0's 2 push this to
  // 929. 200 letters make 101 data and 16 EC codewords, 117 in all, more than one column of 90
  // rows or 3 rows of 30 can hold. 928 codewords need 32 rows, since 31 x 30 is 930.
  struct Case {
    const char* what;
    std::string text;
    Pdf417Settings settings;
    std::string message;
    bool raw = false;
    int eci = -1;
  } cases[] = {
      {"1851 letters", std::string(1851, 'A'), sized(0, 0),
       "error: data too long for PDF417: 927 data and 2 error correction codewords, more than 928"},
      {"2711 digits", std::string(2711, '1'), sized(0, 0),
       "error: data too long for PDF417: 927 data and 2 error correction codewords, more than 928"},
      {"1109 bytes", std::string(1109, '\xF0'), sized(0, 0),
       "error: data too long for PDF417: 927 data and 2 error correction codewords, more than 928", true},
      {"a level too high for the data", std::string(900, 'A'), sized(0, 0, 8),
       "error: data too long for PDF417: 451 data and 512 error correction codewords, more than 928"},
      {"far too long to plan", std::string(100000, 'A'), sized(0, 0),
       "error: data too long for PDF417: 100000 bytes, more than 928 codewords can hold"},
      {"columns and rows too small", std::string(100, 'A'), sized(5, 5),
       "error: 67 codewords do not fit in 5 columns x 5 rows; 5 columns x 14 rows would"},
      {"columns and rows past 928", "A", sized(30, 31),
       "error: 30 columns x 31 rows make 930 codewords, PDF417 allows at most 928"},
      {"one column cannot hold it", std::string(200, 'A'), sized(1, 0),
       "error: 117 codewords do not fit in 1 column; 2 columns would"},
      {"3 rows cannot hold it", std::string(200, 'A'), sized(0, 3),
       "error: 117 codewords do not fit in 3 rows; 4 rows would"},
      {"90 rows of 30 columns pass 928", std::string(1850, 'A'), sized(0, 90),
       "error: 928 codewords do not fit in 90 rows; 32 rows would"},
      {"columns", "A", sized(31, 0), "error: PDF417 columns 31 out of range (1 to 30, 0 chooses)"},
      {"negative columns", "A", sized(-1, 0), "error: PDF417 columns -1 out of range (1 to 30, 0 chooses)"},
      {"rows below 3", "A", sized(0, 2), "error: PDF417 rows 2 out of range (3 to 90, 0 chooses)"},
      {"rows above 90", "A", sized(0, 91), "error: PDF417 rows 91 out of range (3 to 90, 0 chooses)"},
      {"level 9", "A", sized(0, 0, 9), "error: PDF417 error correction level 9 out of range (0 to 8, -1 chooses)"},
      {"row height", "A", {Pdf417Kind::TRUNCATED, 0, 0, -1, 101},
       "error: PDF417 row height 101 out of range (1 to 100 modules, 0 chooses)"},
      {"empty", "", sized(0, 0), "error: no data to encode in PDF417"},
      {"not UTF-8", "\xFF", sized(0, 0), "error: the data is not UTF-8 text"},
      {"ECI beyond PDF417's", "A", sized(0, 0), "error: ECI 811800 out of range for PDF417 (0 to 811799)", true,
       811800},
  };
  for (const Case& c : cases) {
    Pdf417Symbol symbol;
    // 77 is a marker: each refusal must return before writing anything into the symbol.
    symbol.rows = 77;
    EXPECT_EQ(encode(c.text, c.settings, symbol, c.raw, c.eci), c.message) << c.what;
    EXPECT_EQ(symbol.rows, 77) << c.what << ": the symbol is left as it was";
  }
  SymbolData gs1;
  gs1.bytes = "0112345678901231";
  gs1.gs1 = true;
  Pdf417Symbol symbol;
  // GS1 data is refused even with every setting left at its default.
  EXPECT_EQ(encode_pdf417(gs1, gs1_settings, symbol), "error: GS1 data is not supported in PDF417");
}

// An ECI asked for raw bytes stands first, before the compacted data.
TEST(Pdf417Encoder, EciBeforeTheData) {
  Pdf417Symbol symbol;
  ASSERT_EQ(encode("\xE9", sized(0, 0), symbol, true, 899), "");
  // After the length descriptor come 927 with 899 for the ECI, then 913 carrying the single byte
  // 0xE9 as its own codeword, so the designator stands before any compacted data.
  EXPECT_EQ(std::vector<int>(symbol.codewords.begin() + 1, symbol.codewords.begin() + 5),
            (std::vector<int>{927, 899, 913, 0xE9}));
}

}  // namespace
