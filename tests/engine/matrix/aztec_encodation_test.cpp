/*
 * Checks the Aztec high-level encodation from two sides. The bit count of encode_tokens must equal
 * the minimum that an independent search over the mode tables finds. Its bits must also read back
 * to the same tokens through a small reader built from the standard's codes. Both helpers share
 * only the tables of aztec_tables.h with the encoder, so a poor mode choice shows up as a count
 * above the minimum, and a wrong code shows up as a failed read. The inputs are every short string
 * over a mixed alphabet, random long runs of text and bytes, binary runs near the length limits,
 * and ECI and FNC1 escapes.
 */
#include "engine/matrix/aztec/aztec_encodation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/matrix/aztec/aztec_tables.h"

using namespace aztec;

namespace {

// Cost of a state not yet reached. It is high enough to lose every comparison, and adding a latch
// or a run to it stays within int.
constexpr int FAR = 1 << 28;

// Reads bits back into tokens as a reader does, with the codes of
// ISO/IEC 24778 written out here; nullopt when the bits are not a whole
// sequence of codes.
std::optional<std::vector<int>> read_tokens(const BitString& bits) {
  // Bit cursor into bits; take reads count bits from it, most significant first. Each branch
  // checks left() before reading, so the cursor never passes the end.
  std::size_t at = 0;
  auto take = [&](int count) {
    int value = 0;
    for (int k = 0; k < count; ++k) value = value << 1 | bits[at++];
    return value;
  };
  auto left = [&] { return static_cast<int>(bits.size() - at); };
  std::vector<int> tokens;
  // Reading starts latched in UPPER, as encoding does. shifted holds a mode for the next code
  // only, and is -1 for none.
  int latched = UPPER;
  int shifted = -1;
  while (at < bits.size()) {
    const int mode = shifted >= 0 ? shifted : latched;
    shifted = -1;
    // A final code cut short means the bits are not a whole sequence of codes.
    if (left() < mode_bits[mode]) return std::nullopt;
    const int code = take(mode_bits[mode]);
    const bool letters = mode == UPPER || mode == LOWER;
    // Code 0 is P/S in every mode but PUNCT, so the next code is read in PUNCT.
    if (code == 0 && mode != PUNCT) {
      shifted = PUNCT;
    } else if (code == 31 && (letters || mode == MIXED)) {
      // Code 31 in UPPER, LOWER or MIXED is B/S: a 5-bit length, or 0 followed by 11 bits holding
      // the length less 31 (40 bytes give 00000, then 9). After the bytes, reading goes on in the
      // latched mode.
      if (left() < 5) return std::nullopt;
      int length = take(5);
      if (length == 0) {
        if (left() < 11) return std::nullopt;
        length = take(11) + 31;
      }
      if (left() < 8 * length) return std::nullopt;
      for (int k = 0; k < length; ++k) tokens.push_back(take(8));
    } else if (mode == PUNCT && code == 0) {
      if (left() < 3) return std::nullopt;
      const int digits = take(3);
      if (digits == 7 || left() < 4 * digits) return std::nullopt;
      int designator = 0;
      for (int k = 0; k < digits; ++k) designator = designator * 10 + take(4) - 2;
      tokens.push_back(digits == 0 ? FNC1_TOKEN : ECI_TOKEN + designator);
    } else if (mode == PUNCT && code >= 2 && code <= 5) {
      const char* pairs[] = {"\r\n", ". ", ", ", ": "};
      tokens.push_back(pairs[code - 2][0]);
      tokens.push_back(pairs[code - 2][1]);
    } else if ((letters && code >= 28) || (mode == MIXED && code >= 28) || (mode == PUNCT && code == 31) ||
               (mode == DIGIT && code >= 14)) {
      // Targets of latches and shifts. The letter and MIXED rows are indexed by code less 28, the
      // PUNCT row is used only at code 31, and the DIGIT row is indexed by code less 14, so its
      // codes 14 and 15 both name UPPER.
      constexpr int next[MODE_COUNT][4] = {
          {LOWER, MIXED, DIGIT}, {UPPER, MIXED, DIGIT}, {LOWER, UPPER, PUNCT}, {0, 0, 0, UPPER}, {UPPER, UPPER}};
      const int target = next[mode][mode == DIGIT ? code - 14 : code - 28];
      // LOWER 28 and DIGIT 15 are U/S, which reads UPPER for one code only; every other code here
      // latches.
      if (mode == LOWER && code == 28)
        shifted = UPPER;
      else if (mode == DIGIT && code == 15)
        shifted = UPPER;
      else
        latched = target;
    } else {
      // Every other code stands for one character of the mode's set; a '\0' entry marks a code
      // with no character.
      const char c = mode_sets[mode][code];
      if (c == '\0') return std::nullopt;
      // Going through unsigned char makes bytes above 127 come back as tokens 128 to 255.
      tokens.push_back(static_cast<unsigned char>(c));
    }
  }
  return tokens;
}

// Bits of one B/S run: the 5-bit shift code, then a 5-bit length up to BINARY_SHORT_MAX (or 5 zero
// bits plus 11 length bits beyond it), then 8 bits per byte. For example, 3 bytes cost 5 + 5 + 24
// = 34.
int binary_run_bits(int length) { return 5 + (length <= BINARY_SHORT_MAX ? 5 : 16) + 8 * length; }

// Bits of a FLG escape once in PUNCT: 5 for the code, 3 for the count, and 4 per designator digit.
// FNC1 costs 8 and ECI 26 costs 16; the caller adds the P/S before it.
int flg_bits(int token) {
  return token == FNC1_TOKEN ? 8 : 8 + 4 * static_cast<int>(std::to_string(token - ECI_TOKEN).size());
}

// The fewest bits by a search over every sequence of single codes: one-step
// latches taken until nothing improves, characters in their modes or after
// a shift, the two-character codes, and binary-shift runs of every length.
int fewest_bits(const std::vector<int>& tokens) {
  const int n = static_cast<int>(tokens.size());
  // best[p][m] is the fewest bits that code the first p tokens and leave the reader latched in m.
  std::vector<std::array<int, MODE_COUNT>> best(n + 1);
  for (auto& b : best) b.fill(FAR);
  best[0][UPPER] = 0;
  auto relax = [&](int position, int mode, int cost) { best[position][mode] = std::min(best[position][mode], cost); };
  for (int p = 0; p <= n; ++p) {
    // Latches are relaxed until nothing changes, because some modes are reached only through
    // another latch. Each latch costs the bit width of the mode it leaves.
    for (bool changed = true; changed;) {
      changed = false;
      for (int from = 0; from < MODE_COUNT; ++from)
        for (int to = 0; to < MODE_COUNT; ++to)
          if (latch_codes[from][to] != NO_CODE && best[p][from] + mode_bits[from] < best[p][to]) {
            best[p][to] = best[p][from] + mode_bits[from];
            changed = true;
          }
    }
    if (p == n) break;
    const int t = tokens[p];
    // Bits to code t in a mode, or 0 when that mode has no code for it; FNC1 and ECI tokens have
    // codes only in PUNCT.
    auto bits_in = [&](int mode) {
      if (!is_byte_token(t)) return mode == PUNCT ? flg_bits(t) : 0;
      return character_codes[mode][t] != NO_CODE ? mode_bits[mode] : 0;
    };
    // True when t and the next token form one of PUNCT's two-character codes.
    const bool pair = p + 1 < n && is_byte_token(t) && pair_code(t, tokens[p + 1]) != NO_CODE;
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
      const int cost = best[p][mode];
      if (bits_in(mode)) relax(p + 1, mode, cost + bits_in(mode));
      for (int target = 0; target < MODE_COUNT; ++target) {
        if (shift_codes[mode][target] == NO_CODE) continue;
        // A shift pays its code at the latched mode's width plus the character in the shifted
        // mode, and leaves the latch unchanged.
        if (bits_in(target)) relax(p + 1, mode, cost + mode_bits[mode] + bits_in(target));
        if (pair && target == PUNCT) relax(p + 2, mode, cost + mode_bits[mode] + 5);
      }
      // Latched in PUNCT, a pair costs a single 5-bit code.
      if (pair && mode == PUNCT) relax(p + 2, mode, cost + 5);
      if (!has_binary_shift(mode)) continue;
      // Tries every run length from p, up to the longest single length and stopping before any
      // FNC1 or ECI token. Longer stretches of bytes are covered by chaining runs.
      for (int length = 1; length <= BINARY_LONG_MAX && p + length <= n && is_byte_token(tokens[p + length - 1]);
           ++length)
        relax(p + length, mode, cost + binary_run_bits(length));
    }
  }
  // The latch left at the end costs nothing, so the answer is the cheapest mode at n.
  return *std::min_element(best[n].begin(), best[n].end());
}

std::string shown(const std::vector<int>& tokens) {
  std::string text;
  for (int t : tokens)
    text += (t >= 32 && t < 127) ? std::string(1, static_cast<char>(t)) : "<" + std::to_string(t) + ">";
  return text;
}

// The encoder spends the fewest bits, and its bits read back to the tokens.
void expect_fewest_and_exact(const std::vector<int>& tokens) {
  const BitString bits = encode_tokens(tokens);
  // Fatal asserts let the loops below stop at the first failure through HasFatalFailure.
  ASSERT_EQ(static_cast<int>(bits.size()), fewest_bits(tokens)) << shown(tokens);
  ASSERT_EQ(read_tokens(bits), tokens) << shown(tokens);
}

TEST(AztecEncodation, FewestBitsForEveryShortStringOverAMixedAlphabet) {
  // Upper, lower, digit, the pair characters, mixed, a byte with no mode, FNC1.
  const std::vector<int> alphabet = {'A', 'a', '1', '.', ',', ':', ' ', '\r', '\n', '@', 0xE9, FNC1_TOKEN};
  std::vector<int> tokens;
  std::vector<std::size_t> digit;
  // Every string of 1 to 5 tokens is tried: 12 + 144 + 1728 + 20736 + 248832 = 271452 strings.
  for (int length = 1; length <= 5; ++length) {
    digit.assign(length, 0);
    while (true) {
      tokens.clear();
      for (std::size_t d : digit) tokens.push_back(alphabet[d]);
      expect_fewest_and_exact(tokens);
      if (HasFatalFailure()) return;
      // digit counts like an odometer over the alphabet. A carry out of the last place means every
      // string of this length is done.
      std::size_t k = 0;
      while (k < digit.size() && ++digit[k] == alphabet.size()) digit[k++] = 0;
      if (k == digit.size()) break;
    }
  }
}

// Runs of text and bytes of random lengths reach the binary lengths where
// the cost changes: 31 bytes a run, two short runs up to 62, then the long
// length.
TEST(AztecEncodation, FewestBitsForLongMixedRuns) {
  std::mt19937 random(24778);
  const std::string text = "Aztec code 24778: a.b, c\r\nD@~";
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<int> tokens;
    // Adds runs of 1 to 70 tokens until there are at least 150. Each run is all bytes 0x80 to
    // 0xFF, or all characters drawn from text.
    while (tokens.size() < 150) {
      const int run = std::uniform_int_distribution<int>(1, 70)(random);
      const bool bytes = random() % 2 == 0;
      for (int k = 0; k < run; ++k)
        tokens.push_back(bytes ? 0x80 + static_cast<int>(random() % 128)
                               : static_cast<unsigned char>(text[random() % text.size()]));
    }
    expect_fewest_and_exact(tokens);
    if (HasFatalFailure()) return;
  }
}

TEST(AztecEncodation, BinaryRunsPastTheLongestLengthAreSplit) {
  // Lengths on each side of the short and long length limits, and past the longest single run.
  for (int length : {31, 32, 62, 63, 2078, 2079, 2200}) {
    SCOPED_TRACE(length);
    expect_fewest_and_exact(std::vector<int>(length, 0xFF));
  }
  // 2079 bytes need two runs, one with a long length and one with a short length: 5 + 16 + 5 + 5 =
  // 31 header bits, plus 8 bits a byte.
  EXPECT_EQ(encode_tokens(std::vector<int>(2079, 0xFF)).size(), 31u + 8 * 2079);
}

TEST(AztecEncodation, EciAndFnc1AreFlgEscapes) {
  // data_tokens puts the ECI token first and, with GS1 on, adds a leading FNC1 and turns each GS
  // into FNC1. With ECI -1 and GS1 off, the GS stays a byte.
  EXPECT_EQ(data_tokens("A\x1D" "B", 26, true), (std::vector<int>{ECI_TOKEN + 26, FNC1_TOKEN, 'A', FNC1_TOKEN, 'B'}));
  EXPECT_EQ(data_tokens("A\x1D", -1, false), (std::vector<int>{'A', 0x1D}));
  // Includes ECI 999999, six digits, the most a FLG count below 7 allows.
  for (const std::vector<int>& tokens : {data_tokens("abc", 0, false), data_tokens("12", 999999, true),
                                         data_tokens("x\x1D\x1Dy", 123456, true)})
    expect_fewest_and_exact(tokens);
  // P/S FLG(2) 2 6, then 'A': 5 + 5 + 3 + 8 + 5 bits.
  EXPECT_EQ(encode_tokens(data_tokens("A", 26, false)).size(), 26u);
}

}  // namespace
