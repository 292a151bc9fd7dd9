// Aztec Code's data as bits: the input in the fewest bits that the five
// modes, their latches and shifts, the two-character punctuation codes and
// binary shift allow (ISO/IEC 24778 high-level encodation).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace aztec {

// One bit an element, most significant bit of each code first.
using BitString = std::vector<std::uint8_t>;

inline void append_bits(BitString& bits, int value, int count) {
  for (int bit = count - 1; bit >= 0; --bit) bits.push_back(static_cast<std::uint8_t>((value >> bit) & 1));
}

// The encoder's input: bytes 0-255, and the FLG(n) escapes of punctuation
// mode: FLG(0) for FNC1, and FLG(k) with the k digits of an ECI designator.
constexpr int FNC1_TOKEN = 256;
constexpr int ECI_TOKEN = 257;  // ECI_TOKEN + the designator
constexpr bool is_byte_token(int token) { return token < FNC1_TOKEN; }

// The ECI designator first (none when eci is negative), then FNC1 for GS1
// data, then the bytes, each GS of GS1 data standing for FNC1.
std::vector<int> data_tokens(std::string_view bytes, int eci, bool gs1);

// The fewest bits that encode the tokens, starting in upper mode: a dynamic
// programme over (position, mode, binary-shift run).
BitString encode_tokens(std::span<const int> tokens);

}  // namespace aztec
