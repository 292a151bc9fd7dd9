// Aztec Code (ISO/IEC 24778): the caller's data as a module matrix, compact
// (1 to 4 layers) or full-range (1 to 32 layers), or an Aztec rune.
#pragma once

#include <string>
#include <vector>

#include "engine/matrix/module_grid.h"
#include "engine/matrix/symbol_data.h"

enum class AztecForm { ANY, COMPACT, FULL };

struct AztecSettings {
  int ecc_percent = 23;             // 5 to 95: error correction as a share of the symbol's codewords (plus 3 codewords)
  int layers = 0;                   // 0 chooses; compact 1-4, full 1-32
  AztecForm form = AztecForm::ANY;  // layers given with ANY means the full-range form
  bool rune = false;                // an Aztec rune: the data is a value 0-255 in decimal
};

struct AztecSymbol {
  ModuleGrid grid;                  // the matrix (no quiet zone), every row height 1
  int layers = 0;                   // 0 for a rune
  bool compact = false;             // true for a compact symbol, and for a rune (the compact core alone)
  std::vector<int> data_codewords;  // after bit stuffing, before the check codewords
};

// Empty on success; else an "error: ..." message naming the rule and the
// limit, and out is unspecified. The smallest symbol (compact before
// full-range at equal size) whose check codewords are at least ecc_percent
// of its codewords plus 3, unless layers and form fix it.
std::string encode_aztec(const SymbolData& data, const AztecSettings& settings, AztecSymbol& out);
