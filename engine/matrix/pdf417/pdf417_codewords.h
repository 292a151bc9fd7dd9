// From the compacted data to the symbol's codewords (ISO/IEC 15438): the
// ECI designator before the data, the symbol length descriptor, pads, and
// the Reed-Solomon error correction over GF(929) at levels 0 to 8.
#pragma once

#include <span>
#include <vector>

constexpr int MAX_SYMBOL_CODEWORDS = 928;  // data, length descriptor, pads and error correction
constexpr int PAD_CODEWORD = 900;
constexpr int EC_LEVEL_COUNT = 9;
constexpr int MAX_PDF417_ECI = 811799;

// Level k adds 2^(k+1) error correction codewords.
constexpr int ec_codeword_count(int level) { return 2 << level; }

// Appends the codewords that designate the ECI 0 .. MAX_PDF417_ECI.
void append_eci(int eci, std::vector<int>& out);

// The level recommended for the number of data codewords (without the
// length descriptor and pads); above 863 codewords, the highest level that
// leaves room for them, or -1 when none does.
int recommended_ec_level(int data_codewords);

// The count check codewords of the codewords before them; count is a
// level's or a MicroPDF417 variant's.
std::vector<int> error_correction(std::span<const int> codewords, int count);

// A PDF417 symbol's codewords, in reading order: the length descriptor
// (data + descriptor + pads), the data, pads to fill capacity codewords, and
// the error correction of the level.
std::vector<int> pdf417_codewords(std::span<const int> data, int capacity, int ec_level);

// A MicroPDF417 symbol's codewords: the data, pads to fill data_capacity
// codewords, and ec_count error correction codewords.
std::vector<int> micropdf417_codewords(std::span<const int> data, int data_capacity, int ec_count);
