// DataBar Omnidirectional, Truncated, Stacked, Stacked Omnidirectional and
// Limited: the GTIN forms taken and refused, the rows with their heights and
// separators, and outside readers reading the symbols back.
#include "engine/linear/databar.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/engine/matrix/grid_reader.h"

namespace {

// Encodes with default options, records a test failure tagged with the data if the encoder returns
// any message, and still returns the symbol so the caller's comparisons run either way.
DataBarSymbol encoded(DataBarKind kind, const std::string& data) {
  DataBarSymbol symbol;
  EXPECT_EQ(encode_databar(kind, data, {}, symbol), "") << data;
  return symbol;
}

// The 13-digit form is the 14-digit one without its check digit, so the encoder must append the
// check digit 3 itself; all three inputs must give identical rows and the same bracketed text.
TEST(DataBarGtin, TakesThirteenOrFourteenDigitsOrTheBracketForm) {
  for (DataBarKind kind : {DataBarKind::OMNI, DataBarKind::STACKED_OMNI, DataBarKind::LIMITED}) {
    DataBarSymbol from_13 = encoded(kind, "0950110153000");
    DataBarSymbol from_14 = encoded(kind, "09501101530003");
    DataBarSymbol from_brackets = encoded(kind, "(01)09501101530003");
    EXPECT_EQ(from_13.grid.rows, from_14.grid.rows);
    EXPECT_EQ(from_13.grid.rows, from_brackets.grid.rows);
    EXPECT_EQ(from_13.shown, "(01)09501101530003");
    EXPECT_EQ(from_brackets.shown, "(01)09501101530003");
  }
}

// Each refusal must return its exact message and leave the caller's symbol untouched. For example,
// 0950110153000 has check digit 3, so 09501101530004 is refused naming both 4 and 3. Thirteen
// digits alone are completed, but thirteen after (01) are refused. For Limited, the first of the
// 14 digits must be 0 or 1; a bare 13-digit GTIN is read as its first 13, so 9501101530003 has
// indicator 9.
TEST(DataBarGtin, RefusesNamingTheRule) {
  struct Case {
    DataBarKind kind;
    const char* data;
    const char* error;
  } cases[] = {
      {DataBarKind::OMNI, "09501101530004", "error: AI (01) check digit is 4; it should be 3"},
      {DataBarKind::TRUNCATED, "(01)09501101530004", "error: AI (01) check digit is 4; it should be 3"},
      {DataBarKind::STACKED, "(01)0950110153000", "error: AI (01) takes 14 digits; 13 given"},
      {DataBarKind::OMNI, "095011015300", "error: DataBar takes a GTIN of 13 or 14 digits, or (01) and its 14 digits"},
      {DataBarKind::OMNI, "0950110153000A",
       "error: DataBar takes a GTIN of 13 or 14 digits, or (01) and its 14 digits"},
      {DataBarKind::OMNI, "", "error: DataBar takes a GTIN of 13 or 14 digits, or (01) and its 14 digits"},
      {DataBarKind::STACKED_OMNI, "(01)09501101530003(10)A",
       "error: DataBar takes a GTIN of 13 or 14 digits, or (01) and its 14 digits, and nothing else"},
      {DataBarKind::LIMITED, "29501101530007",
       "error: DataBar Limited takes only GTINs of indicator digit 0 or 1 (the first of the 14 digits); 2 given"},
      {DataBarKind::LIMITED, "9501101530003",
       "error: DataBar Limited takes only GTINs of indicator digit 0 or 1 (the first of the 14 digits); 9 given"},
  };
  for (const Case& c : cases) {
    DataBarSymbol symbol;
    // A preset text shows whether a refused call writes to shown.
    symbol.shown = "kept";
    EXPECT_EQ(encode_databar(c.kind, c.data, {}, symbol), c.error) << c.data;
    EXPECT_EQ(symbol.shown, "kept");
    EXPECT_TRUE(symbol.grid.rows.empty());
  }
}

// Stacked Omnidirectional has two 33-module rows joined by three one-module separator rows. Every
// row string must be exactly the symbol's width long: 96 for the one-row forms, 50 for the stacked
// ones and 79 for Limited.
TEST(DataBarGtin, RowsHaveTheStandardsMinimumHeights) {
  struct Case {
    DataBarKind kind;
    std::vector<int> heights;
    int width;
  } cases[] = {
      {DataBarKind::OMNI, {33}, 96},         {DataBarKind::TRUNCATED, {13}, 96},
      {DataBarKind::STACKED, {5, 1, 7}, 50}, {DataBarKind::STACKED_OMNI, {33, 1, 1, 1, 33}, 50},
      {DataBarKind::LIMITED, {10}, 79},
  };
  for (const Case& c : cases) {
    DataBarSymbol symbol = encoded(c.kind, "01234567890128");
    EXPECT_EQ(symbol.grid.row_heights, c.heights);
    EXPECT_EQ(symbol.grid.width, c.width);
    for (const std::string& row : symbol.grid.rows) EXPECT_EQ(static_cast<int>(row.size()), c.width);
  }
}

// (01)09501101530003 in every form: the rows ISO/IEC 24724 gives, which
// bwip-js draws too. The lower row keeps the colours it has in the one-row
// symbol and begins dark.
TEST(DataBarGtin, WorkedExample) {
  // Each half row is 50 modules. The one-row symbol is the first 48 modules of the upper row
  // followed by the lower row from its third module, so 48 + 48 gives the width of 96.
  const std::string upper = "01000001010000010100011111111001011110110101110010";
  const std::string lower = "10100011011011000101111110000011001110110111001101";
  EXPECT_EQ(encoded(DataBarKind::OMNI, "09501101530003").grid.rows[0], upper.substr(0, 48) + lower.substr(2));
  EXPECT_EQ(encoded(DataBarKind::TRUNCATED, "09501101530003").grid.rows[0], upper.substr(0, 48) + lower.substr(2));
  // Stacked puts one separator row between the two halves.
  std::vector<std::string> stacked = {upper, "00001100101101101010100001010100100001001010100000", lower};
  EXPECT_EQ(encoded(DataBarKind::STACKED, "09501101530003").grid.rows, stacked);
  // Stacked Omnidirectional puts three separator rows between the halves.
  std::vector<std::string> stacked_omni = {upper, "00001110101111101010100000000100100001001010000000",
                                           "00000101010101010101010101010101010101010101010000",
                                           "00001100100100111010000001010100110001001000110000", lower};
  EXPECT_EQ(encoded(DataBarKind::STACKED_OMNI, "09501101530003").grid.rows, stacked_omni);
  // The Limited row is a single row of 79 modules.
  EXPECT_EQ(encoded(DataBarKind::LIMITED, "09501101530003").grid.rows[0],
            "0101100001100111101101010001001010101110100101001000101101100100111001110100000");
}

// Above and below a finder the separator is the complement of the row, no
// two dark modules side by side: over the narrow space between the wide bars
// of right finder 3 the dark module stands over the space itself.
TEST(DataBarGtin, SeparatorOverANarrowFinderSpace) {
  // Row 4 is the lower half and row 3 the separator just above it. The 15 modules from module 17
  // are compared module by module, and each one in the separator is the opposite of the one below.
  std::vector<std::string> rows = encoded(DataBarKind::STACKED_OMNI, "2997220033224").grid.rows;
  EXPECT_EQ(rows[4].substr(17, 15), "101111111110111");
  EXPECT_EQ(rows[3].substr(17, 15), "010000000001000");
}

// The pictures' folder, removed when the program ends.
struct Scratch {
  // The process id keeps the folder apart from other runs of this binary. The member initialiser
  // runs before the constructor body, so the name exists when the folder is created.
  std::string folder = std::filesystem::temp_directory_path() / ("tresslin-databar-" + std::to_string(getpid()));
  Scratch() { std::filesystem::create_directories(folder); }
  ~Scratch() {
    // The error_code overload reports a failed removal there instead of throwing during static
    // destruction.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};
// This is a namespace-scope object, so it is built before any test runs and destroyed at program
// exit, which removes every picture.
const Scratch scratch;

std::string picture_of(const DataBarSymbol& symbol, int scale) {
  // A counter shared by all calls gives each picture its own file, so pictures written within one
  // run never overwrite each other.
  static int count = 0;
  std::string path = scratch.folder + "/" + std::to_string(count++) + ".pgm";
  write_grid_pgm(symbol.grid, scale, 10, path);
  return path;
}

// Every entry is 14 digits with its check digit. Limited is not among the kinds read, so indicator
// digits above 1 are allowed here.
const char* const gtins[] = {"00000000000000", "09501101530003", "01234567890128", "29972200332241",
                             "77550242984887", "99999999999997", "10614141000415", "40063813339314"};

// zxing must give the 14 digits without the AI and report the expected symbology identifier.
// zbar's text must carry the digits 01 in front of the GTIN.
TEST(DataBarGtinDecode, ZxingAndZbarReadOmnidirectionalAndTruncated) {
  for (DataBarKind kind : {DataBarKind::OMNI, DataBarKind::TRUNCATED}) {
    for (const char* gtin : gtins) {
      std::string path = picture_of(encoded(kind, gtin), 2);
      ZxingRead read = zxing_read(path, "-format DataBar");
      EXPECT_EQ(read.bytes, gtin) << read.text;
      EXPECT_EQ(read.identifier, "]e0");
      EXPECT_EQ(zbar_read(path, "databar"), std::string("01") + gtin);
    }
  }
}

// Only zbar is asked to read the stacked forms, at the same scale of 2.
TEST(DataBarGtinDecode, ZbarReadsTheStackedForms) {
  for (DataBarKind kind : {DataBarKind::STACKED, DataBarKind::STACKED_OMNI})
    for (const char* gtin : gtins)
      EXPECT_EQ(zbar_read(picture_of(encoded(kind, gtin), 2), "databar"), std::string("01") + gtin) << gtin;
}

}  // namespace
