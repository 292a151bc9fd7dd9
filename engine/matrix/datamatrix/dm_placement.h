// The placement of codewords in the mapping matrix (ISO/IEC 16022): symbol
// characters of eight modules laid along diagonals, with four corner
// shapes and wrapped edges.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace datamatrix {

// The mapping matrix, row by row, 1 for a dark module. codewords holds
// exactly the codewords the matrix takes: (rows x columns) / 8.
std::vector<std::uint8_t> place_codewords(std::span<const int> codewords, int rows, int columns);

}  // namespace datamatrix
