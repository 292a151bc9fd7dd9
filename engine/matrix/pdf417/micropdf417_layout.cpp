/*
 * Draws each MicroPDF417 row as module text: the left row address pattern, then the codewords in
 * the row's cluster, with a centre pattern before the last two columns when there are 3 or 4. The
 * right pattern and the stop bar end the row. Pattern numbers step by one per row from the
 * variant's starting ones.
 */
#include "engine/matrix/pdf417/micropdf417_layout.h"

#include "engine/matrix/pdf417/pdf417_clusters.h"

namespace {

// The data columns before the centre pattern, in symbols of 3 and 4 columns.
constexpr int columns_before_centre(int columns) { return columns - 2; }

void append_rap(std::string& row, const std::array<std::uint16_t, RAP_COUNT>& raps, int first, int row_index) {
  // Pattern numbers run 1 to 52, while the table starts at index 0.
  append_modules(row, raps[rap_of_row(first, row_index) - 1], RAP_MODULES);
}

}  // namespace

ModuleGrid micropdf417_rows(std::span<const int> codewords, const MicroPdf417Variant& variant, int row_height) {
  ModuleGrid grid;
  for (int row = 0; row < variant.rows; ++row) {
    // Example: a left_rap of 8 gives cluster index 1 on row 0, 2 on row 1 and 0 on row 2.
    const int cluster = (variant.first_cluster_index() + row) % PDF417_CLUSTER_COUNT;
    std::string modules;
    modules.reserve(variant.row_modules());
    append_rap(modules, side_raps, variant.left_rap, row);
    for (int column = 0; column < variant.columns; ++column) {
      if (variant.has_centre_rap() && column == columns_before_centre(variant.columns))
        append_rap(modules, centre_raps, variant.centre_rap, row);
      // codewords must hold rows x columns values, read row by row.
      append_codeword(modules, cluster, codewords[row * variant.columns + column]);
    }
    append_rap(modules, side_raps, variant.right_rap, row);
    modules.append(MICRO_STOP_MODULES, '1');
    grid.add_row(std::move(modules), row_height);
  }
  return grid;
}
