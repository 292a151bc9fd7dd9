// The rows of a PDF417 symbol (ISO/IEC 15438): each row is the start
// pattern, the left row indicator, the data columns, the right row
// indicator and the stop pattern. Truncated PDF417 leaves out the right row
// indicator and ends each row with a one-module bar.
#pragma once

#include <span>

#include "engine/matrix/module_grid.h"

constexpr int MIN_PDF417_ROWS = 3;
constexpr int MAX_PDF417_ROWS = 90;
constexpr int MAX_PDF417_COLUMNS = 30;

struct Pdf417Shape {
  int rows;
  int columns;  // data columns
  int ec_level;
  bool truncated;
};

// The width of a row in modules.
int pdf417_row_modules(int columns, bool truncated);

// The row indicators of a row: they tell a reader the number of rows, the
// number of data columns and the error correction level, a third of it in
// each cluster.
int left_row_indicator(const Pdf417Shape& shape, int row);
int right_row_indicator(const Pdf417Shape& shape, int row);

// The symbol's rows, each row_height modules high; the codewords fill them
// in reading order, rows x columns of them.
ModuleGrid pdf417_rows(std::span<const int> codewords, const Pdf417Shape& shape, int row_height);
