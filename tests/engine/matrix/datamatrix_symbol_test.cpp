// Whole symbols: ISO/IEC 16022's worked examples, every size against the
// reference encoders dmtxwrite and bwip-js (run as programs), the choice of
// size and its refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/matrix/datamatrix/dm_codewords.h"
#include "engine/matrix/datamatrix/dm_encoder.h"
#include "engine/matrix/datamatrix/dm_sizes.h"

namespace {

using datamatrix::datamatrix_sizes;
using datamatrix::DataMatrixKind;
using datamatrix::DataMatrixSize;

// Runs a shell command and returns everything it wrote to standard output, or an empty string when
// the pipe cannot be opened; standard error is not captured.
std::string run(const std::string& command) {
  std::string output;
  // pclose as the deleter closes the stream and waits for the command on every return path, so no
  // child is left behind.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

// Encodes with the given settings, or the defaults (smallest square), and records a non-fatal
// failure when encode_datamatrix returns a non-empty error; the symbol is returned either way.
DataMatrixSymbol encoded(const std::string& text, DataMatrixSettings settings = {}) {
  SymbolData data;
  data.bytes = text;
  DataMatrixSymbol symbol;
  const std::string error = encode_datamatrix(data, settings, symbol);
  EXPECT_EQ(error, "") << text;
  return symbol;
}

// dmtxwrite's preview: each module as two characters ("XX" dark) after a
// margin of four spaces. options: its encodation scheme and size.
std::vector<std::string> dmtxwrite_matrix(const std::string& text, const std::string& options) {
  // printf '%s' hands the text to dmtxwrite without a trailing newline and without expanding
  // backslashes or percent signs in it.
  std::istringstream preview(run("printf '%s' '" + text + "' | dmtxwrite -p " + options));
  std::vector<std::string> rows;
  for (std::string line; std::getline(preview, line);) {
    // A line of four characters or fewer holds nothing past the margin and is skipped.
    if (line.size() <= 4) continue;
    std::string row;
    // Only the first character of each two-character cell is read, starting after the margin; k +
    // 1 < size drops a trailing half cell, so "    XX  XX" gives "101".
    for (std::size_t k = 4; k + 1 < line.size(); k += 2) row += line[k] == 'X' ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

// The matrices bwip-js 4.11.4 drew for the same symbols, recorded by their
// FNV-1a hash (rows of '0' and '1', each ended by a line feed): a name
// ("iso-figure", or the size) and a hash a line.
std::map<std::string, std::string> recorded_bwipjs_hashes() {
  // The file is read again on every call; when it is missing the map is empty, and a lookup yields
  // "", which never equals a hash, so the comparison fails.
  std::ifstream in(TRESSLIN_SOURCE_DIR "/tests/engine/matrix/data/datamatrix_bwipjs.txt");
  std::map<std::string, std::string> hashes;
  // Whitespace-separated pairs are read until extraction fails; a repeated name keeps its last
  // hash.
  for (std::string name, hash; in >> name >> hash;) hashes[name] = hash;
  return hashes;
}

// 64-bit FNV-1a over each row followed by a line feed, the form the recorded hashes were taken in,
// printed as 16 zero-padded lowercase hex digits.
std::string matrix_hash(const std::vector<std::string>& rows) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::string& row : rows)
    for (unsigned char c : row + "\n") hash = (hash ^ c) * 0x100000001b3ULL;
  // Sixteen hex digits plus the terminating null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// Where two matrices first differ, "" when they are equal.
std::string first_difference(const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  // Counts are compared before any indexing, so theirs[r] stays in range.
  if (ours.size() != theirs.size())
    return std::to_string(ours.size()) + " rows against " + std::to_string(theirs.size());
  for (std::size_t r = 0; r < ours.size(); ++r) {
    // The width check keeps theirs[r][c] in range in the cell loop below.
    if (ours[r].size() != theirs[r].size()) return "row " + std::to_string(r) + " has another width";
    for (std::size_t c = 0; c < ours[r].size(); ++c)
      if (ours[r][c] != theirs[r][c]) return "row " + std::to_string(r) + ", column " + std::to_string(c);
  }
  return "";
}

// Rows first, as the recorded file's names and the size option of dmtxwrite spell a size: 8 rows
// by 18 columns gives "8x18".
std::string name_of(const DataMatrixSize& size) {
  return std::to_string(size.rows) + "x" + std::to_string(size.columns);
}

// ISO/IEC 16022's worked example: "123456" in 10x10.
TEST(DataMatrixSymbol, WorkedExampleOf123456) {
  const DataMatrixSymbol symbol = encoded("123456");
  // Each digit pair is one ASCII codeword, 130 plus its value: 12 → 142, 34 → 164, 56 → 186.
  EXPECT_EQ(symbol.data_codewords, (std::vector<int>{142, 164, 186}));
  EXPECT_EQ(name_of(*datamatrix::find_size(symbol.rows, symbol.columns)), "10x10");
  // The result is the data codewords followed by the five check codewords of 10x10.
  EXPECT_EQ(datamatrix::add_error_correction(symbol.data_codewords, *datamatrix::find_size(10, 10)),
            (std::vector<int>{142, 164, 186, 114, 25, 5, 88, 102}));
}

// ISO/IEC 16022's figure of C40 encodation: the codewords it lists (the
// last unlatch filling the symbol), and the matrix both reference encoders
// draw.
TEST(DataMatrixSymbol, IsoFigureMatchesReferenceEncoders) {
  // Alternating capitals and digits, all in C40's basic set.
  const std::string text = "A1B2C3D4E5F6G7H8I9J0K1L2";
  const DataMatrixSymbol symbol = encoded(text);
  // Latch 230, then 24 values in 8 triples of two codewords each, then the unlatch 254: 1 + 16 + 1
  // = 18 codewords.
  EXPECT_EQ(symbol.data_codewords,
            (std::vector<int>{230, 88, 88, 40, 8, 107, 147, 59, 67, 126, 206, 78, 126, 144, 121, 35, 47, 254}));
  // With no options dmtxwrite picks its own encodation and size, so equal matrices show that both
  // chose the same codewords, size and placement.
  EXPECT_EQ(first_difference(symbol.grid.rows, dmtxwrite_matrix(text, "")), "");
  EXPECT_EQ(matrix_hash(symbol.grid.rows), recorded_bwipjs_hashes()["iso-figure"]) << "bwip-js";
}

// Digits go as digit pairs in ASCII (dmtxwrite's own choice of encodation
// differs at the end of digits), so every size's check codewords,
// interleaving, placement (its corners and unused modules), regions and
// patterns can be compared whole: with bwip-js's recorded matrices for all
// 48 sizes, with dmtxwrite for those of ISO/IEC 16022 but 144x144, whose
// check codewords it takes from the blocks in another order.
TEST(DataMatrixSymbol, EverySizeMatchesReferenceEncodersOnDigits) {
  std::vector<std::pair<std::string, std::string>> symbols;
  std::vector<DataMatrixSymbol> ours;
  for (const DataMatrixSize& size : datamatrix_sizes) {
    std::string digits;
    // Digit pairs for all but a quarter of the data codewords, leaving the rest to pads: with 8
    // data codewords, 2 * (8 - 2) = 12 digits take 6 codewords.
    for (int k = 0; k < 2 * (size.data_codewords - size.data_codewords / 4); ++k)
      digits += static_cast<char>('0' + k * 7 % 10);
    symbols.emplace_back(digits, name_of(size));
    // A fixed size overrides the shape, so SQUARE serves for the rectangles too; the last field
    // allows DMRE, which the DMRE sizes need.
    ours.push_back(encoded(digits, {size.rows, size.columns, DataMatrixShape::SQUARE, true}));
  }
  std::map<std::string, std::string> bwipjs = recorded_bwipjs_hashes();
  for (std::size_t s = 0; s < symbols.size(); ++s) {
    const DataMatrixSize& size = datamatrix_sizes[s];
    SCOPED_TRACE(name_of(size));
    // ASSERT ends the whole test on a wrong size, so later sizes go unchecked.
    ASSERT_EQ(ours[s].rows, size.rows);
    ASSERT_EQ(ours[s].columns, size.columns);
    EXPECT_EQ(matrix_hash(ours[s].grid.rows), bwipjs[symbols[s].second]) << "bwip-js";
    if (size.kind != DataMatrixKind::DMRE && size.rows != datamatrix::UNEVEN_BLOCKS_ROWS) {
      // "-e a" asks for ASCII encodation, so dmtxwrite writes the digits as pairs just as ours
      // are.
      EXPECT_EQ(first_difference(ours[s].grid.rows, dmtxwrite_matrix(symbols[s].first, "-e a -s " + symbols[s].second)),
                "")
          << "dmtxwrite";
    }
  }
}

struct SizeCase {
  const char* what;
  std::string data;
  DataMatrixSettings settings;
  std::string expected;  // "RxC", or the start of the error
};

TEST(DataMatrixSymbol, SizeChoiceAndRefusals) {
  using enum DataMatrixShape;
  const std::string digits_20(20, '7');
  const std::string digits_36(36, '7');
  const std::string digits_100(100, '7');
  // On a tie of modules the square wins: ten digits take 5 codewords, and 12x12 and 8x18 both have
  // 144 modules. 3115 digits and a capital need 1557 pairs, one single digit and the capital: 1559
  // codewords, one more than the largest holds.
  const SizeCase cases[] = {
      {"smallest square by default", "123456", {}, "10x10"},
      {"smallest rectangle", "123456", {0, 0, RECTANGLE, false}, "8x18"},
      {"any shape: fewest modules", "123456", {0, 0, ANY, false}, "10x10"},
      {"any shape: a square first on a tie of modules", "1234567890", {0, 0, ANY, false}, "12x12"},
      {"a rectangle of ISO/IEC 16022 without DMRE", digits_36, {0, 0, RECTANGLE, false}, "12x36"},
      {"a smaller DMRE rectangle when allowed", digits_36, {0, 0, RECTANGLE, true}, "8x48"},
      {"DMRE has no square", digits_36, {0, 0, SQUARE, true}, "18x18"},
      {"fixed size larger than needed", "123456", {12, 12, SQUARE, false}, "12x12"},
      {"fixed size overrides shape", "123456", {8, 32, SQUARE, false}, "8x32"},
      {"fixed DMRE size", "123456", {8, 64, SQUARE, true}, "8x64"},
      {"beyond the largest rectangle, DMRE allowed", digits_100, {0, 0, RECTANGLE, true}, "20x44"},
      {"fixed size too small",
       digits_20,
       {10, 10, SQUARE, false},
       "error: the data needs 10 data codewords, more than the 3 of a 10x10 Data Matrix; the smallest square size "
       "that holds it is 16x16"},
      {"fixed size too small, no rectangle holds it",
       digits_100,
       {8, 18, RECTANGLE, false},
       "error: the data needs 50 data codewords, more than the 5 of a 8x18 Data Matrix; no rectangular size holds it "
       "(the largest, 16x48, holds 49)"},
      {"DMRE size without DMRE",
       "1",
       {8, 48, RECTANGLE, false},
       "error: 8x48 is a DMRE size (ISO/IEC 21471); allow DMRE to use it"},
      {"not a size",
       "1",
       {11, 11, SQUARE, false},
       "error: 11x11 is not a Data Matrix size; the square sizes are 10x10, 12x12"},
      {"rows without columns",
       "1",
       {12, 0, SQUARE, false},
       "error: a fixed Data Matrix size needs both rows and columns"},
      {"negative size", "1", {-10, -10, SQUARE, false}, "error: a fixed Data Matrix size needs both rows and columns"},
      {"no rectangle large enough",
       digits_100,
       {0, 0, RECTANGLE, false},
       "error: the data needs 50 data codewords, more than the 49 of the largest rectangular Data Matrix (16x48)"},
      {"3116 digits fill the largest", std::string(3116, '5'), {}, "144x144"},
      {"3117 digits do not fit",
       std::string(3117, '5'),
       {},
       "error: the data is 3117 bytes long, more than the largest Data Matrix (144x144) holds: at most 3116 digits, "
       "2335 ASCII characters or 1556 bytes"},
      {"3115 digits and a capital need one codeword too many",
       std::string(3115, '5') + "Q",
       {},
       "error: the data needs 1559 data codewords, more than the 1558 of the largest Data Matrix (144x144), which "
       "holds at most 3116 digits, 2335 ASCII characters or 1556 bytes"},
      {"2335 capitals fill the largest", std::string(2335, 'Q'), {}, "144x144"},
      {"2336 capitals do not fit", std::string(2336, 'Q'), {}, "error: the data needs 1559 data codewords"},
      {"1556 bytes fill the largest", std::string(1556, '\x9C'), {}, "144x144"},
      {"1557 bytes do not fit", std::string(1557, '\x9C'), {}, "error: the data needs 1559 data codewords"},
  };
  for (const SizeCase& c : cases) {
    SymbolData data;
    data.bytes = c.data;
    // raw takes the bytes as they are, without the UTF-8 check that refuses "\xFF\xFE"; these
    // cases hold bytes such as 0x9C that are not UTF-8.
    data.raw = true;
    DataMatrixSymbol symbol;
    const std::string error = encode_datamatrix(data, c.settings, symbol);
    // Only the start of an error is compared, as long as the expected text, so cases may give just
    // its first clause.
    if (c.expected.starts_with("error:")) {
      EXPECT_EQ(error.substr(0, c.expected.size()), c.expected) << c.what;
    } else {
      EXPECT_EQ(error, "") << c.what;
      EXPECT_EQ(std::to_string(symbol.rows) + "x" + std::to_string(symbol.columns), c.expected) << c.what;
      // The grid holds one string per module row and is as wide as the symbol's columns.
      EXPECT_EQ(static_cast<int>(symbol.grid.rows.size()), symbol.rows) << c.what;
      EXPECT_EQ(symbol.grid.width, symbol.columns) << c.what;
    }
  }
}

struct CodewordCase {
  const char* what;
  SymbolData data;
  std::vector<int> first_codewords;
  std::size_t codeword_count;
};

// The first count codewords, or all of them when fewer, so a short result compares unequal instead
// of reading past the end.
std::vector<int> leading(const std::vector<int>& codewords, std::size_t count) {
  return {codewords.begin(), codewords.begin() + std::min(count, codewords.size())};
}

// Before the pads: FNC1, ECI designators, the Base 256 length field.
TEST(DataMatrixSymbol, DataCodewords) {
  const std::string bytes_249(249, '\x80');
  const std::string bytes_250(250, '\x80');
  const std::string bytes_1556(1556, '\x80');
  // Base 256 bytes are randomised by position: the latch is codeword 1.
  auto r = [](int value, int position) { return datamatrix::randomise_255(value, position); };
  // Fields are bytes, raw, GS1, ECI. In the GS1 case 232 is FNC1, "10" gives 140, A and B give 66
  // and 67, GS becomes FNC1 again and "21" gives 151. 0xE9 is upper shift 235, then 0xE9 - 128 + 1
  // = 106. ECI 26 goes as 241, 27. A Base 256 length of 250 or more takes two bytes, 250 as 250
  // and 0; length 0 fills the symbol: 1 + 1 + 1556 = 1558.
  const CodewordCase cases[] = {
      {"GS1: FNC1 first and as separator", {"10AB\03521", false, true}, {232, 140, 66, 67, 232, 151}, 6},
      {"a byte above 127 in ASCII", {"\xE9", true}, {235, 106}, 2},
      {"empty data: pads only", {""}, {}, 0},
      {"empty GS1 data: its FNC1", {"", false, true}, {232}, 1},
      {"ECI of two codewords", {"abc", true, false, 1000}, {241, 131, 112, 98, 99, 100}, 6},
      {"ECI of three codewords", {"abc", true, false, 100000}, {241, 193, 76, 52, 98, 99, 100}, 7},
      {"UTF-8 text beyond ISO 8859-1 after ECI 26", {"\xCE\xA9"}, {241, 27}, 6},
      {"ISO 8859-1 text as its bytes", {"\xC3\xA9"}, {235, 106}, 2},
      {"Base 256: 249 bytes take one length byte", {bytes_249, true}, {231, r(249, 2), r(128, 3)}, 251},
      {"Base 256: 250 bytes take two", {bytes_250, true}, {231, r(250, 2), r(0, 3), r(128, 4)}, 253},
      {"Base 256 filling the symbol: length 0", {bytes_1556, true}, {231, r(0, 2), r(128, 3)}, 1558},
  };
  for (const CodewordCase& c : cases) {
    DataMatrixSymbol symbol;
    // Default settings, so the symbol's size is chosen from the data and only the data codewords
    // are checked.
    EXPECT_EQ(encode_datamatrix(c.data, {}, symbol), "") << c.what;
    EXPECT_EQ(leading(symbol.data_codewords, c.first_codewords.size()), c.first_codewords) << c.what;
    // Empty data gives no data codewords at all; the symbol is filled by pads.
    EXPECT_EQ(symbol.data_codewords.size(), c.codeword_count) << c.what;
  }
}

TEST(DataMatrixSymbol, DataRefusals) {
  const struct {
    const char* what;
    SymbolData data;
    std::string error;
  } cases[] = {
      {"GS1 with an ECI asked for",
       {"10AB", false, true, 26},
       "error: GS1 data takes no ECI designator (ECI 26 asked for)"},
      {"GS1 beyond ISO 8859-1",
       {"10\xCE\xA9", false, true},
       "error: GS1 data takes no ECI designator (ECI 26, needed for its characters beyond ISO 8859-1)"},
      {"text that is not UTF-8", {"\xFF\xFE"}, "error: the data is not UTF-8 text"},
      {"ECI out of range", {"abc", true, false, 1000000}, "error: ECI 1000000 is out of range (0 to 999999)"},
  };
  for (const auto& c : cases) {
    DataMatrixSymbol symbol;
    EXPECT_EQ(encode_datamatrix(c.data, {}, symbol), c.error) << c.what;
    // A refused encoding leaves the symbol's grid empty.
    EXPECT_TRUE(symbol.grid.rows.empty()) << c.what;
  }
}

}  // namespace

