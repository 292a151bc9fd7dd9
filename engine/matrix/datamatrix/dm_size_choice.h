// The symbol size for data of a given number of data codewords: the fixed
// size asked for, or the smallest of the allowed shapes.
#pragma once

#include <cstddef>
#include <string>

#include "engine/matrix/datamatrix/dm_encoder.h"
#include "engine/matrix/datamatrix/dm_sizes.h"

namespace datamatrix {

// What the largest symbol, 144x144, holds at most: two digits a codeword,
// three C40 characters in two codewords after a latch (the last one in
// ASCII), or Base 256 bytes after a latch and a length byte that runs to
// the end.
constexpr const char* LARGEST_SYMBOL_HOLDS = "3116 digits, 2335 ASCII characters or 1556 bytes";
constexpr std::size_t MOST_DATA_BYTES = 3116;
static_assert(find_size(144, 144)->data_codewords * 2 == MOST_DATA_BYTES);
static_assert((find_size(144, 144)->data_codewords - 2) / 2 * 3 + 1 == 2335);

// The size, or nullptr with an "error: ..." message: a fixed size that is
// not a Data Matrix size, is DMRE without DMRE allowed or is too small, or
// no allowed size large enough. "Smallest" is the fewest modules; a square
// comes first on a tie, then an ISO/IEC 16022 rectangle.
const DataMatrixSize* choose_size(const DataMatrixSettings& settings, int data_codewords, std::string& error);

}  // namespace datamatrix
