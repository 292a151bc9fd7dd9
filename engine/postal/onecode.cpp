/*
 * Encodes the USPS four-state barcode by packing the tracking and routing digits into one integer
 * below 2^102 and taking an 11-bit CRC over its 13 big-endian bytes. The integer is then split in
 * mixed radix into ten codewords A to J. Each codeword becomes a 13-bit character from a table
 * built at compile time, inverted where its FCS bit is set. Each of the 65 bars takes its
 * descender and ascender from fixed bits of those characters.
 */
#include "engine/postal/onecode.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/helpers.h"
#include "engine/result.h"

namespace {

constexpr char ONECODE_CHARSET[] = "0123456789-";
constexpr std::size_t MAX_LENGTH = 32;
constexpr std::size_t TRACKING_LENGTH = 20;
constexpr std::size_t MAX_ROUTING_LENGTH = 11;

// Below 2^102.
using BinaryValue = unsigned __int128;

// Subtracting a 13-bit character from ALL_CHARACTER_BITS (8191, thirteen ones) flips every bit,
// which is how encode_onecode inverts characters.
constexpr int CHARACTER_BITS = 13;
constexpr int ALL_CHARACTER_BITS = (1 << CHARACTER_BITS) - 1;
// C(13, 5) = 1287 and C(13, 2) = 78, together the 1365 codeword values.
constexpr int FIVE_OF_13_COUNT = 1287;
constexpr int TWO_OF_13_COUNT = 78;
static_assert(FIVE_OF_13_COUNT + TWO_OF_13_COUNT == ONECODE_CHARACTERS);

constexpr int reverse_13_bits(int value) {
  int reversed = 0;
  for (int bit = 0; bit < CHARACTER_BITS; ++bit) reversed = (reversed << 1) | ((value >> bit) & 1);
  return reversed;
}

using CharacterTable = std::array<std::uint16_t, ONECODE_CHARACTERS>;

// The values with bits_set bits, in increasing order, into the count entries
// from first: a value whose reversal is smaller was placed already; one equal
// to its reversal goes to the next free entry from the end; any other goes to
// the next free entry from the start, followed by its reversal.
constexpr void fill_n_of_13(CharacterTable& table, int first, int count, int bits_set) {
  // Pairs fill from the front and self-reversed values from the back; with count equal to the
  // number of such values the ends meet and every entry is written, e.g. 1272 paired and 15
  // self-reversed values for five bits.
  int front = first;
  int back = first + count - 1;
  for (int value = 0; value <= ALL_CHARACTER_BITS; ++value) {
    if (std::popcount(static_cast<unsigned>(value)) != bits_set) continue;
    int reversed = reverse_13_bits(value);
    // A value above its reversal was written already, right after that smaller reversal.
    if (reversed < value) continue;
    if (reversed == value) {
      table[back--] = static_cast<std::uint16_t>(value);
    } else {
      table[front++] = static_cast<std::uint16_t>(value);
      table[front++] = static_cast<std::uint16_t>(reversed);
    }
  }
}

constexpr CharacterTable build_onecode_characters() {
  CharacterTable table{};
  fill_n_of_13(table, 0, FIVE_OF_13_COUNT, 5);
  fill_n_of_13(table, FIVE_OF_13_COUNT, TWO_OF_13_COUNT, 2);
  return table;
}

// Entries 0 to 1286 hold the five-bit characters, 1287 to 1364 the two-bit ones.
constexpr CharacterTable onecode_characters = build_onecode_characters();

// For each bar, left to right: the character (A to J) and bit of its
// descender, then of its ascender.
struct BarBits {
  char descender_character;
  int descender_bit;
  char ascender_character;
  int ascender_bit;
};

constexpr BarBits onecode_bar_map[] = {
    {'H', 2, 'E', 3},   {'B', 10, 'A', 0},  {'J', 12, 'C', 8},  {'F', 5, 'G', 11},  {'I', 9, 'D', 1},
    {'A', 1, 'F', 12},  {'C', 5, 'B', 8},   {'E', 4, 'J', 11},  {'G', 3, 'I', 10},  {'D', 9, 'H', 6},
    {'F', 11, 'B', 4},  {'I', 5, 'C', 12},  {'J', 10, 'A', 2},  {'H', 1, 'G', 7},   {'D', 6, 'E', 9},
    {'A', 3, 'I', 6},   {'G', 4, 'C', 7},   {'B', 1, 'J', 9},   {'H', 10, 'F', 2},  {'E', 0, 'D', 8},
    {'G', 2, 'A', 4},   {'I', 11, 'B', 0},  {'J', 8, 'D', 12},  {'C', 6, 'H', 7},   {'F', 1, 'E', 10},
    {'B', 12, 'G', 9},  {'H', 3, 'I', 0},   {'F', 8, 'J', 7},   {'E', 6, 'C', 10},  {'D', 4, 'A', 5},
    {'I', 4, 'F', 7},   {'H', 11, 'B', 9},  {'G', 0, 'J', 6},   {'A', 6, 'E', 8},   {'C', 1, 'D', 2},
    {'F', 9, 'I', 12},  {'E', 11, 'G', 1},  {'J', 5, 'H', 4},   {'D', 3, 'B', 2},   {'A', 7, 'C', 0},
    {'B', 3, 'E', 1},   {'G', 10, 'D', 5},  {'I', 7, 'J', 4},   {'C', 11, 'F', 6},  {'A', 8, 'H', 12},
    {'E', 2, 'I', 1},   {'F', 10, 'D', 0},  {'J', 3, 'A', 9},   {'G', 5, 'C', 4},   {'H', 8, 'B', 7},
    {'F', 0, 'E', 5},   {'C', 3, 'A', 10},  {'G', 12, 'J', 2},  {'D', 11, 'B', 6},  {'I', 8, 'H', 9},
    {'F', 4, 'A', 11},  {'B', 5, 'C', 2},   {'J', 1, 'E', 12},  {'I', 3, 'G', 6},   {'H', 0, 'D', 7},
    {'E', 7, 'H', 5},   {'A', 12, 'B', 11}, {'C', 9, 'J', 0},   {'G', 8, 'F', 3},   {'D', 10, 'I', 2},
};
static_assert(std::size(onecode_bar_map) == ONECODE_BARS);

// Every bit of the ten characters stands in exactly one bar.
constexpr bool bar_map_uses_every_bit_once() {
  // Ten 13-bit characters give 130 bits, two for each of the 65 bars, so a count of one everywhere
  // means no bit is missing or doubled.
  int uses[ONECODE_CODEWORDS][CHARACTER_BITS] = {};
  for (const BarBits& bar : onecode_bar_map) {
    ++uses[bar.descender_character - 'A'][bar.descender_bit];
    ++uses[bar.ascender_character - 'A'][bar.ascender_bit];
  }
  for (const auto& character : uses)
    for (int count : character)
      if (count != 1) return false;
  return true;
}
static_assert(bar_map_uses_every_bit_once());

constexpr int FCS_INITIAL = 0x7FF;
constexpr int FCS_GENERATOR = 0xF35;
constexpr int FCS_TOP_BIT = 10;
// The binary value is below 2^102, so the top two of the 104 bits in 13 bytes are zero and only
// the first byte's six low bits enter the CRC.
constexpr int FIRST_BYTE_BITS = 6;

constexpr int J_MODULUS = 636;
constexpr int CODEWORD_MODULUS = 1365;
constexpr int A_RAISE = 659;

// The routing code as a number, raised by the offset of its length class
// (none, 1 to 5, 6 to 9, 10 or 11 digits), so that every length gives
// distinct values.
BinaryValue routing_value(const char* routing) {
  // Example: routing "12345" gives 12346, no routing gives 0, and a 10- or 11-digit code gets
  // 1000100001 added.
  BinaryValue value = 0;
  std::size_t length = std::strlen(routing);
  for (std::size_t i = 0; i < length; ++i) value = value * 10 + char_value(routing[i]);
  if (length >= 10) return value + 1000100001;
  if (length >= 6) return value + 100001;
  if (length >= 1) return value + 1;
  return value;
}

BinaryValue binary_value(const char* tracking, const char* routing) {
  BinaryValue value = routing_value(routing);
  // The first tracking digit is appended with radix 10, the second with radix 5, the remaining
  // eighteen with radix 10 each.
  value = value * 10 + char_value(tracking[0]);
  value = value * 5 + char_value(tracking[1]);
  for (std::size_t i = 2; i < TRACKING_LENGTH; ++i) value = value * 10 + char_value(tracking[i]);
  return value;
}

int fcs_of(BinaryValue value) {
  unsigned char bytes[ONECODE_FCS_BYTES];
  // The lowest byte goes to bytes[12], so the array holds the value big-endian.
  for (int i = ONECODE_FCS_BYTES - 1; i >= 0; --i, value >>= 8) bytes[i] = static_cast<unsigned char>(value);
  return onecode_fcs(bytes);
}

}  // namespace

int onecode_fcs(const unsigned char (&bytes)[ONECODE_FCS_BYTES]) {
  int fcs = FCS_INITIAL;
  for (int i = 0; i < ONECODE_FCS_BYTES; ++i) {
    for (int bit = i == 0 ? FIRST_BYTE_BITS - 1 : 7; bit >= 0; --bit) {
      // Bits go in most significant first: the incoming bit is compared with register bit 10, and
      // on a difference the shifted register takes the generator; FCS_INITIAL also masks it to 11
      // bits.
      bool feedback = ((bytes[i] >> bit) & 1) != ((fcs >> FCS_TOP_BIT) & 1);
      fcs = ((fcs << 1) ^ (feedback ? FCS_GENERATOR : 0)) & FCS_INITIAL;
    }
  }
  return fcs;
}

OneCodeCodewords onecode_codewords(const char* tracking, const char* routing) {
  BinaryValue value = binary_value(tracking, routing);
  OneCodeCodewords codewords{};
  codewords.fcs = fcs_of(value);
  int* values = codewords.values;
  values[9] = static_cast<int>(value % J_MODULUS);
  value /= J_MODULUS;
  for (int k = 8; k >= 1; --k) {
    values[k] = static_cast<int>(value % CODEWORD_MODULUS);
    value /= CODEWORD_MODULUS;
  }
  values[0] = static_cast<int>(value);
  // Doubling makes J even, 0 to 1270; FCS bit 10 is carried by adding 659 to A, bits 0 to 9 by the
  // inversions in encode_onecode.
  values[9] *= 2;
  if ((codewords.fcs >> FCS_TOP_BIT) & 1) values[0] += A_RAISE;
  return codewords;
}

// The codeword indexes the table directly, so it must lie in 0 to 1364.
int onecode_character(int codeword) { return onecode_characters[codeword]; }

void onecode_bar_text(const int (&characters)[ONECODE_CODEWORDS], BarText& text) {
  for (const BarBits& bar : onecode_bar_map) {
    // Both bits give a full bar, only the ascender an ascender bar, only the descender a descender
    // bar, neither a tracker bar.
    bool descender = (characters[bar.descender_character - 'A'] >> bar.descender_bit) & 1;
    bool ascender = (characters[bar.ascender_character - 'A'] >> bar.ascender_bit) & 1;
    const char four_state[] = {ascender ? (descender ? FULL_BAR : ASCENDER_BAR)
                                        : (descender ? DESCENDER_BAR : TRACKER_BAR),
                               '\0'};
    append_bars(text, four_state);
  }
}

int encode_onecode(BarcodeSymbol& symbol, char* data) {
  if (std::strlen(data) > MAX_LENGTH) return fail(symbol, RESULT_TOO_LONG, "error: input too long(<=32)");
  if (check_charset(ONECODE_CHARSET, data) != RESULT_OK)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid characters in data");

  const char* hyphen = std::strchr(data, '-');
  // The text splits at the first hyphen; the routing code is empty when there is no hyphen or
  // nothing follows it.
  std::size_t tracking_length = hyphen != nullptr ? hyphen - data : std::strlen(data);
  const char* routing = hyphen != nullptr ? hyphen + 1 : "";
  if (tracking_length != TRACKING_LENGTH || std::strchr(routing, '-') != nullptr)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid length tracking code");
  // Within 32 characters a 20-digit tracking code leaves at most 11 for the
  // routing code; the check keeps the binary value within its 102 bits all
  // the same.
  if (std::strlen(routing) > MAX_ROUTING_LENGTH)
    return fail(symbol, RESULT_INVALID_DATA, "error: invalid ZIP code");

  OneCodeCodewords codewords = onecode_codewords(data, routing);
  int characters[ONECODE_CODEWORDS];
  for (int k = 0; k < ONECODE_CODEWORDS; ++k) {
    characters[k] = onecode_character(codewords.values[k]);
    // FCS bits 0 to 9 invert characters A to J, one bit each.
    if ((codewords.fcs >> k) & 1) characters[k] = ALL_CHARACTER_BITS - characters[k];
  }
  BarText text;
  onecode_bar_text(characters, text);
  // The 65 bars give width 129.
  return four_state_to_rows(symbol, text);
}
