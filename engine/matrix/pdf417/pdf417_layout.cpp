/*
 * Draws PDF417 rows as module strings. Each row uses the cluster given by its index modulo the
 * cluster count. It holds the start pattern, the left row indicator, that row's data codewords and
 * then either the right indicator with the stop pattern or a one-module bar when truncated. The
 * indicators share a row-group base and pick one of three symbol facts by cluster.
 */
#include "engine/matrix/pdf417/pdf417_layout.h"

#include "engine/matrix/pdf417/pdf417_clusters.h"

namespace {

// ISO/IEC 15438, the start and stop patterns.
constexpr std::uint32_t START_PATTERN = 0b11111111010101000;
constexpr int START_MODULES = 17;
constexpr std::uint32_t STOP_PATTERN = 0b111111101000101001;
constexpr int STOP_MODULES = 18;
constexpr std::uint32_t TRUNCATED_STOP_PATTERN = 0b1;
constexpr int TRUNCATED_STOP_MODULES = 1;
// Checks that each pattern's top bit, at its stated width, is set, so the first module of start
// and stop is a bar.
static_assert(START_PATTERN >> (START_MODULES - 1) == 1 && STOP_PATTERN >> (STOP_MODULES - 1) == 1);

// Every third row starts a new group; the indicators of a group count on
// by 30.
constexpr int INDICATOR_GROUP_STEP = 30;

int cluster_index_of_row(int row) { return row % PDF417_CLUSTER_COUNT; }

// The three things the indicators carry, in the order the clusters give
// them to the left indicator; the right indicator shifts them by one.
int indicator_value(const Pdf417Shape& shape, int row, int shift) {
  // For example, with 10 rows, level 2 and 5 columns the parts are 3, 6 and 4. Row 0 gives a left
  // indicator of 3 and, shifted by two, a right indicator of 4. Row 3 adds 30 to its part.
  const int rows_part = (shape.rows - 1) / 3;
  const int level_part = 3 * shape.ec_level + (shape.rows - 1) % 3;
  const int columns_part = shape.columns - 1;
  const int parts[] = {rows_part, level_part, columns_part};
  return INDICATOR_GROUP_STEP * (row / 3) + parts[(cluster_index_of_row(row) + shift) % 3];
}

}  // namespace

int pdf417_row_modules(int columns, bool truncated) {
  // The start pattern plus the left indicator and the data columns, then either the right
  // indicator and the stop pattern or the single truncation bar.
  const int right = truncated ? TRUNCATED_STOP_MODULES : CODEWORD_MODULES + STOP_MODULES;
  return START_MODULES + CODEWORD_MODULES * (columns + 1) + right;
}

int left_row_indicator(const Pdf417Shape& shape, int row) { return indicator_value(shape, row, 0); }

int right_row_indicator(const Pdf417Shape& shape, int row) { return indicator_value(shape, row, 2); }

ModuleGrid pdf417_rows(std::span<const int> codewords, const Pdf417Shape& shape, int row_height) {
  ModuleGrid grid;
  const int width = pdf417_row_modules(shape.columns, shape.truncated);
  for (int row = 0; row < shape.rows; ++row) {
    const int cluster = cluster_index_of_row(row);
    std::string modules;
    modules.reserve(width);
    append_modules(modules, START_PATTERN, START_MODULES);
    append_codeword(modules, cluster, left_row_indicator(shape, row));
    for (int column = 0; column < shape.columns; ++column)
      append_codeword(modules, cluster, codewords[row * shape.columns + column]);
    if (shape.truncated) {
      append_modules(modules, TRUNCATED_STOP_PATTERN, TRUNCATED_STOP_MODULES);
    } else {
      append_codeword(modules, cluster, right_row_indicator(shape, row));
      append_modules(modules, STOP_PATTERN, STOP_MODULES);
    }
    grid.add_row(std::move(modules), row_height);
  }
  return grid;
}
