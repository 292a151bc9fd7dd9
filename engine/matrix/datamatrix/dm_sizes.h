// The Data Matrix ECC 200 symbol sizes: the 24 square and 6 rectangular
// sizes of ISO/IEC 16022, Table 7, and the 18 rectangular extensions (DMRE)
// of ISO/IEC 21471. A symbol is a grid of data regions, each bordered by its
// finder (left and bottom) and clock (top and right) patterns; the regions'
// data areas joined make the mapping matrix that carries the codewords.
#pragma once

namespace datamatrix {

enum class DataMatrixKind { SQUARE, RECTANGLE, DMRE };

struct DataMatrixSize {
  DataMatrixKind kind;
  int rows, columns;  // the symbol, finder and clock patterns included
  int regions_vertical, regions_horizontal;
  int region_rows, region_columns;  // the data area of one region
  int data_codewords, ec_codewords;
  int blocks;  // interleaved Reed-Solomon blocks

  constexpr int mapping_rows() const { return regions_vertical * region_rows; }
  constexpr int mapping_columns() const { return regions_horizontal * region_columns; }
  constexpr int modules() const { return rows * columns; }
  constexpr int total_codewords() const { return data_codewords + ec_codewords; }
  constexpr int ec_codewords_per_block() const { return ec_codewords / blocks; }
};

// ISO/IEC 16022, Table 7, then ISO/IEC 21471, in order of rows then columns
// within each kind.
inline constexpr DataMatrixSize datamatrix_sizes[] = {
    {DataMatrixKind::SQUARE, 10, 10, 1, 1, 8, 8, 3, 5, 1},
    {DataMatrixKind::SQUARE, 12, 12, 1, 1, 10, 10, 5, 7, 1},
    {DataMatrixKind::SQUARE, 14, 14, 1, 1, 12, 12, 8, 10, 1},
    {DataMatrixKind::SQUARE, 16, 16, 1, 1, 14, 14, 12, 12, 1},
    {DataMatrixKind::SQUARE, 18, 18, 1, 1, 16, 16, 18, 14, 1},
    {DataMatrixKind::SQUARE, 20, 20, 1, 1, 18, 18, 22, 18, 1},
    {DataMatrixKind::SQUARE, 22, 22, 1, 1, 20, 20, 30, 20, 1},
    {DataMatrixKind::SQUARE, 24, 24, 1, 1, 22, 22, 36, 24, 1},
    {DataMatrixKind::SQUARE, 26, 26, 1, 1, 24, 24, 44, 28, 1},
    {DataMatrixKind::SQUARE, 32, 32, 2, 2, 14, 14, 62, 36, 1},
    {DataMatrixKind::SQUARE, 36, 36, 2, 2, 16, 16, 86, 42, 1},
    {DataMatrixKind::SQUARE, 40, 40, 2, 2, 18, 18, 114, 48, 1},
    {DataMatrixKind::SQUARE, 44, 44, 2, 2, 20, 20, 144, 56, 1},
    {DataMatrixKind::SQUARE, 48, 48, 2, 2, 22, 22, 174, 68, 1},
    {DataMatrixKind::SQUARE, 52, 52, 2, 2, 24, 24, 204, 84, 2},
    {DataMatrixKind::SQUARE, 64, 64, 4, 4, 14, 14, 280, 112, 2},
    {DataMatrixKind::SQUARE, 72, 72, 4, 4, 16, 16, 368, 144, 4},
    {DataMatrixKind::SQUARE, 80, 80, 4, 4, 18, 18, 456, 192, 4},
    {DataMatrixKind::SQUARE, 88, 88, 4, 4, 20, 20, 576, 224, 4},
    {DataMatrixKind::SQUARE, 96, 96, 4, 4, 22, 22, 696, 272, 4},
    {DataMatrixKind::SQUARE, 104, 104, 4, 4, 24, 24, 816, 336, 6},
    {DataMatrixKind::SQUARE, 120, 120, 6, 6, 18, 18, 1050, 408, 6},
    {DataMatrixKind::SQUARE, 132, 132, 6, 6, 20, 20, 1304, 496, 8},
    {DataMatrixKind::SQUARE, 144, 144, 6, 6, 22, 22, 1558, 620, 10},
    {DataMatrixKind::RECTANGLE, 8, 18, 1, 1, 6, 16, 5, 7, 1},
    {DataMatrixKind::RECTANGLE, 8, 32, 1, 2, 6, 14, 10, 11, 1},
    {DataMatrixKind::RECTANGLE, 12, 26, 1, 1, 10, 24, 16, 14, 1},
    {DataMatrixKind::RECTANGLE, 12, 36, 1, 2, 10, 16, 22, 18, 1},
    {DataMatrixKind::RECTANGLE, 16, 36, 1, 2, 14, 16, 32, 24, 1},
    {DataMatrixKind::RECTANGLE, 16, 48, 1, 2, 14, 22, 49, 28, 1},
    {DataMatrixKind::DMRE, 8, 48, 1, 2, 6, 22, 18, 15, 1},
    {DataMatrixKind::DMRE, 8, 64, 1, 4, 6, 14, 24, 18, 1},
    {DataMatrixKind::DMRE, 8, 80, 1, 4, 6, 18, 32, 22, 1},
    {DataMatrixKind::DMRE, 8, 96, 1, 4, 6, 22, 38, 28, 1},
    {DataMatrixKind::DMRE, 8, 120, 1, 6, 6, 18, 49, 32, 1},
    {DataMatrixKind::DMRE, 8, 144, 1, 6, 6, 22, 63, 36, 1},
    {DataMatrixKind::DMRE, 12, 64, 1, 4, 10, 14, 43, 27, 1},
    {DataMatrixKind::DMRE, 12, 88, 1, 4, 10, 20, 64, 36, 1},
    {DataMatrixKind::DMRE, 16, 64, 1, 4, 14, 14, 62, 36, 1},
    {DataMatrixKind::DMRE, 20, 36, 1, 2, 18, 16, 44, 28, 1},
    {DataMatrixKind::DMRE, 20, 44, 1, 2, 18, 20, 56, 34, 1},
    {DataMatrixKind::DMRE, 20, 64, 1, 4, 18, 14, 84, 42, 1},
    {DataMatrixKind::DMRE, 22, 48, 1, 2, 20, 22, 72, 38, 1},
    {DataMatrixKind::DMRE, 24, 48, 1, 2, 22, 22, 80, 41, 1},
    {DataMatrixKind::DMRE, 24, 64, 1, 4, 22, 14, 108, 46, 1},
    {DataMatrixKind::DMRE, 26, 40, 1, 2, 24, 18, 70, 38, 1},
    {DataMatrixKind::DMRE, 26, 48, 1, 2, 24, 22, 90, 42, 1},
    {DataMatrixKind::DMRE, 26, 64, 1, 4, 24, 14, 118, 50, 1},
};

constexpr int count_of_kind(DataMatrixKind kind) {
  int count = 0;
  for (const DataMatrixSize& size : datamatrix_sizes) count += size.kind == kind;
  return count;
}
static_assert(count_of_kind(DataMatrixKind::SQUARE) == 24);
static_assert(count_of_kind(DataMatrixKind::RECTANGLE) == 6);
static_assert(count_of_kind(DataMatrixKind::DMRE) == 18);

// The largest symbol splits its data unevenly over its blocks (8 x 156 +
// 2 x 155) and takes its error correction codewords from block 8 first.
constexpr int UNEVEN_BLOCKS_ROWS = 144;

// Each region is its data area and a border of one module on every side;
// the codewords fill the mapping matrix but for 4 corner modules in four
// square sizes; the check codewords divide evenly over the blocks, and so
// do the data codewords except in the largest symbol.
constexpr bool sizes_are_consistent() {
  for (const DataMatrixSize& size : datamatrix_sizes) {
    if (size.rows != size.regions_vertical * (size.region_rows + 2)) return false;
    if (size.columns != size.regions_horizontal * (size.region_columns + 2)) return false;
    const int unused = size.mapping_rows() * size.mapping_columns() - 8 * size.total_codewords();
    const bool four_unused =
        size.kind == DataMatrixKind::SQUARE && size.rows >= 12 && size.rows <= 24 && size.rows % 4 == 0;
    if (unused != (four_unused ? 4 : 0)) return false;
    if (size.ec_codewords % size.blocks != 0) return false;
    if ((size.data_codewords % size.blocks != 0) != (size.rows == UNEVEN_BLOCKS_ROWS)) return false;
    if ((size.kind == DataMatrixKind::SQUARE) != (size.rows == size.columns)) return false;
  }
  return true;
}
static_assert(sizes_are_consistent());

constexpr const DataMatrixSize* find_size(int rows, int columns) {
  for (const DataMatrixSize& size : datamatrix_sizes)
    if (size.rows == rows && size.columns == columns) return &size;
  return nullptr;
}
static_assert(find_size(144, 144)->data_codewords == 1558);
static_assert(find_size(144, 144)->blocks == 10);
static_assert(find_size(16, 48)->data_codewords == 49);

}  // namespace datamatrix
