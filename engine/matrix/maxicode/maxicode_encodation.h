// MaxiCode encodation: bytes as codewords of code sets A to E, with the
// latches, locks, shifts and numeric shifts that give the fewest codewords.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/matrix/maxicode/maxicode_charsets.h"

constexpr int MAXI_NS_DIGITS = 9;     // the digits an NS carries ...
constexpr int MAXI_NS_CODEWORDS = 5;  // ... in 30 bits after it

struct MaxiMessage {
  std::vector<std::uint8_t> codewords;
  MaxiSet final_set = MAXI_SET_A;  // the set in force after the last codeword
};

// The codewords of the bytes, starting in set A, after the ECI designator
// when eci is 0 or more (up to 999999).
MaxiMessage maxi_encodation(std::string_view bytes, int eci);

// The message followed by pad characters up to capacity codewords (a latch
// to set A first when the set in force has none). The message must fit.
std::vector<std::uint8_t> maxi_padded(const MaxiMessage& message, int capacity);
