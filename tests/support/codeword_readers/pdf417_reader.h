// Reads the codewords of a PDF417 symbol (ISO/IEC 15438, full or truncated)
// or a MicroPDF417 symbol (ISO/IEC 24728) back from its module rows: each
// row's start, row indicators or row address patterns and stop, each
// codeword's 17-module pattern through the cluster tables, and the whole
// symbol's Reed-Solomon check over GF(929).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/matrix/pdf417/micropdf417_tables.h"
#include "engine/matrix/pdf417/pdf417_clusters.h"
#include "tests/support/codeword_readers/symbol_rows.h"

namespace codeword_readers {
namespace pdf417_detail {

constexpr char START[] = "11111111010101000";      // 8 1 1 1 1 1 1 3
constexpr char STOP[] = "111111101000101001";      // 7 1 1 3 1 1 1 2
constexpr int START_MODULES = 17;
constexpr int STOP_MODULES = 18;
constexpr int TRUNCATED_STOP_MODULES = 1;

// A pattern's codeword and cluster index (0 .. 2), or -1 for none.
struct Symbol {
  int codeword = -1;
  int cluster = -1;
};

// The 2^17 patterns of 17 modules, each to the codeword it stands for in
// the clusters' tables.
inline const std::vector<Symbol>& pattern_symbols() {
  static const std::vector<Symbol> symbols = [] {
    std::vector<Symbol> table(1u << CODEWORD_MODULES);
    for (int cluster = 0; cluster < PDF417_CLUSTER_COUNT; ++cluster)
      for (int codeword = 0; codeword < PDF417_CODEWORD_VALUES; ++codeword)
        table[codeword_pattern(cluster, codeword)] = {codeword, cluster};
    return table;
  }();
  return symbols;
}

inline std::uint32_t modules_at(const std::string& row, int from, int count) {
  std::uint32_t bits = 0;
  for (int k = 0; k < count; ++k) bits = bits << 1 | (row[from + k] == '1' ? 1u : 0u);
  return bits;
}

inline Symbol symbol_at(const std::string& row, int from) {
  return pattern_symbols()[modules_at(row, from, CODEWORD_MODULES)];
}

inline std::string where(int row, int column) {
  return " in row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// The row indicators' three facts, each in the cluster that carries it: the
// rows less one, over three and modulo three with the level, and the
// columns less one.
struct Indicators {
  int rows = 0;
  int columns = 0;
  int level = 0;
};

// What the indicator of a row in cluster index k says beside 30 x (row/3):
// the left one (rows-1)/3, level x 3 + (rows-1) mod 3, columns-1 in
// clusters 0, 1, 2; the right one the same three facts turned by one.
inline int indicator_value(const Indicators& shape, int row, bool left) {
  const int facts[3] = {(shape.rows - 1) / 3, shape.level * 3 + (shape.rows - 1) % 3, shape.columns - 1};
  const int k = row % 3;
  return 30 * (row / 3) + facts[left ? k : (k + 2) % 3];
}

}  // namespace pdf417_detail

inline ReadBack read_pdf417(const SymbolRows& rows) {
  using namespace pdf417_detail;
  if (rows.empty()) return refused("PDF417: no rows");
  const int width = static_cast<int>(rows[0].size());
  const bool truncated = width >= STOP_MODULES && rows[0].compare(width - STOP_MODULES, STOP_MODULES, STOP) != 0;
  const int fixed = START_MODULES + CODEWORD_MODULES + (truncated ? TRUNCATED_STOP_MODULES
                                                                 : CODEWORD_MODULES + STOP_MODULES);
  if (width < fixed + CODEWORD_MODULES || (width - fixed) % CODEWORD_MODULES != 0)
    return refused("PDF417: no symbol is " + std::to_string(width) + " modules wide");
  const int columns = (width - fixed) / CODEWORD_MODULES;
  const int row_count = static_cast<int>(rows.size());

  if (row_count < 3) return refused("PDF417: fewer than 3 rows");
  ReadBack read;
  for (int r = 0; r < row_count; ++r) {
    const std::string& row = rows[r];
    if (static_cast<int>(row.size()) != width) return refused("PDF417: rows of different widths");
    if (row.compare(0, START_MODULES, START) != 0) return refused("PDF417: no start pattern" + where(r, 0));
    const bool stop_found = truncated ? row.back() == '1' && row[width - 2] == '0'
                                      : row.compare(width - STOP_MODULES, STOP_MODULES, STOP) == 0;
    if (!stop_found) return refused("PDF417: no stop pattern" + where(r, columns + 1));
    // The row's symbols: left indicator, data columns, right indicator.
    const int symbols = columns + (truncated ? 1 : 2);
    for (int s = 0; s < symbols; ++s) {
      const Symbol symbol = symbol_at(row, START_MODULES + s * CODEWORD_MODULES);
      if (symbol.codeword < 0) return refused("PDF417: a pattern is no codeword" + where(r, s));
      if (symbol.cluster != r % 3) return refused("PDF417: a codeword of the wrong cluster" + where(r, s));
      if (s > 0 && s <= columns) read.codewords.push_back(symbol.codeword);
    }
  }
  // The second row's left indicator carries the level; every indicator
  // must then agree with the rows and columns the symbol has.
  Indicators shape{row_count, columns, symbol_at(rows[1], START_MODULES).codeword / 3};
  for (int r = 0; r < row_count; ++r) {
    if (symbol_at(rows[r], START_MODULES).codeword != indicator_value(shape, r, true))
      return refused("PDF417: the left row indicator is wrong" + where(r, 0));
    if (!truncated &&
        symbol_at(rows[r], START_MODULES + (columns + 1) * CODEWORD_MODULES).codeword != indicator_value(shape, r, false))
      return refused("PDF417: the right row indicator is wrong" + where(r, columns + 1));
  }
  if (shape.level < 0 || shape.level > 8) return refused("PDF417: the row indicators give no level 0 to 8");
  const int check_count = 2 << shape.level;
  const int total = static_cast<int>(read.codewords.size());
  if (check_count >= total) return refused("PDF417: more check codewords than codewords");
  if (read.codewords[0] != total - check_count)
    return refused("PDF417: the symbol length descriptor is " + std::to_string(read.codewords[0]) + ", not " +
                   std::to_string(total - check_count));
  block_passes<reed_solomon::Gf929>(read, read.codewords, check_count, 1, "PDF417");
  return read;
}

inline ReadBack read_micropdf417(const SymbolRows& rows) {
  using namespace pdf417_detail;
  if (rows.empty()) return refused("MicroPDF417: no rows");
  const int width = static_cast<int>(rows[0].size());
  const int row_count = static_cast<int>(rows.size());
  const MicroPdf417Variant* variant = nullptr;
  for (const MicroPdf417Variant& v : micropdf417_variants)
    if (v.row_modules() == width && v.rows == row_count) variant = &v;
  if (variant == nullptr)
    return refused("MicroPDF417: no symbol has " + std::to_string(row_count) + " rows of " + std::to_string(width) +
                   " modules");
  ReadBack read;
  for (int r = 0; r < row_count; ++r) {
    const std::string& row = rows[r];
    if (static_cast<int>(row.size()) != width) return refused("MicroPDF417: rows of different widths");
    int at = 0;
    auto rap_matches = [&](const std::array<std::uint16_t, RAP_COUNT>& raps, int first) {
      const bool same = modules_at(row, at, RAP_MODULES) == raps[rap_of_row(first, r) - 1];
      at += RAP_MODULES;
      return same;
    };
    if (!rap_matches(side_raps, variant->left_rap)) return refused("MicroPDF417: wrong left row address" + where(r, 0));
    for (int column = 0; column < variant->columns; ++column) {
      if (variant->has_centre_rap() && column == variant->columns - 2 && !rap_matches(centre_raps, variant->centre_rap))
        return refused("MicroPDF417: wrong centre row address" + where(r, column));
      const Symbol symbol = symbol_at(row, at);
      at += CODEWORD_MODULES;
      if (symbol.codeword < 0) return refused("MicroPDF417: a pattern is no codeword" + where(r, column));
      if (symbol.cluster != (variant->first_cluster_index() + r) % 3)
        return refused("MicroPDF417: a codeword of the wrong cluster" + where(r, column));
      read.codewords.push_back(symbol.codeword);
    }
    if (!rap_matches(side_raps, variant->right_rap))
      return refused("MicroPDF417: wrong right row address" + where(r, variant->columns));
    if (row[at] != '1') return refused("MicroPDF417: no stop bar" + where(r, variant->columns));
  }
  block_passes<reed_solomon::Gf929>(read, read.codewords, variant->ec_codewords, 1, "MicroPDF417");
  return read;
}

}  // namespace codeword_readers
