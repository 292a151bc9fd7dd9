#include "engine/matrix/datamatrix/dm_layout.h"

#include <string>

namespace datamatrix {
namespace {

// Where a row or column of the symbol falls: on a data module's line of the
// mapping matrix, or on a region's border.
constexpr int LOW_BORDER = -1;   // a region's top row or left column
constexpr int HIGH_BORDER = -2;  // a region's bottom row or right column

std::vector<int> mapping_lines(int symbol_lines, int region_lines) {
  std::vector<int> lines(symbol_lines);
  for (int k = 0; k < symbol_lines; ++k) {
    const int within = k % (region_lines + 2);
    lines[k] = within == 0                  ? LOW_BORDER
               : within == region_lines + 1 ? HIGH_BORDER
                                            : k / (region_lines + 2) * region_lines + within - 1;
  }
  return lines;
}

// The finder pattern is the left column and bottom row of a region; the
// clock pattern alternates along its top row (dark first) and right column
// (light first).
char border_module(int row_line, int column_line, int row, int column) {
  if (column_line == LOW_BORDER || row_line == HIGH_BORDER) return '1';
  if (row_line == LOW_BORDER) return column % 2 == 0 ? '1' : '0';
  return row % 2 == 1 ? '1' : '0';
}

}  // namespace

ModuleGrid lay_out_symbol(const std::vector<std::uint8_t>& mapping, const DataMatrixSize& size) {
  const std::vector<int> row_lines = mapping_lines(size.rows, size.region_rows);
  const std::vector<int> column_lines = mapping_lines(size.columns, size.region_columns);
  const int mapping_columns = size.mapping_columns();
  ModuleGrid grid;
  grid.rows.reserve(size.rows);
  grid.row_heights.reserve(size.rows);
  for (int row = 0; row < size.rows; ++row) {
    std::string modules(size.columns, '0');
    const std::uint8_t* mapping_row =
        row_lines[row] >= 0 ? &mapping[static_cast<std::size_t>(row_lines[row]) * mapping_columns] : nullptr;
    for (int column = 0; column < size.columns; ++column) {
      const int column_line = column_lines[column];
      if (mapping_row != nullptr && column_line >= 0)
        modules[column] = mapping_row[column_line] ? '1' : '0';
      else
        modules[column] = border_module(row_lines[row], column_line, row, column);
    }
    grid.add_row(std::move(modules));
  }
  return grid;
}

}  // namespace datamatrix
