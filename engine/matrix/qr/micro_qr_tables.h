// The symbols of Micro QR (M1 to M4) and their levels: ISO/IEC 18004,
// Tables 1 and 9.
#pragma once

#include <array>

constexpr int MICRO_QR_MAX_VERSION = 4;
constexpr int MICRO_QR_MASKS = 4;
constexpr int MICRO_QR_NO_LEVEL = -1;

constexpr int micro_qr_size(int version) { return 2 * version + 9; }

// The modules left for codewords once the finder pattern with its
// separator, the two timing patterns and the format information are taken.
constexpr int micro_qr_codeword_modules(int version) {
  const int size = micro_qr_size(version);
  return size * size - 64 - 2 * (size - 8) - 15;
}

// One version at one level: the number the format information gives it
// and its codewords (one block). In M1 and M3 the last data codeword has
// 4 bits.
struct MicroQrSymbol {
  int symbol_number;
  int data_codewords;
  int ec_codewords;
  bool short_last_codeword;

  constexpr int data_bits() const { return 8 * data_codewords - (short_last_codeword ? 4 : 0); }
};

// By version (M1-M4) and level (L, M, Q); symbol number -1 where a version
// has no such level. M1 gives error detection only and stands under L.
constexpr std::array<std::array<MicroQrSymbol, 3>, MICRO_QR_MAX_VERSION> micro_qr_symbol_table = {{
    {{{0, 3, 2, true}, {MICRO_QR_NO_LEVEL, 0, 0, false}, {MICRO_QR_NO_LEVEL, 0, 0, false}}},
    {{{1, 5, 5, false}, {2, 4, 6, false}, {MICRO_QR_NO_LEVEL, 0, 0, false}}},
    {{{3, 11, 6, true}, {4, 9, 8, true}, {MICRO_QR_NO_LEVEL, 0, 0, false}}},
    {{{5, 16, 8, false}, {6, 14, 10, false}, {7, 10, 14, false}}},
}};

constexpr bool micro_qr_has_level(int version, int level) {
  return level >= 0 && level < 3 && micro_qr_symbol_table[version - 1][level].symbol_number != MICRO_QR_NO_LEVEL;
}
constexpr const MicroQrSymbol& micro_qr_symbol(int version, int level) {
  return micro_qr_symbol_table[version - 1][level];
}

// The codewords fill each version exactly, counting a 4-bit codeword as 4
// modules, and the symbol numbers run 0 to 7 in table order.
constexpr bool micro_qr_codewords_fill_every_version() {
  int next_number = 0;
  for (int version = 1; version <= MICRO_QR_MAX_VERSION; ++version)
    for (int level = 0; level < 3; ++level) {
      if (!micro_qr_has_level(version, level)) continue;
      const MicroQrSymbol& s = micro_qr_symbol(version, level);
      if (s.symbol_number != next_number++) return false;
      if (s.data_bits() + 8 * s.ec_codewords != micro_qr_codeword_modules(version)) return false;
    }
  return next_number == 8;
}
static_assert(micro_qr_codewords_fill_every_version());
static_assert(micro_qr_symbol(1, 0).data_bits() == 20 && micro_qr_symbol(3, 1).data_bits() == 68 &&
              micro_qr_symbol(4, 2).data_bits() == 80);
