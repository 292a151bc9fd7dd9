#include "engine/matrix/maxicode/maxicode_layout.h"

#include "engine/matrix/maxicode/maxicode_map.h"

namespace {

bool is_dark(const MaxiCodewords& codewords, const MaxiModule& module) {
  switch (module.kind) {
    case MaxiModuleKind::data:
      return (codewords[module.codeword] >> module.bit & 1) != 0;
    case MaxiModuleKind::orientation_dark:
    case MaxiModuleKind::fixed_dark:
      return true;
    default:
      return false;
  }
}

}  // namespace

ModuleGrid maxi_grid(const MaxiCodewords& codewords) {
  ModuleGrid grid;
  grid.rows.reserve(MAXI_ROWS);
  grid.row_heights.reserve(MAXI_ROWS);
  for (int row = 0; row < MAXI_ROWS; ++row) {
    std::string modules(MAXI_COLUMNS, '0');
    for (int column = 0; column < MAXI_COLUMNS; ++column)
      if (is_dark(codewords, maxi_module(row, column))) modules[column] = '1';
    grid.add_row(std::move(modules));
  }
  return grid;
}
