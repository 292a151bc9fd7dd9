// Aztec Code's modes and symbols (ISO/IEC 24778): the character sets of the
// five modes, the codes that move between them with their cost in bits, and
// the sizes and capacities of compact and full-range symbols. Every table
// is built at compile time from the character sets and the layer formulas.
#pragma once

#include <array>
#include <cstdint>

namespace aztec {

enum Mode : int { UPPER, LOWER, MIXED, PUNCT, DIGIT };
constexpr int MODE_COUNT = 5;
constexpr int mode_bits[MODE_COUNT] = {5, 5, 5, 5, 4};

constexpr int NO_CODE = -1;

// Each mode's characters by code; '\0' marks a code that is no character
// (a latch, a shift, a two-character punctuation code or FLG(n)).
constexpr char upper_set[] = "\0 ABCDEFGHIJKLMNOPQRSTUVWXYZ\0\0\0\0";
constexpr char lower_set[] = "\0 abcdefghijklmnopqrstuvwxyz\0\0\0\0";
constexpr char mixed_set[] =
    "\0 \x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x1B\x1C\x1D\x1E\x1F@\\^_`|~\x7F\0\0\0\0";
constexpr char punct_set[] = "\0\r\0\0\0\0!\"#$%&'()*+,-./:;<=>?[]{}\0";
constexpr char digit_set[] = "\0 0123456789,.\0\0";
constexpr const char* mode_sets[MODE_COUNT] = {upper_set, lower_set, mixed_set, punct_set, digit_set};
static_assert(sizeof upper_set - 1 == 32 && sizeof lower_set - 1 == 32 && sizeof mixed_set - 1 == 32);
static_assert(sizeof punct_set - 1 == 32 && sizeof digit_set - 1 == 16);

// The punctuation codes that stand for two characters.
struct PunctPair {
  char first;
  char second;
  int code;
};
constexpr PunctPair punct_pairs[] = {{'\r', '\n', 2}, {'.', ' ', 3}, {',', ' ', 4}, {':', ' ', 5}};

constexpr int FLG_CODE = 0;  // punctuation: FLG(n), then n in 3 bits
constexpr int FLG_COUNT_BITS = 3;
constexpr int FLG_DIGIT_BASE = 2;      // FLG(n) digits are written as digit-mode codes
constexpr int BINARY_SHIFT_CODE = 31;  // B/S, in upper, lower and mixed
constexpr int BINARY_SHORT_LENGTH_BITS = 5;
constexpr int BINARY_LONG_LENGTH_BITS = 11;
constexpr int BINARY_SHORT_MAX = 31;                                                    // bytes after a 5-bit length
constexpr int BINARY_LONG_MAX = BINARY_SHORT_MAX + (1 << BINARY_LONG_LENGTH_BITS) - 1;  // after 0 and an 11-bit one
static_assert(BINARY_LONG_MAX == 2078);

// The code of each byte in each mode, NO_CODE where the mode lacks it.
using CharacterCodes = std::array<std::array<std::int8_t, 256>, MODE_COUNT>;

constexpr CharacterCodes build_character_codes() {
  CharacterCodes codes{};
  for (auto& mode : codes) mode.fill(NO_CODE);
  for (int mode = 0; mode < MODE_COUNT; ++mode)
    for (int code = 0; code < 1 << mode_bits[mode]; ++code)
      if (mode_sets[mode][code] != '\0')
        codes[mode][static_cast<unsigned char>(mode_sets[mode][code])] = static_cast<std::int8_t>(code);
  return codes;
}
constexpr CharacterCodes character_codes = build_character_codes();

// Every printable ASCII character has a mode; NUL, 14-26 and bytes past 127
// go by binary shift alone.
constexpr bool only_binary_bytes_lack_a_mode() {
  for (int byte = 0; byte < 256; ++byte) {
    bool has_mode = false;
    for (const auto& mode : character_codes) has_mode = has_mode || mode[byte] != NO_CODE;
    if (has_mode != ((byte >= 1 && byte <= 13) || (byte >= 27 && byte <= 127))) return false;
  }
  return true;
}
static_assert(only_binary_bytes_lack_a_mode());
static_assert(character_codes[MIXED]['\x1D'] == 17 && character_codes[PUNCT]['}'] == 30);

constexpr int pair_code(int first, int second) {
  for (const PunctPair& pair : punct_pairs)
    if (first == static_cast<unsigned char>(pair.first) && second == static_cast<unsigned char>(pair.second))
      return pair.code;
  return NO_CODE;
}

// The one-step latches: the code written in a mode (row) to move to another
// (column), both in the order upper, lower, mixed, punctuation, digit.
constexpr int latch_codes[MODE_COUNT][MODE_COUNT] = {
    {NO_CODE, 28, 29, NO_CODE, 30},            // from UPPER
    {NO_CODE, NO_CODE, 29, NO_CODE, 30},       // from LOWER (U/S shifts only)
    {29, 28, NO_CODE, 30, NO_CODE},            // from MIXED
    {31, NO_CODE, NO_CODE, NO_CODE, NO_CODE},  // from PUNCT
    {14, NO_CODE, NO_CODE, NO_CODE, NO_CODE},  // from DIGIT
};

// The shifts: the code written in a mode (row) to take the next character
// from another (column: upper by U/S, punctuation by P/S) and stay.
constexpr int shift_codes[MODE_COUNT][MODE_COUNT] = {
    {NO_CODE, NO_CODE, NO_CODE, 0, NO_CODE},        // from UPPER
    {28, NO_CODE, NO_CODE, 0, NO_CODE},             // from LOWER
    {NO_CODE, NO_CODE, NO_CODE, 0, NO_CODE},        // from MIXED
    {NO_CODE, NO_CODE, NO_CODE, NO_CODE, NO_CODE},  // from PUNCT
    {15, NO_CODE, NO_CODE, 0, NO_CODE},             // from DIGIT
};

constexpr bool has_binary_shift(int mode) { return mode == UPPER || mode == LOWER || mode == MIXED; }

// The cheapest way from each mode to each other: the modes passed through,
// from the first to the last, and the bits of their latch codes.
struct LatchPath {
  int bits = 0;
  int steps = 0;
  std::array<std::int8_t, 4> modes{};
};
using LatchTable = std::array<std::array<LatchPath, MODE_COUNT>, MODE_COUNT>;

constexpr LatchTable build_latch_table() {
  constexpr int FAR = 1000;
  int bits[MODE_COUNT][MODE_COUNT] = {};
  int next[MODE_COUNT][MODE_COUNT] = {};
  for (int from = 0; from < MODE_COUNT; ++from)
    for (int to = 0; to < MODE_COUNT; ++to) {
      bits[from][to] = from == to ? 0 : latch_codes[from][to] != NO_CODE ? mode_bits[from] : FAR;
      next[from][to] = to;
    }
  for (int via = 0; via < MODE_COUNT; ++via)
    for (int from = 0; from < MODE_COUNT; ++from)
      for (int to = 0; to < MODE_COUNT; ++to)
        if (bits[from][via] + bits[via][to] < bits[from][to]) {
          bits[from][to] = bits[from][via] + bits[via][to];
          next[from][to] = next[from][via];
        }
  LatchTable table{};
  for (int from = 0; from < MODE_COUNT; ++from)
    for (int to = 0; to < MODE_COUNT; ++to) {
      LatchPath& path = table[from][to];
      path.bits = bits[from][to];
      path.modes[0] = static_cast<std::int8_t>(from);
      for (int at = from; at != to; at = next[at][to])
        path.modes[++path.steps] = static_cast<std::int8_t>(next[at][to]);
    }
  return table;
}
constexpr LatchTable latch_paths = build_latch_table();

// Every mode reaches every other, and no path is cheaper through a third
// mode: the encoder relies on one latch per position being enough.
constexpr bool latch_paths_are_shortest() {
  for (int from = 0; from < MODE_COUNT; ++from)
    for (int to = 0; to < MODE_COUNT; ++to) {
      if (latch_paths[from][to].bits >= 3 * mode_bits[UPPER] + 1) return false;  // three latches at most
      for (int via = 0; via < MODE_COUNT; ++via)
        if (latch_paths[from][via].bits + latch_paths[via][to].bits < latch_paths[from][to].bits) return false;
    }
  return true;
}
static_assert(latch_paths_are_shortest());
static_assert(latch_paths[LOWER][UPPER].bits == 9 && latch_paths[LOWER][UPPER].modes[1] == DIGIT);
static_assert(latch_paths[DIGIT][PUNCT].bits == 14 && latch_paths[PUNCT][DIGIT].bits == 10);

// Symbols. A compact symbol has an 11x11 core (the 9x9 finder and the mode
// message ring) and 1 to 4 layers; a full-range one a 15x15 core and 1 to 32
// layers, crossed by reference grid lines every 16 modules from the centre.
// Each layer is two modules wide.
constexpr int MAX_COMPACT_LAYERS = 4;
constexpr int MAX_FULL_LAYERS = 32;
constexpr int RUNE_SIZE = 11;
constexpr int GRID_SPACING = 16;

constexpr int finder_radius(bool compact) { return compact ? 4 : 6; }
constexpr int mode_ring(bool compact) { return finder_radius(compact) + 1; }

// The symbol's side with the reference grid lines left out: the grid lines
// of a full-range symbol, the centre's among them, take no layer bits.
constexpr int base_size(bool compact, int layers) { return (compact ? 11 : 14) + 4 * layers; }

// The grid lines beyond the centre on each side: one after every 15 layer
// or core modules.
constexpr int grid_lines_per_side(bool compact, int layers) {
  return compact ? 0 : (base_size(compact, layers) / 2 - 1) / (GRID_SPACING - 1);
}

constexpr int symbol_size(bool compact, int layers) {
  return base_size(compact, layers) + (compact ? 0 : 1 + 2 * grid_lines_per_side(compact, layers));
}

// A layer is four sides of two-module dominoes; each side runs along the
// layer's width less one domino (the corner belongs to the next side).
constexpr int dominoes_per_side(bool compact, int layers, int layer_from_outside) {
  return base_size(compact, layers) - 2 - 4 * layer_from_outside;
}

constexpr int layer_bits(bool compact, int layers) {
  int bits = 0;
  for (int layer = 0; layer < layers; ++layer) bits += 4 * 2 * dominoes_per_side(compact, layers, layer);
  return bits;
}

constexpr int codeword_bits(int layers) { return layers <= 2 ? 6 : layers <= 8 ? 8 : layers <= 22 ? 10 : 12; }

constexpr int total_codewords(bool compact, int layers) { return layer_bits(compact, layers) / codeword_bits(layers); }

// The mode message counts data codewords in 6 bits (compact) or 11 bits.
constexpr int COMPACT_LAYER_COUNT_BITS = 2;
constexpr int COMPACT_DATA_COUNT_BITS = 6;
constexpr int FULL_LAYER_COUNT_BITS = 5;
constexpr int FULL_DATA_COUNT_BITS = 11;
constexpr int max_data_codewords(bool compact) {
  return 1 << (compact ? COMPACT_DATA_COUNT_BITS : FULL_DATA_COUNT_BITS);
}

static_assert(RUNE_SIZE == base_size(true, 0));

// The capacities and sizes of ISO/IEC 24778's symbol table.
static_assert(symbol_size(true, 1) == 15 && symbol_size(true, 4) == 27);
static_assert(symbol_size(false, 1) == 19 && symbol_size(false, 4) == 31 && symbol_size(false, 5) == 37);
static_assert(symbol_size(false, 32) == 151 && grid_lines_per_side(false, 32) == 4);
static_assert(total_codewords(true, 1) == 17 && total_codewords(true, 2) == 40);
static_assert(total_codewords(true, 3) == 51 && total_codewords(true, 4) == 76);
static_assert(total_codewords(false, 1) == 21 && total_codewords(false, 2) == 48 && total_codewords(false, 3) == 60);
static_assert(total_codewords(false, 4) == 88 && total_codewords(false, 32) == 1664);
static_assert(layer_bits(true, 4) == (88 + 16 * 4) * 4 && layer_bits(false, 32) == (112 + 16 * 32) * 32);

}  // namespace aztec
