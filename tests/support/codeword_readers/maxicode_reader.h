// Reads the 144 codewords of a MaxiCode symbol back from its 33 rows of 30
// hexagons (ISO/IEC 16023) through the standard's module map, checks the
// orientation modules, then the primary message's Reed-Solomon check and
// the secondary message's two interleaved halves, all over GF(64).
#pragma once

#include <string>
#include <vector>

#include "engine/matrix/maxicode/maxicode_map.h"
#include "tests/support/codeword_readers/symbol_rows.h"

namespace codeword_readers {
namespace maxicode_detail {

constexpr int PRIMARY_DATA = 10;
constexpr int PRIMARY_CHECK = 10;
constexpr int SECONDARY = MAXI_CODEWORDS - PRIMARY_DATA - PRIMARY_CHECK;
constexpr int ENHANCED_MODE = 5;
constexpr int STANDARD_SECONDARY_CHECK = 40;
constexpr int ENHANCED_SECONDARY_CHECK = 56;

// What a module that carries no codeword bit must be.
inline bool fixed_module_fits(MaxiModuleKind kind, bool is_dark) {
  switch (kind) {
    case MaxiModuleKind::orientation_dark:
    case MaxiModuleKind::fixed_dark: return is_dark;
    default: return !is_dark;  // orientation light; the bullseye and missing hexagons are drawn apart
  }
}

}  // namespace maxicode_detail

inline ReadBack read_maxicode(const SymbolRows& rows) {
  using namespace maxicode_detail;
  if (rows.size() != MAXI_ROWS) return refused("MaxiCode: not 33 rows");
  ReadBack read;
  read.codewords.assign(MAXI_CODEWORDS, 0);
  for (int row = 0; row < MAXI_ROWS; ++row) {
    if (rows[row].size() != MAXI_COLUMNS) return refused("MaxiCode: a row is not 30 modules");
    for (int column = 0; column < MAXI_COLUMNS; ++column) {
      const MaxiModule module = maxi_module(row, column);
      const bool is_dark = dark(rows, row, column);
      if (module.kind == MaxiModuleKind::data) {
        if (is_dark) read.codewords[module.codeword] |= 1 << module.bit;
      } else if (!fixed_module_fits(module.kind, is_dark)) {
        return refused("MaxiCode: a fixed module is wrong at row " + std::to_string(row) + ", column " +
                       std::to_string(column));
      }
    }
  }
  const std::vector<int>& c = read.codewords;
  if (!block_passes<reed_solomon::Gf64>(read, std::span(c).first(PRIMARY_DATA + PRIMARY_CHECK), PRIMARY_CHECK, 1,
                                        "MaxiCode primary"))
    return read;
  const int mode = c[0] & 0x0F;
  if (mode < 2 || mode > 6) return refused("MaxiCode: the primary message gives mode " + std::to_string(mode));
  // The secondary message: its data, then its check codewords; the odd
  // (1st, 3rd, ...) and the even ones of each make two blocks.
  const int check_count = mode == ENHANCED_MODE ? ENHANCED_SECONDARY_CHECK : STANDARD_SECONDARY_CHECK;
  const int data_count = SECONDARY - check_count;
  const int first = PRIMARY_DATA + PRIMARY_CHECK;
  for (int half = 0; half < 2; ++half) {
    std::vector<int> block;
    for (int k = half; k < data_count; k += 2) block.push_back(c[first + k]);
    for (int k = half; k < check_count; k += 2) block.push_back(c[first + data_count + k]);
    block_passes<reed_solomon::Gf64>(read, block, check_count / 2, 1, "MaxiCode secondary");
  }
  return read;
}

}  // namespace codeword_readers
