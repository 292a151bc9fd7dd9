#include "engine/matrix/aztec/aztec_codewords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/matrix/aztec/aztec_tables.h"
#include "engine/reed_solomon.h"

using namespace aztec;
namespace rs = reed_solomon;

namespace {

BitString bits_of(const std::string& text) {
  BitString bits;
  for (char c : text) bits.push_back(c == '1');
  return bits;
}

int read_bits(const BitString& bits, std::size_t from, int count) {
  int value = 0;
  for (int k = 0; k < count; ++k) value = value << 1 | bits[from + k];
  return value;
}

std::vector<int> nibbles_of(const BitString& bits) {
  std::vector<int> nibbles;
  for (std::size_t i = 0; i < bits.size(); i += 4) nibbles.push_back(read_bits(bits, i, 4));
  return nibbles;
}

TEST(AztecCodewords, BitStuffingKeepsCodewordsOffAllZerosAndAllOnes) {
  struct Case {
    const char* bits;
    int word_bits;
    std::vector<int> words;
  };
  const Case cases[] = {
      {"", 6, {}},
      {"101010", 6, {0b101010}},
      {"000000", 6, {0b000001, 0b011111}},  // five zeros take a 1; the last 0 is padded with ones
      {"111111", 6, {0b111110, 0b111110}},  // five ones take a 0; the padded last would be all ones
      {"1111", 6, {0b111110}},              // padding that makes all ones ends in 0
      {"0000", 6, {0b000011}},              // padding alone makes the word safe
      {"00000001", 8, {0b00000001, 0b11111110}},
      {"1111111111111111111111", 12, {0b111111111110, 0b111111111110}},
      {"0101010101", 10, {0b0101010101}},
  };
  for (const Case& c : cases) EXPECT_EQ(stuff_bits(bits_of(c.bits), c.word_bits), c.words) << c.bits;
}

// The check codewords make the message a codeword of the field the
// codeword size names (first root 1).
TEST(AztecCodewords, CheckCodewordsUseTheFieldOfTheCodewordSize) {
  const std::vector<int> data = {1, 2, 3, 60, 61, 62, 63};
  auto vanishes = [&]<class Field>(Field, int word_bits) {
    std::vector<int> whole = data;
    const std::vector<int> check = check_codewords(data, 6, word_bits);
    whole.insert(whole.end(), check.begin(), check.end());
    return rs::syndromes_vanish<Field, int>(whole, 6, 1);
  };
  EXPECT_TRUE(vanishes(rs::Gf64{}, 6));
  EXPECT_TRUE(vanishes(rs::Gf256{}, 8));
  EXPECT_FALSE(vanishes(rs::Gf256Qr{}, 8));
  EXPECT_TRUE(vanishes(rs::Gf1024{}, 10));
  EXPECT_TRUE(vanishes(rs::Gf4096{}, 12));
}

TEST(AztecCodewords, LayerMessageStartsWithTheBitsCodewordsLeaveOver) {
  // A compact 1-layer symbol: 104 bits, 17 six-bit codewords, 2 bits over.
  const std::vector<int> codewords(17, 0b111111);
  const BitString bits = layer_message(codewords, 6, layer_bits(true, 1));
  ASSERT_EQ(bits.size(), 104u);
  EXPECT_EQ(bits[0] | bits[1], 0);
  EXPECT_EQ(read_bits(bits, 2, 6), 0b111111);
}

TEST(AztecCodewords, ModeMessagesCarryTheSizeUnderTheirCheckNibbles) {
  for (bool compact : {true, false})
    for (int layers = 1; layers <= (compact ? MAX_COMPACT_LAYERS : MAX_FULL_LAYERS); ++layers)
      for (int data : {1, 37, max_data_codewords(compact)}) {
        const BitString bits = mode_message(compact, layers, data);
        const int layer_bits = compact ? 2 : 5;
        const int count_bits = compact ? 6 : 11;
        ASSERT_EQ(bits.size(), compact ? 28u : 40u);
        EXPECT_EQ(read_bits(bits, 0, layer_bits), layers - 1);
        EXPECT_EQ(read_bits(bits, layer_bits, count_bits), data - 1);
        EXPECT_TRUE((rs::syndromes_vanish<rs::Gf16, int>(nibbles_of(bits), compact ? 5 : 6, 1)))
            << compact << ' ' << layers << ' ' << data;
      }
}

// No reader here reads runes: every value's message, its alternate bits
// inverted back, holds the value and passes its Reed-Solomon check.
TEST(AztecCodewords, RuneModeMessagesPassTheirCheck) {
  for (int value = 0; value <= 255; ++value) {
    BitString bits = rune_mode_message(value);
    ASSERT_EQ(bits.size(), 28u);
    for (std::size_t i = 0; i < bits.size(); i += 2) bits[i] ^= 1;
    EXPECT_EQ(read_bits(bits, 0, 8), value);
    EXPECT_TRUE((rs::syndromes_vanish<rs::Gf16, int>(nibbles_of(bits), 5, 1))) << value;
  }
  // Value 0: the data nibbles and check nibbles all 0, so only the inversion shows.
  EXPECT_EQ(rune_mode_message(0), bits_of("1010101010101010101010101010"));
}

}  // namespace
