// Data Matrix symbols read back by outside readers: ZXingReader for every
// size, and dmtxread for the ISO/IEC 16022 sizes but 144x144 (it reads no
// DMRE, and draws the largest symbol its own way); the end-of-data rules
// of each mode, forced in symbols they fill to the codeword; GS1 data and
// UTF-8 text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/matrix/datamatrix/dm_codewords.h"
#include "engine/matrix/datamatrix/dm_data_codewords.h"
#include "engine/matrix/datamatrix/dm_encoder.h"
#include "engine/matrix/datamatrix/dm_layout.h"
#include "engine/matrix/datamatrix/dm_placement.h"
#include "engine/matrix/datamatrix/dm_sizes.h"
#include "tests/engine/matrix/grid_reader.h"

namespace {

using namespace datamatrix;

// One GS1 separator as a string, used to join element strings and to prefix dmtxread's GS1 output.
const std::string GS(1, GS1_SEPARATOR);
// "Grüße Ωmega ✓" in UTF-8.
const std::string GRUSSE_OMEGA_CHECK = "Gr\303\274\303\237e \316\251mega \342\234\223";

// Pixels per module in each reader's picture, and the quiet zone in modules around the grid.
constexpr int ZXING_SCALE = 2;
constexpr int DMTX_SCALE = 3;
constexpr int QUIET_MODULES = 2;

std::string picture_path(const std::string& name, int scale) {
  // Pictures go into a folder under the test's temporary directory; creating it when it already
  // exists does nothing.
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "datamatrix_decode";
  std::filesystem::create_directories(folder);
  // The scale in the file name keeps the two readers' pictures of one symbol apart.
  return (folder / (name + "_" + std::to_string(scale) + ".pgm")).string();
}

std::string dmtx_read(const std::string& path, bool gs1) {
  std::string output;
  // The path is quoted for the shell and stderr is dropped, so a failed read gives empty output
  // and the comparison fails.
  const std::string command = std::string("dmtxread -N1 ") + (gs1 ? "-G 29 " : "") + "'" + path + "' 2>/dev/null";
  // pclose as the deleter closes the pipe on every return; a failed popen yields an empty string.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return output;
  // Reads the whole output in chunks until fread returns 0.
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) output.append(buffer, n);
  return output;
}

bool dmtxread_reads(int rows, int columns) {
  // The result of find_size is dereferenced without a check, so only sizes in the table may be
  // passed.
  const DataMatrixSize* size = find_size(rows, columns);
  // DMRE sizes and the size with UNEVEN_BLOCKS_ROWS rows are read by ZXingReader alone.
  return size->kind != DataMatrixKind::DMRE && size->rows != UNEVEN_BLOCKS_ROWS;
}

// The grid read by ZXingReader (and dmtxread where it reads the size) to
// exactly the bytes expected; GS1 data read as such, each separator a GS.
void expect_read(const std::string& name, const ModuleGrid& grid, int rows, int columns, const std::string& expected,
                 bool gs1 = false) {
  SCOPED_TRACE(name);
  const std::string zxing_path = picture_path(name, ZXING_SCALE);
  write_grid_pgm(grid, ZXING_SCALE, QUIET_MODULES, zxing_path);
  const ZxingRead read = zxing_read(zxing_path, "-format DataMatrix");
  // Bytes are compared, not text, so values above 127 must match exactly.
  EXPECT_EQ(read.bytes, expected) << read.text;
  // ZXingReader reports ]d2 for GS1 Data Matrix; this check also fails when data without GS1 reads
  // as GS1.
  EXPECT_EQ(read.identifier == "]d2", gs1) << read.text;
  // The dmtxread pass is skipped for sizes it does not read.
  if (!dmtxread_reads(rows, columns)) return;
  const std::string dmtx_path = picture_path(name, DMTX_SCALE);
  write_grid_pgm(grid, DMTX_SCALE, QUIET_MODULES, dmtx_path);
  // dmtxread in GS1 mode gives the leading FNC1 as a GS too.
  EXPECT_EQ(dmtx_read(dmtx_path, gs1), gs1 ? GS1_SEPARATOR + expected : expected) << "dmtxread";
}

// --- Every size, filled by the longest start of a mixed text that it holds.

const std::string MIXED_TEXT =
    "DATA MATRIX 2024-06-30 http://example.com/a?b=1 0123456789012345 lower case text "
    "\xC0\xC9\xCE\xD5\xDC @@[[]]^^ *>*>\r\x01\x02\x7F\xFF\x80 ABCDEFGHIJKLMNOP qrstuvwxyz ";

// Repeats MIXED_TEXT and cuts it to length, so every shorter result is a prefix of every longer
// one; longest_fitting relies on this.
std::string mixed_text(std::size_t length) {
  std::string text;
  while (text.size() < length) text += MIXED_TEXT;
  text.resize(length);
  return text;
}

// Tries the text as raw bytes in exactly this size; an empty message means it fits.
bool fits(const std::string& text, const DataMatrixSize& size) {
  SymbolData data;
  data.bytes = text;
  data.raw = true;
  DataMatrixSymbol symbol;
  return encode_datamatrix(data, {size.rows, size.columns, DataMatrixShape::SQUARE, true}, symbol).empty();
}

// Binary search for the longest prefix of the mixed text that fits. The upper bound starts at 3
// characters per data codeword.
std::string longest_fitting(const DataMatrixSize& size) {
  std::size_t low = 0;
  std::size_t high = 3 * static_cast<std::size_t>(size.data_codewords);
  while (low < high) {
    // The middle is rounded up so that low = middle always moves. Rounded down, with high = low +
    // 1, the loop would repeat forever.
    const std::size_t middle = (low + high + 1) / 2;
    if (fits(mixed_text(middle), size))
      low = middle;
    else
      high = middle - 1;
  }
  return mixed_text(low);
}

// Every size in the table, filled to capacity, must read back to its text.
TEST(DataMatrixDecode, EverySizeFilledWithMixedText) {
  for (const DataMatrixSize& size : datamatrix_sizes) {
    const std::string text = longest_fitting(size);
    SymbolData data;
    data.bytes = text;
    data.raw = true;
    DataMatrixSymbol symbol;
    ASSERT_EQ(encode_datamatrix(data, {size.rows, size.columns, DataMatrixShape::SQUARE, true}, symbol), "");
    expect_read("size_" + std::to_string(size.rows) + "x" + std::to_string(size.columns), symbol.grid, symbol.rows,
                symbol.columns, text);
  }
}

// --- Each mode's ends, forced: runs written into a symbol of the size
// named, read back.

struct ForcedRun {
  Mode mode;
  // Characters written in the run's mode; the runs of a case are joined in order into one text.
  std::string text;
};

struct ForcedCase {
  const char* name;
  // Size given as "RxC", looked up in the size table.
  const char* size;
  std::vector<ForcedRun> runs;
  int codewords_written;  // before the pads, to show the end rule met
  // With gs1 set, each GS becomes FNC1 and a leading FNC1 codeword is added.
  bool gs1 = false;
};

// Units for the data writer: in GS1 data each separator becomes FNC1_UNIT, and every other
// character becomes its byte value 0 to 255.
std::vector<int> units_of(const std::string& text, bool gs1) {
  std::vector<int> units;
  for (char c : text) units.push_back(gs1 && c == GS1_SEPARATOR ? FNC1_UNIT : static_cast<unsigned char>(c));
  return units;
}

// Codewords are written from a fixed plan rather than the encoder's choice, so each mode's
// end-of-data rule is forced where the symbol is full or nearly full.
TEST(DataMatrixDecode, EachModesEndOfData) {
  const std::string edifact_12 = "@[\\]^@[\\]^@[";
  // 260 bytes need a two-codeword Base 256 length: latch, two length codewords and 260 bytes make
  // the 263 written. 278 bytes plus latch and one length codeword make the 280 written.
  const std::string bytes_260(260, '\xA5');
  const std::string bytes_278(278, '\x5A');
  const ForcedCase cases[] = {
      {"C40 triples fill the symbol", "14x14", {{Mode::ASCII, "a"}, {Mode::C40, "ABCDEFGHI"}}, 8},
      {"C40 unlatch fills the symbol", "14x14", {{Mode::C40, "ABCDEFGHI"}}, 8},
      {"C40 unlatch, then pads", "14x14", {{Mode::C40, "ABCDEF"}}, 6},
      {"C40 two values padded, filling", "14x14", {{Mode::ASCII, "a"}, {Mode::C40, "ABCDEFGH"}}, 8},
      {"C40 two values padded, then unlatch", "14x14", {{Mode::C40, "ABCDE"}}, 6},
      {"C40 then one ASCII codeword without unlatch", "14x14", {{Mode::C40, "ABCDEFGHI"}, {Mode::ASCII, "a"}}, 8},
      {"C40 upper shift across triples", "18x18", {{Mode::C40, "A\351BAB\351ab!"}}, 14},
      {"C40 pad between runs", "18x18", {{Mode::C40, "ABCDE"}, {Mode::ASCII, "ab"}, {Mode::C40, "ABC"}}, 12},
      {"Text with shifted capitals", "18x18", {{Mode::TEXT, "abcABCabc\x01~ab"}}, 14},
      {"Text then one ASCII codeword", "14x14", {{Mode::TEXT, "abcdefghi"}, {Mode::ASCII, "!"}}, 8},
      {"X12 triples fill the symbol", "14x14", {{Mode::ASCII, "a"}, {Mode::X12, "A*B>C\rDEF"}}, 8},
      {"X12 unlatch, then pads", "14x14", {{Mode::X12, "A*B"}}, 4},
      {"X12 then one ASCII codeword", "14x14", {{Mode::X12, "A*B>C\rDEF"}, {Mode::ASCII, "9"}}, 8},
      {"EDIFACT groups fill the symbol", "14x14", {{Mode::ASCII, "a"}, {Mode::EDIFACT, "@[\\]^@[\\"}}, 8},
      {"EDIFACT, one codeword left: no unlatch", "14x14", {{Mode::EDIFACT, "@[\\]^@[\\"}}, 7},
      {"EDIFACT, two codewords left: no unlatch", "16x16", {{Mode::EDIFACT, edifact_12}}, 10},
      {"EDIFACT unlatch, then pads", "14x14", {{Mode::EDIFACT, "@[\\]"}}, 5},
      {"EDIFACT one value and unlatch", "14x14", {{Mode::EDIFACT, "@[\\]^"}}, 6},
      {"EDIFACT two values and unlatch", "14x14", {{Mode::EDIFACT, "@[\\]^@"}}, 7},
      {"EDIFACT three values and unlatch", "14x14", {{Mode::EDIFACT, "@[\\]^@["}}, 7},
      {"EDIFACT then one ASCII codeword", "14x14", {{Mode::EDIFACT, "@[\\]^@[\\"}, {Mode::ASCII, "a"}}, 8},
      {"EDIFACT then two ASCII codewords", "16x16", {{Mode::EDIFACT, edifact_12}, {Mode::ASCII, "\xE9"}}, 12},
      {"EDIFACT unlatched within a group, then ASCII", "16x16", {{Mode::EDIFACT, "@[\\]^"}, {Mode::ASCII, "abc"}}, 9},
      {"Base 256 with a two-byte length", "64x64", {{Mode::BASE256, bytes_260}}, 263},
      {"Base 256 running to the end of the symbol", "64x64", {{Mode::BASE256, bytes_278}}, 280},
      {"Base 256 between ASCII",
       "16x16",
       {{Mode::ASCII, "a"}, {Mode::BASE256, std::string("\x80\x00\xFF", 3)}, {Mode::ASCII, "b"}},
       7},
      {"Base 256 after C40 and EDIFACT",
       "20x20",
       {{Mode::C40, "ABC"}, {Mode::BASE256, "\xA0"}, {Mode::EDIFACT, "@@@@"}, {Mode::BASE256, "\xA1"}},
       15},
      {"GS1: FNC1 in C40", "18x18", {{Mode::C40, "10ABC" + GS + "21XYZ"}}, 10, true},
      {"GS1: FNC1 in Text", "18x18", {{Mode::TEXT, "10abc" + GS + "21xyz"}}, 10, true},
  };
  for (const ForcedCase& c : cases) {
    int rows = 0;
    int columns = 0;
    // Parses the case's "RxC" size into rows and columns.
    std::sscanf(c.size, "%dx%d", &rows, &columns);
    const DataMatrixSize& size = *find_size(rows, columns);
    std::string text;
    EncodationPlan plan;
    for (const ForcedRun& run : c.runs) {
      // Each run gives its mode, its start in the joined text and its length.
      plan.runs.push_back({run.mode, static_cast<int>(text.size()), static_cast<int>(run.text.size())});
      text += run.text;
    }
    const std::vector<int> units = units_of(text, c.gs1);
    std::vector<int> codewords;
    // GS1 data begins with an FNC1 codeword ahead of the runs, which is the extra one in the count
    // below.
    if (c.gs1) codewords.push_back(FNC1);
    write_data_codewords(units, plan, size.data_codewords, codewords);
    EXPECT_EQ(static_cast<int>(codewords.size()), c.codewords_written + (c.gs1 ? 1 : 0)) << c.name;
    // Codewords beyond the symbol's capacity are reported, and no symbol is built from them.
    if (static_cast<int>(codewords.size()) > size.data_codewords) {
      ADD_FAILURE() << c.name << ": the codewords overran the symbol";
      continue;
    }
    // Pads to capacity, then adds check codewords, places them in the mapping matrix and lays out
    // the whole symbol before reading it back.
    add_pads(codewords, size.data_codewords);
    const std::vector<int> all = add_error_correction(codewords, size);
    const ModuleGrid grid = lay_out_symbol(place_codewords(all, size.mapping_rows(), size.mapping_columns()), size);
    expect_read(c.name, grid, rows, columns, text, c.gs1);
  }
}

// --- What the encoder chooses, read back.

struct EncoderCase {
  const char* name;
  SymbolData data;
  DataMatrixSettings settings;
  std::string expected;
  int latch;  // a codeword the minimal encodation should use, 0 for none
};

TEST(DataMatrixDecode, EncoderChoices) {
  const std::string binary = "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93";
  const std::string gs1 = "01095011010209171719050810ABCD1234" + GS + "2110";
  // One run of 1556 bytes, meant to fill the largest symbol in Base 256.
  const std::string long_binary(1556, '\xE7');
  const EncoderCase cases[] = {
      {"digits", {"12345678901234567890"}, {}, "12345678901234567890", 0},
      {"capitals in C40", {"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}, {}, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", LATCH_C40},
      {"lower case in Text", {"abcdefghijklmnopqrstuvwxyz"}, {}, "abcdefghijklmnopqrstuvwxyz", LATCH_TEXT},
      {"X12 characters", {"A*B>C\rD*E>F\rG*H>I\r"}, {}, "A*B>C\rD*E>F\rG*H>I\r", LATCH_X12},
      {"EDIFACT characters", {"@[\\]^@[\\]^@[\\]^@[\\]^"}, {}, "@[\\]^@[\\]^@[\\]^@[\\]^", LATCH_EDIFACT},
      {"bytes in Base 256", {binary, true}, {}, binary, LATCH_BASE256},
      {"GS1 element string", {gs1, false, true}, {}, gs1, FNC1},
      {"rectangle",
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
       {0, 0, DataMatrixShape::RECTANGLE},
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
       0},
      {"largest symbol full of bytes", {long_binary, true}, {}, long_binary, LATCH_BASE256},
  };
  for (const EncoderCase& c : cases) {
    DataMatrixSymbol symbol;
    ASSERT_EQ(encode_datamatrix(c.data, c.settings, symbol), "") << c.name;
    // When a codeword is named, it must appear among the data codewords, showing that the encoder
    // took that mode or added FNC1.
    if (c.latch != 0) {
      EXPECT_NE(std::find(symbol.data_codewords.begin(), symbol.data_codewords.end(), c.latch),
                symbol.data_codewords.end())
          << c.name;
    }
    // c.data.gs1 sets whether the read must report GS1.
    expect_read(c.name, symbol.grid, symbol.rows, symbol.columns, c.expected, c.data.gs1);
  }
}

// UTF-8 text beyond ISO 8859-1 goes after ECI 26; ZXingReader gives its
// bytes (dmtxread gives the designator as a byte, so it is left out).
TEST(DataMatrixDecode, Utf8TextAfterEci) {
  SymbolData data;
  data.bytes = GRUSSE_OMEGA_CHECK;
  DataMatrixSymbol symbol;
  // Default settings, and data not marked raw, so the text is taken as UTF-8.
  ASSERT_EQ(encode_datamatrix(data, {}, symbol), "");
  const std::string path = picture_path("utf8", ZXING_SCALE);
  write_grid_pgm(symbol.grid, ZXING_SCALE, QUIET_MODULES, path);
  const ZxingRead read = zxing_read(path, "-format DataMatrix");
  EXPECT_EQ(read.bytes, GRUSSE_OMEGA_CHECK) << read.text;
  // ZXingReader's report must show the ECI as well as the right bytes.
  EXPECT_NE(read.text.find("HasECI:     true"), std::string::npos) << read.text;
}

}  // namespace
