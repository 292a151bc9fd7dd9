// The symbol characters of PDF417 and MicroPDF417 (ISO/IEC 15438): each of
// the 929 codewords has one 17-module pattern of 4 bars and 4 spaces in each
// of three clusters, 0, 3 and 6. Row r of a PDF417 symbol draws its
// codewords in cluster 3 x (r mod 3), so that a reader tells adjacent rows
// apart by the patterns alone.
#pragma once

#include <cstdint>
#include <string>

constexpr int PDF417_CODEWORD_VALUES = 929;  // codewords 0 .. 928
constexpr int PDF417_CLUSTER_COUNT = 3;
constexpr int CODEWORD_MODULES = 17;

// The cluster number (0, 3 or 6) of a cluster index 0 .. 2.
constexpr int cluster_number(int cluster_index) { return 3 * cluster_index; }

// The 17 modules of a codeword in a cluster (index 0 .. 2) as bits, the
// leftmost module in bit 16, 1 dark.
std::uint32_t codeword_pattern(int cluster_index, int codeword);

// Appends the codeword's 17 modules as '1' (dark) and '0' (light).
void append_codeword(std::string& row, int cluster_index, int codeword);

// Appends count modules of bits, the highest of the count first.
void append_modules(std::string& row, std::uint32_t bits, int count);
