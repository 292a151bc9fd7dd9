// Reads the codewords of a Data Matrix (ECC 200) symbol back from its
// module rows (ISO/IEC 16022, with the rectangular extension sizes of
// ISO/IEC 21471): the finder and clock patterns of each data region, the
// mapping matrix the regions' data areas make, the placement of the symbol
// characters in it (the diagonal sweep with its four corner shapes), and
// the interleaved blocks, each checked with its Reed-Solomon code.
#pragma once

#include <string>
#include <vector>

#include "engine/matrix/datamatrix/dm_sizes.h"
#include "tests/support/codeword_readers/symbol_rows.h"

namespace codeword_readers {
namespace datamatrix_detail {

// Where each module of the mapping matrix sends its bit: a codeword
// (0-based) and a bit (0 the most significant), or no codeword.
struct BitPlace {
  int codeword = -1;
  int bit = 0;
};

class Placement {
 public:
  Placement(int rows, int columns)
      : rows_(rows), columns_(columns), places_(rows, std::vector<BitPlace>(columns)) {}

  // The standard's walk: diagonal sweeps up and to the right, then down
  // and to the left, with a corner shape where a sweep starts at a corner.
  void place_all() {
    int row = 4, column = 0;
    do {
      if (row == rows_ && column == 0) corner(CORNER_1);
      if (row == rows_ - 2 && column == 0 && columns_ % 4 != 0) corner(CORNER_2);
      if (row == rows_ - 2 && column == 0 && columns_ % 8 == 4) corner(CORNER_3);
      if (row == rows_ + 4 && column == 2 && columns_ % 8 == 0) corner(CORNER_4);
      do {
        if (row < rows_ && column >= 0 && !taken(row, column)) utah(row, column);
        row -= 2;
        column += 2;
      } while (row >= 0 && column < columns_);
      row += 1;
      column += 3;
      do {
        if (row >= 0 && column < columns_ && !taken(row, column)) utah(row, column);
        row += 2;
        column -= 2;
      } while (row < rows_ && column >= 0);
      row += 3;
      column += 1;
    } while (row < rows_ || column < columns_);
  }

  const BitPlace& at(int row, int column) const { return places_[row][column]; }
  int codewords() const { return next_; }

 private:
  struct Offset {
    int row;
    int column;
  };
  // The corner shapes, each module's row and column counted from the top
  // left when not negative, from one past the bottom right when negative.
  static constexpr Offset CORNER_1[8] = {{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
  static constexpr Offset CORNER_2[8] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}};
  static constexpr Offset CORNER_3[8] = {{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}};
  static constexpr Offset CORNER_4[8] = {{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}};

  bool taken(int row, int column) const { return places_[row][column].codeword >= 0; }

  // A module of the codeword being placed; positions past an edge wrap to
  // the other side, shifted as the standard says. In the 26x40 and 26x48
  // rectangles the shift of a wrapped column passes the bottom row, and
  // the module goes on from the top, as those symbols are printed.
  void module(int row, int column, int bit) {
    if (row < 0) {
      row += rows_;
      column += 4 - ((rows_ + 4) % 8);
    }
    if (column < 0) {
      column += columns_;
      row += 4 - ((columns_ + 4) % 8);
      if (row >= rows_) row -= rows_;
    }
    places_[row][column] = {next_, bit};
  }

  void utah(int row, int column) {
    const Offset shape[8] = {{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}};
    for (int bit = 0; bit < 8; ++bit) module(row + shape[bit].row, column + shape[bit].column, bit);
    ++next_;
  }

  void corner(const Offset (&shape)[8]) {
    for (int bit = 0; bit < 8; ++bit) {
      const int row = shape[bit].row < 0 ? rows_ + shape[bit].row : shape[bit].row;
      const int column = shape[bit].column < 0 ? columns_ + shape[bit].column : shape[bit].column;
      places_[row][column] = {next_, bit};
    }
    ++next_;
  }

  int rows_;
  int columns_;
  std::vector<std::vector<BitPlace>> places_;
  int next_ = 0;
};

// Each region: a solid dark column on its left and row at its bottom; a
// clock of alternating modules along its top and right, dark at the top
// left and the bottom right.
inline std::string region_fault(const SymbolRows& rows, const datamatrix::DataMatrixSize& size) {
  const int height = size.region_rows + 2, width = size.region_columns + 2;
  for (int row = 0; row < size.rows; ++row)
    for (int column = 0; column < size.columns; ++column) {
      const int y = row % height, x = column % width;
      bool expected;
      if (x == 0 || y == height - 1) expected = true;
      else if (y == 0) expected = x % 2 == 0;
      else if (x == width - 1) expected = (height - 1 - y) % 2 == 0;
      else continue;
      if (dark(rows, row, column) != expected)
        return "Data Matrix: the finder or clock pattern is broken at row " + std::to_string(row) + ", column " +
               std::to_string(column);
    }
  return {};
}

// The mapping matrix's module at (row, column): the regions' data areas
// joined, without their patterns.
inline bool mapping_dark(const SymbolRows& rows, const datamatrix::DataMatrixSize& size, int row, int column) {
  const int symbol_row = row / size.region_rows * (size.region_rows + 2) + 1 + row % size.region_rows;
  const int symbol_column = column / size.region_columns * (size.region_columns + 2) + 1 + column % size.region_columns;
  return dark(rows, symbol_row, symbol_column);
}

}  // namespace datamatrix_detail

inline ReadBack read_datamatrix(const SymbolRows& rows) {
  using namespace datamatrix_detail;
  const int height = static_cast<int>(rows.size());
  const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
  for (const std::string& row : rows)
    if (static_cast<int>(row.size()) != width) return refused("Data Matrix: rows of different widths");
  const datamatrix::DataMatrixSize* size = datamatrix::find_size(height, width);
  if (size == nullptr)
    return refused("Data Matrix: no symbol is " + std::to_string(height) + " x " + std::to_string(width));
  if (std::string fault = region_fault(rows, *size); !fault.empty()) return refused(fault);

  const int mapping_rows = size->mapping_rows(), mapping_columns = size->mapping_columns();
  Placement placement(mapping_rows, mapping_columns);
  placement.place_all();
  if (placement.codewords() != size->total_codewords())
    return refused("Data Matrix reader: the placement holds " + std::to_string(placement.codewords()) + " codewords");
  ReadBack read;
  read.codewords.assign(size->total_codewords(), 0);
  for (int row = 0; row < mapping_rows; ++row)
    for (int column = 0; column < mapping_columns; ++column) {
      const BitPlace& place = placement.at(row, column);
      const bool is_dark = mapping_dark(rows, *size, row, column);
      if (place.codeword >= 0) {
        if (is_dark) read.codewords[place.codeword] |= 0x80 >> place.bit;
        continue;
      }
      // The corner modules no codeword takes: dark at the bottom right and
      // diagonally above it, light at the two others.
      const bool expected = (mapping_rows - 1 - row) == (mapping_columns - 1 - column);
      if (is_dark != expected) return refused("Data Matrix: the unused corner modules are not as fixed");
    }

  // Codeword i of the data goes to block i mod blocks, and so does check
  // codeword i; in the 144 x 144 symbol the check codewords start with
  // block 8.
  const int blocks = size->blocks;
  const int check_offset = size->rows == datamatrix::UNEVEN_BLOCKS_ROWS ? 8 : 0;
  std::vector<std::vector<int>> data(blocks), check(blocks);
  for (int i = 0; i < size->data_codewords; ++i) data[i % blocks].push_back(read.codewords[i]);
  for (int i = 0; i < size->ec_codewords; ++i)
    check[(i + check_offset) % blocks].push_back(read.codewords[size->data_codewords + i]);
  for (int b = 0; b < blocks; ++b) {
    std::vector<int> block = data[b];
    block.insert(block.end(), check[b].begin(), check[b].end());
    block_passes<reed_solomon::Gf256>(read, block, static_cast<int>(check[b].size()), 1, "Data Matrix");
  }
  return read;
}

}  // namespace codeword_readers
