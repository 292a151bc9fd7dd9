// The codeword readers of tests/support/codeword_readers/, which the
// encoder fuzz targets trust: each reads symbols made through the C
// interface at both ends of its family's sizes, and notices every module
// flipped that changes what it reads.

#include <tresslin/tresslin.h>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/symbology.h"
#include "tests/support/codeword_readers/aztec_reader.h"
#include "tests/support/codeword_readers/datamatrix_reader.h"
#include "tests/support/codeword_readers/linear_checks.h"
#include "tests/support/codeword_readers/maxicode_reader.h"
#include "tests/support/codeword_readers/pdf417_reader.h"
#include "tests/support/codeword_readers/qr_reader.h"

namespace {

using codeword_readers::ReadBack;
using codeword_readers::SymbolRows;
using Reader = std::function<ReadBack(const SymbolRows&)>;

// A symbol to make: its symbology and data, and the settings that size it.
struct Symbol {
  // Used in failure output and, with its non-alphanumerics replaced, as the test's name.
  const char* name;
  int symbology;
  std::string data;
  Reader reader;
  // 0 means the count is not checked; see ReadsTheSymbolAndPassesItsCheck.
  int codewords;  // what the reader must find
  // By default no setting is changed, so tresslin_options_init's values size the symbol.
  std::function<void(tresslin_options&)> settings = [](tresslin_options&) {};
};

// Lets gtest print a parameter by its name instead of dumping the struct's bytes.
void PrintTo(const Symbol& symbol, std::ostream* out) { *out << symbol.name; }

// Options start from tresslin_options_init, and the symbol's settings run last, so they override
// the defaults. options.data points into symbol.data, which outlives the call.
SymbolRows encode(const Symbol& symbol) {
  tresslin_options options;
  tresslin_options_init(&options);
  options.symbology = symbol.symbology;
  options.data = symbol.data.data();
  options.data_length = symbol.data.size();
  symbol.settings(options);
  tresslin_modules* modules = nullptr;
  char message[512] = "";
  // A failed encode is reported with its message but does not stop the test. Callers ASSERT that
  // the returned rows are not empty.
  EXPECT_EQ(tresslin_encode_modules(&options, &modules, message, sizeof message), TRESSLIN_OK) << message;
  if (modules == nullptr) return {};
  // The rows are copied out before tresslin_modules_free releases the modules.
  SymbolRows rows = codeword_readers::rows_of(*modules);
  tresslin_modules_free(modules);
  return rows;
}

// Because 7 and 10 share no factor, k * 7 % 10 runs through all ten digits in each ten characters:
// 0, 7, 4, 1, 8, 5, 2, 9, 6, 3.
std::string digits(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += static_cast<char>('0' + k * 7 % 10);
  return text;
}

// 37 is odd, so every 256 characters hold each byte value once, including zero and bytes above
// 127. Those symbols set data_bytes.
std::string bytes(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += static_cast<char>(k * 37 % 256);
  return text;
}

// Each reader is wrapped in a Reader so it can sit in a Symbol.
Reader qr = codeword_readers::read_qr;
Reader datamatrix = codeword_readers::read_datamatrix;
Reader pdf417 = codeword_readers::read_pdf417;
Reader micropdf417 = codeword_readers::read_micropdf417;
Reader aztec = codeword_readers::read_aztec;
Reader maxicode = codeword_readers::read_maxicode;

// Built on the first call and kept, so ValuesIn and each test see the same list.
const std::vector<Symbol>& symbols() {
  static const std::vector<Symbol> all = {
      {"QR version 1", SYMBOLOGY_QR, "1", qr, 26},
      {"QR version 7 H", SYMBOLOGY_QR, "VERSION INFORMATION", qr, 196,
       [](tresslin_options& o) { o.version = 7, o.ecc = 3; }},
      {"QR version 40 L", SYMBOLOGY_QR, bytes(2900), qr, 3706,
       [](tresslin_options& o) { o.data_bytes = 1, o.ecc = 0; }},
      {"Micro QR M1", SYMBOLOGY_MICRO_QR, "12345", qr, 5},
      {"Micro QR M3 M", SYMBOLOGY_MICRO_QR, "ABC", qr, 17, [](tresslin_options& o) { o.version = 3, o.ecc = 1; }},
      {"Micro QR M4 Q", SYMBOLOGY_MICRO_QR, "1234567890", qr, 24,
       [](tresslin_options& o) { o.version = 4, o.ecc = 2; }},
      {"Data Matrix 10x10", SYMBOLOGY_DATAMATRIX, "1", datamatrix, 8},
      {"Data Matrix 144x144", SYMBOLOGY_DATAMATRIX, bytes(1500), datamatrix, 2178,
       [](tresslin_options& o) { o.data_bytes = 1; }},
      {"Data Matrix 8x18", SYMBOLOGY_DATAMATRIX, "AB", datamatrix, 12, [](tresslin_options& o) { o.shape = 1; }},
      {"Data Matrix 16x48", SYMBOLOGY_DATAMATRIX, digits(90), datamatrix, 77,
       [](tresslin_options& o) { o.rows = 16, o.columns = 48; }},
      {"Data Matrix DMRE 8x48", SYMBOLOGY_DATAMATRIX, "DMRE", datamatrix, 33,
       [](tresslin_options& o) { o.rows = 8, o.columns = 48, o.dmre = 1; }},
      {"Data Matrix DMRE 26x40", SYMBOLOGY_DATAMATRIX, digits(120), datamatrix, 108,
       [](tresslin_options& o) { o.rows = 26, o.columns = 40, o.dmre = 1; }},
      {"Data Matrix DMRE 26x64", SYMBOLOGY_DATAMATRIX, digits(200), datamatrix, 168,
       [](tresslin_options& o) { o.rows = 26, o.columns = 64, o.dmre = 1; }},
      {"PDF417 1 column level 0", SYMBOLOGY_PDF417, "A", pdf417, 0,
       [](tresslin_options& o) { o.columns = 1, o.ecc = 0; }},
      {"PDF417 level 8", SYMBOLOGY_PDF417, bytes(300), pdf417, 0,
       [](tresslin_options& o) { o.data_bytes = 1, o.ecc = 8; }},
      {"PDF417 truncated", SYMBOLOGY_PDF417_TRUNCATED, "Truncated PDF417", pdf417, 0},
      {"PDF417 90 rows", SYMBOLOGY_PDF417, digits(600), pdf417, 0, [](tresslin_options& o) { o.rows = 90; }},
      {"MicroPDF417 1x11", SYMBOLOGY_MICRO_PDF417, "1", micropdf417, 11,
       [](tresslin_options& o) { o.columns = 1; }},
      {"MicroPDF417 4x44", SYMBOLOGY_MICRO_PDF417, bytes(140), micropdf417, 176,
       [](tresslin_options& o) { o.data_bytes = 1; }},
      {"MicroPDF417 3 columns", SYMBOLOGY_MICRO_PDF417, "Three columns", micropdf417, 0,
       [](tresslin_options& o) { o.columns = 3; }},
      {"Aztec compact 1 layer", SYMBOLOGY_AZTEC, "A", aztec, 17},
      {"Aztec compact 4 layers", SYMBOLOGY_AZTEC, "Compact", aztec, 76,
       [](tresslin_options& o) { o.layers = 4, o.form = 1; }},
      {"Aztec full 1 layer", SYMBOLOGY_AZTEC, "Full", aztec, 21, [](tresslin_options& o) { o.layers = 1, o.form = 2; }},
      {"Aztec full 32 layers", SYMBOLOGY_AZTEC, bytes(1500), aztec, 1664,
       [](tresslin_options& o) { o.data_bytes = 1, o.layers = 32; }},
      {"Aztec rune 0", SYMBOLOGY_AZTEC_RUNE, "0", aztec, 7},
      {"Aztec rune 255", SYMBOLOGY_AZTEC_RUNE, "255", aztec, 7},
      {"MaxiCode mode 4", SYMBOLOGY_MAXICODE, "MaxiCode", maxicode, 144},
      {"MaxiCode mode 5", SYMBOLOGY_MAXICODE, "Enhanced", maxicode, 144, [](tresslin_options& o) { o.mode = 5; }},
      {"MaxiCode mode 2", SYMBOLOGY_MAXICODE, "Parcel", maxicode, 144,
       [](tresslin_options& o) { o.mode = 2, o.primary = "152382802,840,001"; }},
      {"MaxiCode mode 3", SYMBOLOGY_MAXICODE, "Parcel", maxicode, 144,
       [](tresslin_options& o) { o.mode = 3, o.primary = "B1050,056,999"; }},
  };
  return all;
}

class CodewordReader : public testing::TestWithParam<Symbol> {};

// Every test encodes its symbol afresh from the parameter.
TEST_P(CodewordReader, ReadsTheSymbolAndPassesItsCheck) {
  const Symbol& symbol = GetParam();
  const SymbolRows rows = encode(symbol);
  ASSERT_FALSE(rows.empty());
  const ReadBack read = symbol.reader(rows);
  EXPECT_TRUE(read.passed()) << read.fault;
  if (symbol.codewords > 0) {
    EXPECT_EQ(static_cast<int>(read.codewords.size()), symbol.codewords);
  }
}

// A flipped module either leaves every codeword as it was (it carries no
// bit the reader reads) or makes the check fail: the reader never passes
// a symbol whose codewords changed. Large symbols are sampled.
TEST_P(CodewordReader, NoticesEveryFlippedModuleThatChangesACodeword) {
  const Symbol& symbol = GetParam();
  SymbolRows rows = encode(symbol);
  ASSERT_FALSE(rows.empty());
  const ReadBack original = symbol.reader(rows);
  ASSERT_TRUE(original.passed()) << original.fault;
  // Counts rows times the length of the first row, so every row is taken to be as long as rows[0].
  const int modules = static_cast<int>(rows.size() * rows[0].size());
  // Symbols of more than 4000 modules test every seventh module, and the final count is compared
  // against modules / step / 2.
  const int step = modules > 4000 ? 7 : 1;
  int caught = 0;
  for (int at = 0; at < modules; at += step) {
    // Maps the flat index at to a row and a column in row-major order.
    char& module = rows[at / rows[0].size()][at % rows[0].size()];
    module = module == '1' ? '0' : '1';
    const ReadBack damaged = symbol.reader(rows);
    // The module is flipped back before the next one, so each read sees exactly one flipped
    // module.
    module = module == '1' ? '0' : '1';
    // A failed check counts as caught. A passing read must give exactly the original codewords.
    if (!damaged.passed()) {
      ++caught;
      continue;
    }
    ASSERT_EQ(damaged.codewords, original.codewords) << "a flip at module " << at << " passed with other codewords";
  }
  // Most modules carry codeword bits.
  EXPECT_GT(caught, modules / step / 2);
}

// gtest names allow only letters, digits and underscores, so "QR version 1" becomes
// "QR_version_1".
INSTANTIATE_TEST_SUITE_P(Families, CodewordReader, testing::ValuesIn(symbols()), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
});

// The linear checks: each symbol passes, and any flipped module in its
// bars fails it.
struct LinearSymbol {
  int symbology;
  const char* data;
  // Returns an empty string when the symbol passes and fault text otherwise.
  std::function<std::string(const SymbolRows&)> check;
};

TEST(LinearChecks, PassTheSymbolAndCatchEveryFlippedModule) {
  // The same EAN check runs with its flag true for EAN and ISBN and false for UPC-A.
  const auto ean = [](const SymbolRows& rows) { return codeword_readers::ean_check_fault(rows, true); };
  const auto upca = [](const SymbolRows& rows) { return codeword_readers::ean_check_fault(rows, false); };
  const LinearSymbol cases[] = {
      {SYMBOLOGY_CODE128, "Tresslin-128", codeword_readers::code128_check_fault},
      {SYMBOLOGY_CODE128, "1234567890", codeword_readers::code128_check_fault},
      {SYMBOLOGY_CODE128B, "set B only", codeword_readers::code128_check_fault},
      {SYMBOLOGY_NVE18, "34012345000001234", codeword_readers::code128_check_fault},
      {SYMBOLOGY_EAN, "400638133393", ean},
      {SYMBOLOGY_EAN, "9638507", ean},
      {SYMBOLOGY_ISBN, "9783161484100", ean},
      {SYMBOLOGY_UPCA, "03600029145", upca},
      {SYMBOLOGY_UPCE, "0123457", codeword_readers::upce_check_fault},
      {SYMBOLOGY_UPCE, "1654321", codeword_readers::upce_check_fault},
  };
  for (const LinearSymbol& c : cases) {
    SCOPED_TRACE(c.data);
    // encode reads only the symbology, the data and the default settings, so the reader and
    // codeword count are left empty.
    SymbolRows rows = encode({"linear", c.symbology, c.data, nullptr, 0});
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(c.check(rows), "");
    // Only the first row is flipped, from its first dark module to its last, so the quiet zone on
    // either side is not tested.
    const std::size_t first = rows[0].find('1'), last = rows[0].rfind('1');
    int passed = 0;
    for (std::size_t at = first; at <= last; ++at) {
      rows[0][at] = rows[0][at] == '1' ? '0' : '1';
      // Counts every flip that still passes; none may.
      passed += c.check(rows).empty();
      rows[0][at] = rows[0][at] == '1' ? '0' : '1';
    }
    EXPECT_EQ(passed, 0);
  }
}

}  // namespace
