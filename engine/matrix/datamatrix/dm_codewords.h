// From data codewords to the codewords a symbol carries: pads with their
// randomising, and the Reed-Solomon check codewords of the interleaved
// blocks (ISO/IEC 16022).
#pragma once

#include <span>
#include <vector>

#include "engine/matrix/datamatrix/dm_sizes.h"

namespace datamatrix {

// Base 256 codewords are randomised by their position (1 for the first
// data codeword) with the 255-state algorithm.
int randomise_255(int value, int position);

// Fills codewords to capacity: a pad 129, then pads randomised with the
// 253-state algorithm.
void add_pads(std::vector<int>& codewords, int capacity);

// The data codewords (as many as the size holds) followed by the check
// codewords of the size's blocks, interleaved: data codeword k belongs to
// block k mod blocks, and the check codewords are taken from the blocks in
// turn.
std::vector<int> add_error_correction(std::span<const int> data, const DataMatrixSize& size);

}  // namespace datamatrix
