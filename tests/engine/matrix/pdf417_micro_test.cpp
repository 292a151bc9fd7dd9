// MicroPDF417 has no reader here: the tests read the codewords back from the
// drawn rows through the cluster tables, check every row address pattern and
// the error correction, and compare symbols of digits, whose encodation
// leaves no choice, with symbols drawn by bwip-js.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/matrix/pdf417/micropdf417_tables.h"
#include "engine/matrix/pdf417/pdf417_clusters.h"
#include "engine/matrix/pdf417/pdf417_encoder.h"
#include "engine/reed_solomon.h"

namespace {

std::string bits_text(std::uint32_t bits, int count) {
  std::string text;
  append_modules(text, bits, count);
  return text;
}

// What a row holds, read through the tables: the RAP numbers (0 where the
// modules match none) and the codewords with their cluster index.
struct ReadRow {
  int left = 0, centre = 0, right = 0;
  std::vector<int> codewords;
  std::vector<int> clusters;
  bool stop_bar = false;
};

int rap_number(const std::array<std::uint16_t, RAP_COUNT>& raps, const std::string& modules) {
  for (int k = 0; k < RAP_COUNT; ++k)
    if (bits_text(raps[k], RAP_MODULES) == modules) return k + 1;
  return 0;
}

ReadRow read_row(const std::string& row, int columns) {
  static const std::map<std::string, std::pair<int, int>> by_pattern = [] {
    std::map<std::string, std::pair<int, int>> map;
    for (int cluster = 0; cluster < PDF417_CLUSTER_COUNT; ++cluster)
      for (int codeword = 0; codeword < PDF417_CODEWORD_VALUES; ++codeword)
        map[bits_text(codeword_pattern(cluster, codeword), CODEWORD_MODULES)] = {cluster, codeword};
    return map;
  }();
  ReadRow read;
  std::size_t at = 0;
  auto take = [&](std::size_t count) {
    const std::string modules = row.substr(at, count);
    at += count;
    return modules;
  };
  read.left = rap_number(side_raps, take(RAP_MODULES));
  for (int column = 0; column < columns; ++column) {
    if (columns >= 3 && column == columns - 2) read.centre = rap_number(centre_raps, take(RAP_MODULES));
    const auto found = by_pattern.find(take(CODEWORD_MODULES));
    read.clusters.push_back(found == by_pattern.end() ? -1 : found->second.first);
    read.codewords.push_back(found == by_pattern.end() ? -1 : found->second.second);
  }
  read.right = rap_number(side_raps, take(RAP_MODULES));
  read.stop_bar = take(MICRO_STOP_MODULES) == "1" && at == row.size();
  return read;
}

// Every row: its width, its RAPs in sequence from the variant's starts, its
// codewords in the row's cluster, then the whole symbol's codewords are the
// ones reported and their error correction checks.
void expect_readable(const Pdf417Symbol& symbol, const MicroPdf417Variant& v, const std::string& what) {
  ASSERT_EQ(symbol.grid.rows.size(), static_cast<std::size_t>(v.rows)) << what;
  std::vector<int> codewords;
  for (int row = 0; row < v.rows; ++row) {
    const std::string& modules = symbol.grid.rows[row];
    ASSERT_EQ(modules.size(), static_cast<std::size_t>(v.row_modules())) << what << ", row " << row;
    const ReadRow read = read_row(modules, v.columns);
    EXPECT_EQ(read.left, rap_of_row(v.left_rap, row)) << what << ", row " << row;
    EXPECT_EQ(read.right, rap_of_row(v.right_rap, row)) << what << ", row " << row;
    EXPECT_EQ(read.centre, v.has_centre_rap() ? rap_of_row(v.centre_rap, row) : 0) << what << ", row " << row;
    EXPECT_TRUE(read.stop_bar) << what << ", row " << row;
    for (int cluster : read.clusters) EXPECT_EQ(cluster, (v.left_rap - 1 + row) % 3) << what << ", row " << row;
    codewords.insert(codewords.end(), read.codewords.begin(), read.codewords.end());
  }
  EXPECT_EQ(codewords, symbol.codewords) << what;
  EXPECT_TRUE((reed_solomon::syndromes_vanish<reed_solomon::Gf929, int>(codewords, v.ec_codewords, 1))) << what;
  EXPECT_EQ(symbol.ec_codewords, v.ec_codewords) << what;
}

std::string encode_micro(const std::string& text, Pdf417Symbol& symbol, int columns = 0, int rows = 0) {
  SymbolData data;
  data.bytes = text;
  Pdf417Settings settings;
  settings.kind = Pdf417Kind::MICRO;
  settings.columns = columns;
  settings.rows = rows;
  return encode_pdf417(data, settings, symbol);
}

// Each variant filled to the last codeword (900 and pairs of upper case
// letters) is drawn and read back; one pair more does not fit it.
TEST(MicroPdf417, EveryVariantReadsBackFull) {
  for (const MicroPdf417Variant& v : micropdf417_variants) {
    const std::string what = std::to_string(v.columns) + " columns x " + std::to_string(v.rows) + " rows";
    const std::string text(2 * (v.data_codewords() - 1), 'Q');
    Pdf417Symbol symbol;
    ASSERT_EQ(encode_micro(text, symbol, v.columns, v.rows), "") << what;
    EXPECT_EQ(symbol.columns, v.columns);
    EXPECT_EQ(symbol.rows, v.rows);
    EXPECT_EQ(symbol.codewords[0], 900) << what;
    EXPECT_EQ(symbol.codewords[v.data_codewords() - 1], 16 * 30 + 16) << what << ": no pad";
    expect_readable(symbol, v, what);
    EXPECT_NE(encode_micro(text + "QQ", symbol, v.columns, v.rows), "") << what;
  }
}

const MicroPdf417Variant& variant_of(const Pdf417Symbol& symbol) {
  for (const MicroPdf417Variant& v : micropdf417_variants)
    if (v.columns == symbol.columns && v.rows == symbol.rows) return v;
  ADD_FAILURE() << "no variant of " << symbol.columns << " x " << symbol.rows;
  return micropdf417_variants[0];
}

// Text, bytes, digits and UTF-8 text, in the variant chosen for them.
TEST(MicroPdf417, ChosenSymbolsReadBack) {
  struct Case {
    std::string bytes;
    bool raw = false;
  } cases[] = {{"A"},
               {"MicroPDF417 1234"},
               {std::string("\x01\x02\xFF\xFE\x80", 5) + "bytes", true},
               {std::string(366, '7')},
               {"\xE6\x9D\xB1\xE4\xBA\xAC"},
               {std::string(248, 'z')}};
  for (const Case& c : cases) {
    SymbolData data;
    data.bytes = c.bytes;
    data.raw = c.raw;
    Pdf417Settings settings;
    settings.kind = Pdf417Kind::MICRO;
    Pdf417Symbol symbol;
    ASSERT_EQ(encode_pdf417(data, settings, symbol), "") << c.bytes;
    expect_readable(symbol, variant_of(symbol), c.bytes.substr(0, 20));
    EXPECT_EQ(symbol.grid.row_heights[0], 2);
  }
}

// Digits are encoded one way only; bwip-js draws them module for module as
// we do (bwip-js carries fewer than ten digits in other modes, so the
// references hold ten or more).
TEST(MicroPdf417, DigitsMatchBwipJsSymbols) {
  std::ifstream file(std::string(TRESSLIN_SOURCE_DIR) + "/tests/engine/matrix/data/micropdf417_reference.txt");
  ASSERT_TRUE(file) << "micropdf417_reference.txt is missing";
  std::string pi;
  while (pi.size() < 400) pi += "3141592653";
  int compared = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("digits ", 0) != 0) continue;
    std::istringstream words(line);
    std::string word;
    int digits = 0, columns = 0;
    words >> word >> digits >> word >> columns;
    std::vector<std::string> reference;
    while (std::getline(file, line) && !line.empty()) reference.push_back(line);
    Pdf417Symbol symbol;
    ASSERT_EQ(encode_micro(pi.substr(0, digits), symbol, columns), "") << line;
    EXPECT_EQ(symbol.grid.rows, reference) << digits << " digits, " << columns << " columns";
    ++compared;
  }
  EXPECT_EQ(compared, 8);
}

// The variant of fewest modules, fewer columns on a tie; or the smallest of
// the columns or rows asked for.
TEST(MicroPdf417, VariantChoice) {
  struct Case {
    const char* what;
    int data_codewords;  // 900 and pairs of letters
    int columns, rows;
    int expected_columns, expected_rows;
  } cases[] = {
      {"4 codewords: 4 x 4 (396 modules) before 1 x 11 (418)", 4, 0, 0, 4, 4},
      {"8 codewords: 4 x 4", 8, 0, 0, 4, 4},
      {"9 codewords: 1 x 17 (646) against 2 x 11 (605) and 4 x 6 (594)", 9, 0, 0, 4, 6},
      {"126 codewords: the largest", 126, 0, 0, 4, 44},
      {"columns asked", 9, 2, 0, 2, 11},
      {"rows asked", 5, 0, 8, 2, 8},
      {"both asked", 5, 3, 12, 3, 12},
  };
  for (const Case& c : cases) {
    Pdf417Symbol symbol;
    ASSERT_EQ(encode_micro(std::string(2 * (c.data_codewords - 1), 'Q'), symbol, c.columns, c.rows), "") << c.what;
    EXPECT_EQ(symbol.columns, c.expected_columns) << c.what;
    EXPECT_EQ(symbol.rows, c.expected_rows) << c.what;
  }
}

TEST(MicroPdf417, Refusals) {
  struct Case {
    const char* what;
    std::string text;
    Pdf417Settings settings;
    std::string message;
  } cases[] = {
      {"too long", std::string(2 * 126, 'Q'), {Pdf417Kind::MICRO},
       "error: data too long for MicroPDF417: 127 codewords, at most 126 (4 columns x 44 rows)"},
      {"too long for the columns", std::string(2 * 28, 'Q'), {Pdf417Kind::MICRO, 1},
       "error: data too long for MicroPDF417: 29 codewords, at most 20 (1 column x 28 rows)"},
      {"no such rows", "A", {Pdf417Kind::MICRO, 2, 9},
       "error: no MicroPDF417 variant of 2 columns x 9 rows (rows: 8 11 14 17 20 23 26)"},
      {"columns out of range", "A", {Pdf417Kind::MICRO, 5},
       "error: MicroPDF417 columns 5 out of range (1 to 4, 0 chooses)"},
      {"a level asked", "A", {Pdf417Kind::MICRO, 0, 0, 3},
       "error: MicroPDF417 error correction is fixed by its size; leave the level unset (-1)"},
  };
  for (const Case& c : cases) {
    SymbolData data;
    data.bytes = c.text;
    Pdf417Symbol symbol;
    EXPECT_EQ(encode_pdf417(data, c.settings, symbol), c.message) << c.what;
  }
}

}  // namespace
