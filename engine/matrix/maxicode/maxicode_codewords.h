// MaxiCode's error correction (ISO/IEC 16023): Reed-Solomon over GF(64)
// (x^6 + x + 1, first root 1). The primary message's 10 data codewords get
// 10 check codewords; the secondary message's data codewords are split into
// the odd and the even ones (1st, 3rd, ... and 2nd, 4th, ...), each half
// gets its own check codewords, and those are sent alternately.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/matrix/maxicode/maxicode_map.h"

constexpr int MAXI_PRIMARY_DATA = 10;
constexpr int MAXI_PRIMARY_CHECK = 10;
constexpr int MAXI_SECONDARY_DATA_STANDARD = 84;  // modes 2, 3, 4 and 6: 2 x (42 + 20)
constexpr int MAXI_SECONDARY_DATA_ENHANCED = 68;  // mode 5: 2 x (34 + 28)
constexpr int MAXI_SECONDARY = MAXI_CODEWORDS - MAXI_PRIMARY_DATA - MAXI_PRIMARY_CHECK;

using MaxiCodewords = std::array<std::uint8_t, MAXI_CODEWORDS>;

// The 144 codewords in the order of the module map: primary data, primary
// check, secondary data (84 or 68), secondary check.
MaxiCodewords maxi_codewords(std::span<const std::uint8_t, MAXI_PRIMARY_DATA> primary,
                             std::span<const std::uint8_t> secondary);
