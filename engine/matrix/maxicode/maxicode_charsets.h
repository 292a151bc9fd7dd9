// The five MaxiCode code sets (ISO/IEC 16023, code set table): what each
// codeword value 0-63 stands for in sets A to E, a byte (ISO 8859-1) or a
// function character, and the lookups built from them at compile time.
#pragma once

#include <array>
#include <cstdint>

enum MaxiSet : int { MAXI_SET_A, MAXI_SET_B, MAXI_SET_C, MAXI_SET_D, MAXI_SET_E };
constexpr int MAXI_SETS = 5;
constexpr int MAXI_VALUES = 64;
constexpr int MAXI_BYTES = 256;

// Function characters, numbered past the bytes. A shift takes the next
// character (2SHIFT: two, 3SHIFT: three) from another set, then returns; a
// latch changes set; a lock, read in a set just shifted to, stays there. NS
// is followed by 5 codewords holding 9 digits, ECI by 1 to 4 codewords
// holding the designator.
enum MaxiFunction : int {
  MAXI_ECI = MAXI_BYTES,
  MAXI_PAD,
  MAXI_NS,
  MAXI_LATCH_A,
  MAXI_LATCH_B,
  MAXI_SHIFT_A,
  MAXI_SHIFT_B,
  MAXI_SHIFT_C,
  MAXI_SHIFT_D,
  MAXI_SHIFT_E,
  MAXI_2SHIFT_A,
  MAXI_3SHIFT_A,
  MAXI_LOCK_C,
  MAXI_LOCK_D,
  MAXI_LOCK_E,
};

// By value, the meaning in sets A, B, C, D and E. Values 28-30 of sets A-D
// are the separators FS, GS and RS.
constexpr std::int16_t maxi_code_sets[MAXI_VALUES][MAXI_SETS] = {
    {13, '`', 192, 224, 0},                                                  // 0
    {'A', 'a', 193, 225, 1},                                                 // 1
    {'B', 'b', 194, 226, 2},                                                 // 2
    {'C', 'c', 195, 227, 3},                                                 // 3
    {'D', 'd', 196, 228, 4},                                                 // 4
    {'E', 'e', 197, 229, 5},                                                 // 5
    {'F', 'f', 198, 230, 6},                                                 // 6
    {'G', 'g', 199, 231, 7},                                                 // 7
    {'H', 'h', 200, 232, 8},                                                 // 8
    {'I', 'i', 201, 233, 9},                                                 // 9
    {'J', 'j', 202, 234, 10},                                                // 10
    {'K', 'k', 203, 235, 11},                                                // 11
    {'L', 'l', 204, 236, 12},                                                // 12
    {'M', 'm', 205, 237, 13},                                                // 13
    {'N', 'n', 206, 238, 14},                                                // 14
    {'O', 'o', 207, 239, 15},                                                // 15
    {'P', 'p', 208, 240, 16},                                                // 16
    {'Q', 'q', 209, 241, 17},                                                // 17
    {'R', 'r', 210, 242, 18},                                                // 18
    {'S', 's', 211, 243, 19},                                                // 19
    {'T', 't', 212, 244, 20},                                                // 20
    {'U', 'u', 213, 245, 21},                                                // 21
    {'V', 'v', 214, 246, 22},                                                // 22
    {'W', 'w', 215, 247, 23},                                                // 23
    {'X', 'x', 216, 248, 24},                                                // 24
    {'Y', 'y', 217, 249, 25},                                                // 25
    {'Z', 'z', 218, 250, 26},                                                // 26
    {MAXI_ECI, MAXI_ECI, MAXI_ECI, MAXI_ECI, MAXI_ECI},                      // 27
    {28, 28, 28, 28, MAXI_PAD},                                              // 28
    {29, 29, 29, 29, MAXI_PAD},                                              // 29
    {30, 30, 30, 30, 27},                                                    // 30
    {MAXI_NS, MAXI_NS, MAXI_NS, MAXI_NS, MAXI_NS},                           // 31
    {' ', '{', 219, 251, 28},                                                // 32
    {MAXI_PAD, MAXI_PAD, 220, 252, 29},                                      // 33
    {'"', '}', 221, 253, 30},                                                // 34
    {'#', '~', 222, 254, 31},                                                // 35
    {'$', 127, 223, 255, 159},                                               // 36
    {'%', ';', 170, 161, 160},                                               // 37
    {'&', '<', 172, 168, 162},                                               // 38
    {'\'', '=', 177, 171, 163},                                              // 39
    {'(', '>', 178, 175, 164},                                               // 40
    {')', '?', 179, 176, 165},                                               // 41
    {'*', '[', 181, 180, 166},                                               // 42
    {'+', '\\', 185, 183, 167},                                              // 43
    {',', ']', 186, 184, 169},                                               // 44
    {'-', '^', 188, 187, 173},                                               // 45
    {'.', '_', 189, 191, 174},                                               // 46
    {'/', ' ', 190, 138, 182},                                               // 47
    {'0', ',', 128, 139, 149},                                               // 48
    {'1', '.', 129, 140, 150},                                               // 49
    {'2', '/', 130, 141, 151},                                               // 50
    {'3', ':', 131, 142, 152},                                               // 51
    {'4', '@', 132, 143, 153},                                               // 52
    {'5', '!', 133, 144, 154},                                               // 53
    {'6', '|', 134, 145, 155},                                               // 54
    {'7', MAXI_PAD, 135, 146, 156},                                          // 55
    {'8', MAXI_2SHIFT_A, 136, 147, 157},                                     // 56
    {'9', MAXI_3SHIFT_A, 137, 148, 158},                                     // 57
    {':', MAXI_PAD, MAXI_LATCH_A, MAXI_LATCH_A, MAXI_LATCH_A},               // 58
    {MAXI_SHIFT_B, MAXI_SHIFT_A, ' ', ' ', ' '},                             // 59
    {MAXI_SHIFT_C, MAXI_SHIFT_C, MAXI_LOCK_C, MAXI_SHIFT_C, MAXI_SHIFT_C},   // 60
    {MAXI_SHIFT_D, MAXI_SHIFT_D, MAXI_SHIFT_D, MAXI_LOCK_D, MAXI_SHIFT_D},   // 61
    {MAXI_SHIFT_E, MAXI_SHIFT_E, MAXI_SHIFT_E, MAXI_SHIFT_E, MAXI_LOCK_E},   // 62
    {MAXI_LATCH_B, MAXI_LATCH_A, MAXI_LATCH_B, MAXI_LATCH_B, MAXI_LATCH_B},  // 63
};

constexpr bool is_maxi_function(int meaning) { return meaning >= MAXI_BYTES; }

struct MaxiByteValues {
  std::array<std::array<std::int8_t, MAXI_BYTES>, MAXI_SETS> value{};  // -1: not in the set
};

constexpr MaxiByteValues build_maxi_byte_values() {
  MaxiByteValues table{};
  for (auto& set : table.value) set.fill(-1);
  for (int value = MAXI_VALUES - 1; value >= 0; --value)
    for (int set = 0; set < MAXI_SETS; ++set)
      if (!is_maxi_function(maxi_code_sets[value][set]))
        table.value[set][maxi_code_sets[value][set]] = static_cast<std::int8_t>(value);
  return table;
}
constexpr MaxiByteValues maxi_byte_values = build_maxi_byte_values();

// The value of a byte in a set, or -1 when the set lacks it.
constexpr int maxi_byte_value(int set, unsigned char byte) { return maxi_byte_values.value[set][byte]; }

// The first value of each function character in each set, -1 where the set
// lacks it.
inline constexpr int MAXI_FUNCTIONS = MAXI_LOCK_E - MAXI_ECI + 1;
struct MaxiFunctionValues {
  std::int8_t value[MAXI_SETS][MAXI_FUNCTIONS];
};
constexpr MaxiFunctionValues build_maxi_function_values() {
  MaxiFunctionValues table{};
  for (auto& set : table.value)
    for (auto& value : set) value = -1;
  for (int value = MAXI_VALUES - 1; value >= 0; --value)
    for (int set = 0; set < MAXI_SETS; ++set)
      if (is_maxi_function(maxi_code_sets[value][set]))
        table.value[set][maxi_code_sets[value][set] - MAXI_ECI] = static_cast<std::int8_t>(value);
  return table;
}
constexpr MaxiFunctionValues maxi_function_values = build_maxi_function_values();

// The first value of a function character in a set, or -1 when the set
// lacks it.
constexpr int maxi_function_value(int set, MaxiFunction function) {
  return maxi_function_values.value[set][function - MAXI_ECI];
}

// No set holds a byte twice, and together the sets hold every byte.
constexpr bool maxi_sets_cover_every_byte_once_per_set() {
  std::array<int, MAXI_BYTES> sets_holding{};
  for (int set = 0; set < MAXI_SETS; ++set) {
    std::array<int, MAXI_BYTES> count{};
    for (const auto& meanings : maxi_code_sets)
      if (!is_maxi_function(meanings[set]) && ++count[meanings[set]] > 1) return false;
    for (int byte = 0; byte < MAXI_BYTES; ++byte) sets_holding[byte] += count[byte];
  }
  for (int held : sets_holding)
    if (held == 0) return false;
  return true;
}
static_assert(maxi_sets_cover_every_byte_once_per_set());
static_assert(maxi_byte_value(MAXI_SET_A, 'A') == 1 && maxi_byte_value(MAXI_SET_B, 'a') == 1);
static_assert(maxi_byte_value(MAXI_SET_A, '\r') == 0 && maxi_byte_value(MAXI_SET_E, '\n') == 10);
static_assert(maxi_function_value(MAXI_SET_A, MAXI_PAD) == 33 && maxi_function_value(MAXI_SET_C, MAXI_PAD) == -1);
