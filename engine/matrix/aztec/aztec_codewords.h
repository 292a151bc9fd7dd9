// Aztec Code's codewords (ISO/IEC 24778): the data bits cut into codewords
// with bit stuffing, their Reed-Solomon check codewords in the field of the
// codeword size, the bits laid in the layers, and the mode message with its
// check nibbles over GF(16).
#pragma once

#include <span>
#include <vector>

#include "engine/matrix/aztec/aztec_encodation.h"

namespace aztec {

// The bits cut into codewords of word_bits: after word_bits - 1 equal bits
// the complementary bit is inserted, so that no codeword is all zeros or
// all ones; the last codeword is padded with ones (its last bit 0 when it
// would be all ones).
std::vector<int> stuff_bits(const BitString& bits, int word_bits);

// The count check codewords of the data (first root 1, in GF(64), GF(256),
// GF(1024) or GF(4096) for 6, 8, 10 or 12-bit codewords).
std::vector<int> check_codewords(std::span<const int> data, int count, int word_bits);

// What the layers carry, outermost first: the bits left over by whole
// codewords (light), then every codeword.
BitString layer_message(std::span<const int> codewords, int word_bits, int total_bits);

// The mode message: layers - 1 and data codewords - 1 in 2 and 6 bits
// (compact) or 5 and 11 bits, then 5 or 6 check nibbles: 28 or 40 bits.
BitString mode_message(bool compact, int layers, int data_codewords);

// A rune's mode message: the value in 8 bits and 5 check nibbles, every
// other bit inverted, the first among them.
BitString rune_mode_message(int value);

}  // namespace aztec
