// The symbol drawn from its mapping matrix: the matrix cut into data
// regions, each bordered by its finder pattern (solid left column and
// bottom row) and clock pattern (alternating top row and right column).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/matrix/datamatrix/dm_sizes.h"
#include "engine/matrix/module_grid.h"

namespace datamatrix {

// mapping: the mapping matrix of the size, row by row, 1 for dark.
ModuleGrid lay_out_symbol(const std::vector<std::uint8_t>& mapping, const DataMatrixSize& size);

}  // namespace datamatrix
