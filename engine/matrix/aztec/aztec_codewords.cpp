/*
 * Builds the bit-level parts of an Aztec symbol. stuff_bits cuts the data bits into codewords,
 * check_codewords picks the Reed-Solomon field that matches the codeword width and check_in
 * computes the check words, and layer_message lines up the bits the layers carry. mode_message and
 * rune_mode_message pack the header fields and add GF(16) check nibbles through
 * with_check_nibbles.
 */
#include "engine/matrix/aztec/aztec_codewords.h"

#include "engine/matrix/aztec/aztec_tables.h"
#include "engine/reed_solomon.h"

namespace aztec {
namespace {

constexpr int FIRST_ROOT = 1;
constexpr int NIBBLE_BITS = 4;
constexpr int COMPACT_MODE_CHECK_NIBBLES = 5;
constexpr int FULL_MODE_CHECK_NIBBLES = 6;
constexpr int RUNE_VALUE_BITS = 8;

template <class Field>
std::vector<int> check_in(std::span<const int> data, int count) {
  const std::vector<int> generator = reed_solomon::generator<Field>(count, FIRST_ROOT);
  std::vector<int> check(count);
  reed_solomon::check_symbols<Field, int>(generator, data, check);
  return check;
}

// The bits are read four at a time, most significant first, so their count must be a multiple of
// 4. The headers here are 8 or 16 bits (8 for a rune).
BitString with_check_nibbles(BitString bits, int check_count) {
  std::vector<int> nibbles;
  for (std::size_t i = 0; i < bits.size(); i += NIBBLE_BITS)
    nibbles.push_back(bits[i] << 3 | bits[i + 1] << 2 | bits[i + 2] << 1 | bits[i + 3]);
  for (int check : check_in<reed_solomon::Gf16>(nibbles, check_count)) append_bits(bits, check, NIBBLE_BITS);
  return bits;
}

}  // namespace

std::vector<int> stuff_bits(const BitString& bits, int word_bits) {
  const std::size_t n = bits.size();
  const int same_bits = word_bits - 1;
  const int all_ones = (1 << same_bits) - 1;
  std::vector<int> words;
  words.reserve(n / same_bits + 1);
  for (std::size_t i = 0; i < n;) {
    int head = 0;
    // Reading 1 past the end pads the last codeword with ones.
    for (int j = 0; j < same_bits; ++j) head = head << 1 | (i + j < n ? bits[i + j] : 1);
    // When the first word_bits - 1 bits are all equal, the complement is put in as the last bit
    // and only those bits are used. With 6-bit words, 00000 gives 000001 and 11111 gives 111110;
    // the index moves on by 5.
    if (head == 0 || head == all_ones) {
      words.push_back(head << 1 | (head == 0 ? 1 : 0));
      i += same_bits;
    } else {
      // Otherwise the next real bit (or a padding 1) completes the word and all word_bits input
      // bits are used.
      words.push_back(head << 1 | (i + same_bits < n ? bits[i + same_bits] : 1));
      i += word_bits;
    }
  }
  return words;
}

std::vector<int> check_codewords(std::span<const int> data, int count, int word_bits) {
  switch (word_bits) {
    case 6: return check_in<reed_solomon::Gf64>(data, count);
    case 8: return check_in<reed_solomon::Gf256>(data, count);
    case 10: return check_in<reed_solomon::Gf1024>(data, count);
    // Any width other than 6, 8 or 10, including 12, lands in GF(4096).
    default: return check_in<reed_solomon::Gf4096>(data, count);
  }
}

BitString layer_message(std::span<const int> codewords, int word_bits, int total_bits) {
  BitString bits;
  bits.reserve(total_bits);
  // The leading zeros fill the bits that whole codewords leave over, so the codewords end exactly
  // at total_bits: 100 bits of 6-bit words start with 4 zeros.
  append_bits(bits, 0, total_bits % word_bits);
  for (int codeword : codewords) append_bits(bits, codeword, word_bits);
  return bits;
}

BitString mode_message(bool compact, int layers, int data_codewords) {
  BitString bits;
  append_bits(bits, layers - 1, compact ? COMPACT_LAYER_COUNT_BITS : FULL_LAYER_COUNT_BITS);
  append_bits(bits, data_codewords - 1, compact ? COMPACT_DATA_COUNT_BITS : FULL_DATA_COUNT_BITS);
  return with_check_nibbles(std::move(bits), compact ? COMPACT_MODE_CHECK_NIBBLES : FULL_MODE_CHECK_NIBBLES);
}

BitString rune_mode_message(int value) {
  BitString bits;
  append_bits(bits, value, RUNE_VALUE_BITS);
  bits = with_check_nibbles(std::move(bits), COMPACT_MODE_CHECK_NIBBLES);
  // Inverts bits 0, 2, 4 and so on of all 28.
  for (std::size_t i = 0; i < bits.size(); i += 2) bits[i] ^= 1;
  return bits;
}

}  // namespace aztec
