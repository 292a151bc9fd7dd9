// The Reed-Solomon check codewords of one block over GF(256) (ISO/IEC 16022):
// the remainder of the block's data by the generator of its size, worked
// with the logarithms of the generator's coefficients, so that each data
// codeword costs one logarithm and no test per term. It equals
// reed_solomon::check_symbols with the same generator (see
// tests/engine/matrix/datamatrix_codewords_test.cpp).
#pragma once

#include <span>

#include "engine/matrix/datamatrix/dm_sizes.h"

namespace datamatrix {

// check holds the size's check codewords per block.
void block_check_codewords(std::span<const int> data, const DataMatrixSize& size, std::span<int> check);

}  // namespace datamatrix
