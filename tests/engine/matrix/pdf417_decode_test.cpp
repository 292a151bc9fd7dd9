// PDF417 and truncated PDF417 symbols read back by ZXingReader: the bytes it
// reads must be the bytes encoded, at every error correction level, in the
// smallest and the largest symbols.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "engine/matrix/eci_text.h"
#include "engine/matrix/pdf417/pdf417_encoder.h"
#include "tests/engine/matrix/grid_reader.h"

namespace {

// Both go to write_grid_pgm for every picture; they change only how the symbol is drawn for
// ZXingReader, not its codewords.
constexpr int PIXELS_PER_MODULE = 2;
constexpr int QUIET_MODULES = 2;

// One input to round-trip: raw marks bytes that need not be UTF-8, which the all-bytes payload
// needs because the encoder otherwise refuses it as not UTF-8 text; eci -1 lets the encoder pick a
// designator from the text, which the ECI 26 payload relies on.
struct Payload {
  const char* what;
  std::string bytes;
  bool raw = false;
  int eci = -1;
};

// Every byte value from 0 to 255 once, in order, so one raw payload covers the whole byte range.
std::string all_bytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

// The process id in the name keeps test processes that run at the same time from drawing over each
// other's picture.
std::string picture_path() { return testing::TempDir() + "pdf417_" + std::to_string(getpid()) + ".pgm"; }

// Encodes, draws and reads the symbol; the failure names the case.
void expect_read_back(const Payload& payload, const Pdf417Settings& settings, const std::string& what) {
  SymbolData data;
  data.bytes = payload.bytes;
  data.raw = payload.raw;
  data.eci = payload.eci;
  Pdf417Symbol symbol;
  ASSERT_EQ(encode_pdf417(data, settings, symbol), "") << what;
  std::string error;
  // The expected bytes and ECI come from the same SymbolData through eci_bytes, so the check
  // compares against what the reader should report rather than against payload.bytes.
  const std::optional<EciBytes> expected = eci_bytes(data, error);
  ASSERT_TRUE(expected) << error;
  const std::string path = picture_path();
  write_grid_pgm(symbol.grid, PIXELS_PER_MODULE, QUIET_MODULES, path);
  const ZxingRead read = zxing_read(path, "-format PDF417");
  std::remove(path.c_str());
  EXPECT_EQ(read.bytes, expected->bytes) << what << " (" << symbol.columns << " columns x " << symbol.rows
                                         << " rows, level " << symbol.ecc << ")\n" << read.text;
  // ZXingReader's text output reports an ECI, and it must appear exactly when eci_bytes expects a
  // designator.
  EXPECT_EQ(read.text.find("HasECI:     true") != std::string::npos, expected->eci != ECI_NONE) << what;
}

const Payload payloads[] = {
    {"bytes", all_bytes(), true},
    {"text", "Hello, World! The quick brown fox jumps over the lazy dog; <mail@example.com> #42 [ok]\r\n"},
    {"digits", "12345678901234567890123456789012345678901234567890123456789012345678901234567890"},
    {"mixed", "Order 00123456789012345 of 2024-05-17: caf\xC3\xA9 & cr\xC3\xA8me, qty=7;\x01\x02 fin. ABC def GHI"},
    {"UTF-8 after ECI 26", "\xE6\x9D\xB1\xE4\xBA\xAC 2024: Gr\xC3\xBC\xC3\x9F" "e \xE2\x86\x92 ok"},
    {"a byte shifted from text", "ONE SHIFTED BYTE\xF0" "AMONG UPPER CASE LETTERS", true},
    {"text after ECI 3, no latch", "Text in force after the designator", false, ECI_ISO_8859_1},
};

// Two kinds, nine levels (0 to 8) and seven payloads make 126 round trips.
TEST(Pdf417DecodeBack, EveryPayloadAtEveryLevel) {
  for (Pdf417Kind kind : {Pdf417Kind::FULL, Pdf417Kind::TRUNCATED}) {
    for (int level = 0; level <= 8; ++level) {
      for (const Payload& payload : payloads) {
        Pdf417Settings settings;
        settings.kind = kind;
        settings.ecc = level;
        expect_read_back(payload, settings,
                         std::string(payload.what) + (kind == Pdf417Kind::TRUNCATED ? ", truncated" : "") +
                             ", level " + std::to_string(level));
      }
    }
  }
}

// The smallest shapes, and the largest: 928 codewords in 29 columns x 32
// rows, 90 rows and 30 columns.
TEST(Pdf417DecodeBack, SmallestAndLargestSymbols) {
  std::string high_bytes(1108, '\0');  // 901, 184 groups of six, 4 single bytes: 925 data codewords
  // Every byte is 128 or more, so none can go in text compaction. With the length descriptor the
  // 925 data codewords make 926, and level 0 adds 2, which fills 928 = 29 x 32.
  for (std::size_t k = 0; k < high_bytes.size(); ++k) high_bytes[k] = static_cast<char>(128 + (k * 37) % 128);
  struct Case {
    const char* what;
    Payload payload;
    int columns, rows, ecc;
  } cases[] = {
      {"one column x 4 rows", {"", "A"}, 1, 4, 0},
      {"2 columns x 3 rows", {"", "AB"}, 2, 3, 0},
      {"928 codewords", {"", high_bytes, true}, 29, 32, 0},
      {"90 rows", {"", std::string(1000, '9')}, 0, 90, 2},
      {"30 columns", {"", std::string(1200, 'x')}, 30, 0, 4},
  };
  // A 0 in columns or rows leaves that dimension to the encoder; each case is drawn both full and
  // truncated.
  for (const Case& c : cases) {
    for (Pdf417Kind kind : {Pdf417Kind::FULL, Pdf417Kind::TRUNCATED}) {
      Pdf417Settings settings;
      settings.kind = kind;
      settings.columns = c.columns;
      settings.rows = c.rows;
      settings.ecc = c.ecc;
      expect_read_back(c.payload, settings, std::string(c.what) + (kind == Pdf417Kind::TRUNCATED ? ", truncated" : ""));
    }
  }
}

}  // namespace
