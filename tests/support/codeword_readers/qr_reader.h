// Reads the codewords of a QR Code or Micro QR symbol back from its module
// rows (ISO/IEC 18004): the format information, the function patterns, the
// mask, the placement in two-module columns from the bottom right, and the
// interleaved blocks, each checked with its Reed-Solomon code. The form is
// told by the size: QR Code is 21 to 177 modules a side, Micro QR 11 to 17.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/matrix/qr/micro_qr_tables.h"
#include "engine/matrix/qr/qr_tables.h"
#include "tests/support/codeword_readers/symbol_rows.h"

namespace codeword_readers {
namespace qr_detail {

struct Spot {
  int row;
  int column;
};

// The modules no codeword bit may take, true where a function pattern or
// the format or version information stands.
using FunctionMap = std::vector<std::vector<bool>>;

inline void reserve_block(FunctionMap& map, int top, int left, int height, int width) {
  const int size = static_cast<int>(map.size());
  for (int r = top; r < top + height; ++r)
    for (int c = left; c < left + width; ++c)
      if (r >= 0 && r < size && c >= 0 && c < size) map[r][c] = true;
}

inline FunctionMap qr_function_map(int version) {
  const int size = qr_size(version);
  FunctionMap map(size, std::vector<bool>(size, false));
  // Finder patterns with their separators, and the format information
  // beside them (with the dark module).
  reserve_block(map, 0, 0, 9, 9);
  reserve_block(map, 0, size - 8, 9, 8);
  reserve_block(map, size - 8, 0, 8, 9);
  reserve_block(map, QR_TIMING_LINE, 0, 1, size);
  reserve_block(map, 0, QR_TIMING_LINE, size, 1);
  if (version >= QR_FIRST_VERSION_INFO) {
    reserve_block(map, 0, size - 11, 6, 3);
    reserve_block(map, size - 11, 0, 3, 6);
  }
  const int count = qr_alignment_count(version);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j) {
      const bool on_finder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
      if (!on_finder)
        reserve_block(map, qr_alignment_centre(version, i) - 2, qr_alignment_centre(version, j) - 2, 5, 5);
    }
  return map;
}

inline FunctionMap micro_function_map(int version) {
  const int size = micro_qr_size(version);
  FunctionMap map(size, std::vector<bool>(size, false));
  reserve_block(map, 0, 0, 9, 9);  // finder, separator and format information
  reserve_block(map, 0, 0, 1, size);
  reserve_block(map, 0, 0, size, 1);
  return map;
}

// The data mask conditions of QR Code, by row i and column j.
inline bool qr_mask_flips(int mask, int i, int j) {
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

// Micro QR's four masks are QR Code's masks 1, 4, 6 and 7.
inline int micro_mask_as_qr(int mask) {
  constexpr int qr_masks[MICRO_QR_MASKS] = {1, 4, 6, 7};
  return qr_masks[mask];
}

// The codeword modules in placement order: two-module columns from the
// right, upwards then downwards in turn, the right module of each pair
// first, skipping function modules (and, in QR Code, the vertical timing
// column).
inline std::vector<Spot> placement_order(const FunctionMap& map, bool micro) {
  const int size = static_cast<int>(map.size());
  std::vector<Spot> order;
  bool upwards = true;
  for (int right = size - 1; right > 0; right -= 2) {
    if (!micro && right == QR_TIMING_LINE) right = QR_TIMING_LINE - 1;
    for (int step = 0; step < size; ++step) {
      const int row = upwards ? size - 1 - step : step;
      for (int column : {right, right - 1})
        if (!map[row][column]) order.push_back({row, column});
    }
    upwards = !upwards;
  }
  return order;
}

inline int read_bits(const SymbolRows& rows, const std::vector<Spot>& spots) {
  int value = 0;
  for (const Spot& spot : spots) value = value << 1 | (dark(rows, spot.row, spot.column) ? 1 : 0);
  return value;
}

// The format information's modules, most significant bit first: beside
// the top-left finder (row 8 from the left, then column 8 upwards), and
// its copy beside the other two finders.
inline std::vector<Spot> qr_format_spots(int size, bool copy) {
  if (!copy)
    return {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
            {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8}};
  std::vector<Spot> spots;
  for (int k = 1; k <= 7; ++k) spots.push_back({size - k, 8});
  for (int k = 8; k >= 1; --k) spots.push_back({8, size - k});
  return spots;
}

inline std::vector<Spot> micro_format_spots() {
  std::vector<Spot> spots;
  for (int column = 1; column <= 8; ++column) spots.push_back({8, column});
  for (int row = 7; row >= 1; --row) spots.push_back({row, 8});
  return spots;
}

// The bits of the codeword modules, unmasked.
inline std::vector<int> unmasked_bits(const SymbolRows& rows, const std::vector<Spot>& order, int qr_mask) {
  std::vector<int> bits;
  bits.reserve(order.size());
  for (const Spot& s : order) bits.push_back((dark(rows, s.row, s.column) ? 1 : 0) ^ (qr_mask_flips(qr_mask, s.row, s.column) ? 1 : 0));
  return bits;
}

inline int take_bits(const std::vector<int>& bits, std::size_t& at, int count) {
  int value = 0;
  for (int k = 0; k < count; ++k) value = value << 1 | (at < bits.size() ? bits[at++] : 0);
  return value;
}

// A finder pattern at its top left corner: dark rings at Chebyshev
// distances 0, 1 and 3 from its centre, light at 2, and its separator
// light around it (where the symbol has room).
inline bool finder_at(const SymbolRows& rows, int top, int left) {
  const int size = static_cast<int>(rows.size());
  for (int r = top - 1; r <= top + 7; ++r)
    for (int c = left - 1; c <= left + 7; ++c) {
      if (r < 0 || r >= size || c < 0 || c >= size) continue;
      const int ring = std::max(std::abs(r - top - 3), std::abs(c - left - 3));
      if (dark(rows, r, c) != (ring != 2 && ring != 4)) return false;
    }
  return true;
}

// A timing pattern from (row, column) on along one line, dark on even
// positions.
inline bool timing_along(const SymbolRows& rows, int row, int column, bool across, int from, int to) {
  for (int k = from; k <= to; ++k)
    if (dark(rows, across ? row : k, across ? k : column) != (k % 2 == 0)) return false;
  return true;
}

inline bool alignment_at(const SymbolRows& rows, int row, int column) {
  for (int r = row - 2; r <= row + 2; ++r)
    for (int c = column - 2; c <= column + 2; ++c)
      if (dark(rows, r, c) != (std::max(std::abs(r - row), std::abs(c - column)) != 1)) return false;
  return true;
}

inline std::string qr_pattern_fault(const SymbolRows& rows, int version) {
  const int size = qr_size(version);
  if (!finder_at(rows, 0, 0) || !finder_at(rows, 0, size - 7) || !finder_at(rows, size - 7, 0))
    return "QR Code: a finder pattern is broken";
  if (!timing_along(rows, QR_TIMING_LINE, 0, true, 8, size - 9) || !timing_along(rows, 0, QR_TIMING_LINE, false, 8, size - 9))
    return "QR Code: a timing pattern is broken";
  const int count = qr_alignment_count(version);
  for (int i = 0; i < count; ++i)
    for (int j = 0; j < count; ++j) {
      const bool on_finder = (i == 0 && j == 0) || (i == 0 && j == count - 1) || (i == count - 1 && j == 0);
      if (!on_finder && !alignment_at(rows, qr_alignment_centre(version, i), qr_alignment_centre(version, j)))
        return "QR Code: an alignment pattern is broken";
    }
  return {};
}

inline std::string micro_pattern_fault(const SymbolRows& rows) {
  const int size = static_cast<int>(rows.size());
  if (!finder_at(rows, 0, 0)) return "Micro QR: the finder pattern is broken";
  if (!timing_along(rows, 0, 0, true, 8, size - 1) || !timing_along(rows, 0, 0, false, 8, size - 1))
    return "Micro QR: a timing pattern is broken";
  return {};
}

inline bool square(const SymbolRows& rows) {
  for (const std::string& row : rows)
    if (row.size() != rows.size()) return false;
  return true;
}

inline ReadBack read_qr_code(const SymbolRows& rows, int version) {
  const int size = qr_size(version);
  if (std::string fault = qr_pattern_fault(rows, version); !fault.empty()) return refused(fault);
  const int format = read_bits(rows, qr_format_spots(size, false));
  if (format != read_bits(rows, qr_format_spots(size, true)))
    return refused("QR Code: the two copies of the format information differ");
  int level = -1, mask = -1;
  for (int l = 0; l < QR_LEVELS; ++l)
    for (int m = 0; m < QR_MASKS; ++m)
      if (qr_format_code(l, m) == format) level = l, mask = m;
  if (level < 0) return refused("QR Code: the format information is no valid code");
  if (!dark(rows, size - 8, 8)) return refused("QR Code: the dark module is light");
  if (version >= QR_FIRST_VERSION_INFO) {
    for (int bit = 0; bit < VERSION_BITS; ++bit) {
      const bool expected = (qr_version_codes[version] >> bit & 1) != 0;
      if (dark(rows, bit / 3, size - 11 + bit % 3) != expected || dark(rows, size - 11 + bit % 3, bit / 3) != expected)
        return refused("QR Code: the version information does not give version " + std::to_string(version));
    }
  }
  const std::vector<Spot> order = placement_order(qr_function_map(version), false);
  if (static_cast<int>(order.size()) != qr_codeword_modules(version))
    return refused("QR Code reader: the function patterns leave the wrong number of modules");
  const std::vector<int> bits = unmasked_bits(rows, order, mask);
  ReadBack read;
  std::size_t at = 0;
  for (int k = 0; k < qr_total_codewords(version); ++k) read.codewords.push_back(take_bits(bits, at, 8));
  // De-interleave: the data codewords go to the blocks in turn, the longer
  // blocks taking the last ones alone, then the check codewords likewise.
  const QrBlocks& table = qr_blocks(version, level);
  std::vector<std::vector<int>> blocks(table.blocks());
  std::size_t next = 0;
  for (int i = 0; i < table.group1_data_codewords + 1; ++i)
    for (int b = 0; b < table.blocks(); ++b)
      if (i < table.data_codewords_of_block(b)) blocks[b].push_back(read.codewords[next++]);
  for (int i = 0; i < table.ec_codewords_per_block; ++i)
    for (int b = 0; b < table.blocks(); ++b) blocks[b].push_back(read.codewords[next++]);
  for (const std::vector<int>& block : blocks)
    block_passes<reed_solomon::Gf256Qr>(read, block, table.ec_codewords_per_block, 0, "QR Code");
  return read;
}

inline ReadBack read_micro_qr(const SymbolRows& rows, int version) {
  if (std::string fault = micro_pattern_fault(rows); !fault.empty()) return refused(fault);
  const int format = read_bits(rows, micro_format_spots());
  int symbol_number = -1, mask = -1;
  for (int n = 0; n < 8; ++n)
    for (int m = 0; m < MICRO_QR_MASKS; ++m)
      if (micro_qr_format_code(n, m) == format) symbol_number = n, mask = m;
  if (symbol_number < 0) return refused("Micro QR: the format information is no valid code");
  int level = -1;
  for (int l = 0; l < 3; ++l)
    if (micro_qr_has_level(version, l) && micro_qr_symbol(version, l).symbol_number == symbol_number) level = l;
  if (level < 0) return refused("Micro QR: the format information names another version");
  const std::vector<Spot> order = placement_order(micro_function_map(version), true);
  if (static_cast<int>(order.size()) != micro_qr_codeword_modules(version))
    return refused("Micro QR reader: the function patterns leave the wrong number of modules");
  const std::vector<int> bits = unmasked_bits(rows, order, micro_mask_as_qr(mask));
  const MicroQrSymbol& symbol = micro_qr_symbol(version, level);
  ReadBack read;
  std::size_t at = 0;
  // M1 and M3 end their data with a codeword of 4 bits, the high half of
  // an 8-bit codeword for the Reed-Solomon code.
  for (int k = 0; k < symbol.data_codewords; ++k) {
    const bool half = symbol.short_last_codeword && k == symbol.data_codewords - 1;
    read.codewords.push_back(half ? take_bits(bits, at, 4) << 4 : take_bits(bits, at, 8));
  }
  for (int k = 0; k < symbol.ec_codewords; ++k) read.codewords.push_back(take_bits(bits, at, 8));
  block_passes<reed_solomon::Gf256Qr>(read, read.codewords, symbol.ec_codewords, 0, "Micro QR");
  return read;
}

}  // namespace qr_detail

inline ReadBack read_qr(const SymbolRows& rows) {
  const int size = static_cast<int>(rows.size());
  if (!qr_detail::square(rows)) return refused("QR Code: the symbol is not square");
  for (int version = 1; version <= MICRO_QR_MAX_VERSION; ++version)
    if (size == micro_qr_size(version)) return qr_detail::read_micro_qr(rows, version);
  for (int version = 1; version <= QR_MAX_VERSION; ++version)
    if (size == qr_size(version)) return qr_detail::read_qr_code(rows, version);
  return refused("QR Code: no version is " + std::to_string(size) + " modules a side");
}

}  // namespace codeword_readers
