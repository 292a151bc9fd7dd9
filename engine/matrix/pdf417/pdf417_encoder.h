// PDF417 (ISO/IEC 15438), truncated PDF417 and MicroPDF417 (ISO/IEC 24728):
// the caller's data in, the symbol's rows of modules out.
#pragma once

#include <string>
#include <vector>

#include "engine/matrix/module_grid.h"
#include "engine/matrix/symbol_data.h"

enum class Pdf417Kind { FULL, TRUNCATED, MICRO };

struct Pdf417Settings {
  Pdf417Kind kind = Pdf417Kind::FULL;
  int columns = 0;     // data columns: 1-30 (PDF417), 1-4 (MicroPDF417); 0 chooses
  int rows = 0;        // 3-90 (PDF417), or one of the variants' row counts (MicroPDF417); 0 chooses
  int ecc = -1;        // PDF417 level 0-8; -1 the recommended minimum for the data length
  int row_height = 0;  // modules per row, 1-MAX_PDF417_ROW_HEIGHT; 0: 3 for PDF417, 2 for MicroPDF417
};

constexpr int MAX_PDF417_ROW_HEIGHT = 100;

struct Pdf417Symbol {
  ModuleGrid grid;  // rows of modules without quiet zone, each row_height high
  int columns = 0, rows = 0;
  int ecc = 0;           // the PDF417 level; -1 for MicroPDF417, whose variants fix their error correction
  int ec_codewords = 0;  // the number of error correction codewords
  std::vector<int> codewords;  // the whole symbol's codewords in row order (data, pads, EC; row indicators excluded)
};

// Empty on success; else an "error: ..." message naming the rule and the
// limit. The data is ISO 8859-1 text when every character fits, else UTF-8
// after ECI 26 (or as SymbolData's eci asks), or raw bytes; GS1 data is
// refused. Text, bytes and digits are compacted into the fewest codewords.
std::string encode_pdf417(const SymbolData& data, const Pdf417Settings& settings, Pdf417Symbol& out);
