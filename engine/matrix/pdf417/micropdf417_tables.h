// MicroPDF417's fixed symbol sizes and row address patterns (ISO/IEC
// 24728): 34 variants of 1 to 4 data columns, each with its rows, its error
// correction and the row address patterns its first row starts from.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>

#include "engine/matrix/pdf417/pdf417_clusters.h"

constexpr int MICRO_MAX_COLUMNS = 4;
constexpr int RAP_COUNT = 52;      // row address patterns 1 .. 52
constexpr int RAP_MODULES = 10;    // 3 bars and 3 spaces
constexpr int MICRO_STOP_MODULES = 1;  // one bar ends every row

struct MicroPdf417Variant {
  int columns;
  int rows;
  int ec_codewords;
  int left_rap;    // the left row address pattern of the first row, 1 .. 52
  int centre_rap;  // 0 for 1 and 2 columns, which have no centre pattern
  int right_rap;

  constexpr int codewords() const { return columns * rows; }
  constexpr int data_codewords() const { return codewords() - ec_codewords; }
  // Row i draws its codewords in cluster index (left_rap - 1 + i) mod 3.
  constexpr int first_cluster_index() const { return (left_rap - 1) % 3; }
  constexpr bool has_centre_rap() const { return columns >= 3; }
  constexpr int row_modules() const {
    return RAP_MODULES + CODEWORD_MODULES * columns + (has_centre_rap() ? RAP_MODULES : 0) + RAP_MODULES + MICRO_STOP_MODULES;
  }
};

// ISO/IEC 24728, the symbol sizes table, in order of columns, then rows.
constexpr MicroPdf417Variant micropdf417_variants[] = {
    {1, 11,  7,  1,  0,  9},
    {1, 14,  7,  8,  0,  8},
    {1, 17,  7, 36,  0, 36},
    {1, 20,  8, 19,  0, 19},
    {1, 24,  8,  9,  0, 17},
    {1, 28,  8, 25,  0, 33},
    {2,  8,  8,  1,  0,  1},
    {2, 11,  9,  1,  0,  9},
    {2, 14,  9,  8,  0,  8},
    {2, 17, 10, 36,  0, 36},
    {2, 20, 11, 19,  0, 19},
    {2, 23, 13,  9,  0, 17},
    {2, 26, 15, 27,  0, 35},
    {3,  6, 12,  1,  1,  1},
    {3,  8, 14,  7,  7,  7},
    {3, 10, 16, 15, 15, 15},
    {3, 12, 18, 25, 25, 25},
    {3, 15, 21, 37, 37, 37},
    {3, 20, 26,  1, 17, 33},
    {3, 26, 32,  1,  9, 17},
    {3, 32, 38, 21, 29, 37},
    {3, 38, 44, 15, 31, 47},
    {3, 44, 50,  1, 25, 49},
    {4,  4,  8, 47, 19, 43},
    {4,  6, 12,  1,  1,  1},
    {4,  8, 14,  7,  7,  7},
    {4, 10, 16, 15, 15, 15},
    {4, 12, 18, 25, 25, 25},
    {4, 15, 21, 37, 37, 37},
    {4, 20, 26,  1, 17, 33},
    {4, 26, 32,  1,  9, 17},
    {4, 32, 38, 21, 29, 37},
    {4, 38, 44, 15, 31, 47},
    {4, 44, 50,  1, 25, 49},
};
static_assert(std::size(micropdf417_variants) == 34);

// ISO/IEC 24728, the row address pattern tables: patterns 1 .. 52 as 10
// modules, the leftmost in bit 9. The left and right patterns share a table.
constexpr std::array<std::uint16_t, RAP_COUNT> side_raps = {
    0x322, 0x3A2, 0x3B2, 0x332, 0x372, 0x37A, 0x33A, 0x3BA, 0x39A, 0x3DA, 0x3CA, 0x38A, 0x30A,
    0x31A, 0x312, 0x392, 0x3D2, 0x3D6, 0x3D4, 0x394, 0x3B4, 0x3A4, 0x3A6, 0x3AE, 0x3AC, 0x3A8,
    0x328, 0x32C, 0x32E, 0x326, 0x336, 0x3B6, 0x396, 0x316, 0x314, 0x334, 0x374, 0x364, 0x366,
    0x36E, 0x36C, 0x368, 0x348, 0x358, 0x35C, 0x35E, 0x34E, 0x34C, 0x344, 0x346, 0x342, 0x362,
};
constexpr std::array<std::uint16_t, RAP_COUNT> centre_raps = {
    0x2CE, 0x24E, 0x26E, 0x22E, 0x226, 0x236, 0x216, 0x212, 0x21A, 0x23A, 0x232, 0x222, 0x262,
    0x272, 0x27A, 0x2FA, 0x2F2, 0x2F6, 0x276, 0x274, 0x264, 0x266, 0x246, 0x242, 0x2C2, 0x2E2,
    0x2E6, 0x2E4, 0x2EC, 0x26C, 0x22C, 0x228, 0x268, 0x2E8, 0x2C8, 0x2CC, 0x2C4, 0x2C6, 0x286,
    0x28E, 0x28C, 0x29C, 0x298, 0x2B8, 0x2B0, 0x290, 0x2D0, 0x250, 0x258, 0x25C, 0x2DC, 0x2DE,
};

// The RAP number of row i of a symbol whose first row has pattern first.
constexpr int rap_of_row(int first, int row) { return (first - 1 + row) % RAP_COUNT + 1; }

namespace micro_tables {

// Each pattern: a bar first, a space last, 3 bars and 3 spaces, no element
// wider than 5 modules; all 52 of a table distinct.
constexpr bool raps_are_well_formed(const std::array<std::uint16_t, RAP_COUNT>& raps) {
  for (std::size_t k = 0; k < raps.size(); ++k) {
    const int pattern = raps[k];
    if (pattern >> (RAP_MODULES - 1) != 1 || (pattern & 1) != 0) return false;
    int elements = 1, width = 1;
    for (int module = RAP_MODULES - 2; module >= 0; --module) {
      const bool same = ((pattern >> module) & 1) == ((pattern >> (module + 1)) & 1);
      width = same ? width + 1 : 1;
      elements += same ? 0 : 1;
      if (width > 5) return false;
    }
    if (elements != 6) return false;
    for (std::size_t j = 0; j < k; ++j)
      if (raps[j] == raps[k]) return false;
  }
  return true;
}
static_assert(raps_are_well_formed(side_raps) && raps_are_well_formed(centre_raps));

// Sorted by columns then rows, rows of 38, 55, 82 and 99 modules, data left
// after the error correction, and left patterns that do not pass 52 within
// a symbol.
constexpr bool variants_are_consistent() {
  constexpr int row_modules[] = {38, 55, 82, 99};
  const MicroPdf417Variant* previous = nullptr;
  for (const MicroPdf417Variant& v : micropdf417_variants) {
    if (v.columns < 1 || v.columns > MICRO_MAX_COLUMNS || v.row_modules() != row_modules[v.columns - 1]) return false;
    if (v.data_codewords() <= 0 || v.left_rap + v.rows - 1 > RAP_COUNT) return false;
    if ((v.centre_rap != 0) != v.has_centre_rap()) return false;
    if (previous && (previous->columns > v.columns || (previous->columns == v.columns && previous->rows >= v.rows)))
      return false;
    previous = &v;
  }
  return true;
}
static_assert(variants_are_consistent());

}  // namespace micro_tables
