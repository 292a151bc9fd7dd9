#include "engine/matrix/maxicode/maxicode_encodation.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Codewords = std::vector<std::uint8_t>;

// A reader's view of the code sets, written from the code set table alone:
// a shift covers the next one, two or three characters, during which only
// characters and the lock of the set shifted to may come.
struct ReaderState {
  int set = MAXI_SET_A;
  int shifted_set = MAXI_SET_A;
  int shift_left = 0;
};

// What the value means in the state: a byte (0-255), a function, or
// nullopt when it may not come there. Moves the state on.
std::optional<int> read_value(ReaderState& state, int value) {
  const bool shifting = state.shift_left > 0;
  const int meaning = maxi_code_sets[value][shifting ? state.shifted_set : state.set];
  if (shifting) {
    --state.shift_left;
    const bool locks = meaning >= MAXI_LOCK_C && meaning - MAXI_LOCK_C + MAXI_SET_C == state.shifted_set;
    if (locks) state.set = state.shifted_set;
    if (is_maxi_function(meaning) && !locks) return std::nullopt;
    return meaning;
  }
  switch (meaning) {
    case MAXI_LATCH_A:
      state.set = MAXI_SET_A;
      break;
    case MAXI_LATCH_B:
      state.set = MAXI_SET_B;
      break;
    case MAXI_2SHIFT_A:
      state.shifted_set = MAXI_SET_A, state.shift_left = 2;
      break;
    case MAXI_3SHIFT_A:
      state.shifted_set = MAXI_SET_A, state.shift_left = 3;
      break;
    case MAXI_SHIFT_A:
    case MAXI_SHIFT_B:
    case MAXI_SHIFT_C:
    case MAXI_SHIFT_D:
    case MAXI_SHIFT_E:
      state.shifted_set = meaning - MAXI_SHIFT_A, state.shift_left = 1;
      break;
    case MAXI_LOCK_C:
    case MAXI_LOCK_D:
    case MAXI_LOCK_E:
      return std::nullopt;
    default:
      break;
  }
  return meaning;
}

// The bytes the codewords stand for, reading NS digits, ECI designators and
// pads as well; nullopt when a codeword may not come where it is.
std::optional<std::string> decode(const Codewords& codewords, int* eci = nullptr) {
  ReaderState state;
  std::string bytes;
  for (std::size_t i = 0; i < codewords.size(); ++i) {
    const std::optional<int> meaning = read_value(state, codewords[i]);
    if (!meaning) return std::nullopt;
    if (*meaning < MAXI_BYTES) {
      bytes.push_back(static_cast<char>(*meaning));
    } else if (*meaning == MAXI_NS) {
      if (i + MAXI_NS_CODEWORDS >= codewords.size()) return std::nullopt;
      long value = 0;
      for (int k = 0; k < MAXI_NS_CODEWORDS; ++k) value = value << 6 | codewords[++i];
      std::string digits = std::to_string(value);
      bytes += std::string(MAXI_NS_DIGITS - digits.size(), '0') + digits;
    } else if (*meaning == MAXI_ECI) {
      const int first = codewords.at(++i);
      const int extra = first < 32 ? 0 : first < 48 ? 1 : first < 56 ? 2 : 3;
      long value = first & (0x1F >> extra);
      for (int k = 0; k < extra; ++k) value = value << 6 | codewords.at(++i);
      if (eci) *eci = static_cast<int>(value);
    }
  }
  return bytes;
}

// The fewest codewords that read as the text, by a breadth-first search
// over every codeword value in every reader state. Leaves out NS (no text
// here holds 9 digits) and, as the encoder does, CR at value 0 of set A.
int fewest_codewords(const std::string& text) {
  using Node = std::pair<std::size_t, ReaderState>;
  auto index_of = [](const Node& node) {
    return ((node.first * MAXI_SETS + node.second.set) * MAXI_SETS + node.second.shifted_set) * 4 +
           node.second.shift_left;
  };
  std::vector<int> cost_of((text.size() + 1) * MAXI_SETS * MAXI_SETS * 4, -1);
  cost_of[index_of({0, ReaderState{}})] = 0;
  std::deque<Node> queue{{0, ReaderState{}}};
  while (!queue.empty()) {
    const auto [matched, state] = queue.front();
    queue.pop_front();
    const int cost = cost_of[index_of({matched, state})];
    if (matched == text.size() && state.shift_left == 0) return cost;
    for (int value = 0; value < MAXI_VALUES; ++value) {
      ReaderState next = state;
      const std::optional<int> meaning = read_value(next, value);
      if (!meaning || *meaning == MAXI_NS || *meaning == MAXI_ECI) continue;
      if (*meaning == '\r' && value == 0 && (state.shift_left ? state.shifted_set : state.set) == MAXI_SET_A) continue;
      std::size_t now = matched;
      if (*meaning < MAXI_BYTES) {
        if (matched == text.size() || static_cast<unsigned char>(text[matched]) != *meaning) continue;
        ++now;
      }
      int& next_cost = cost_of[index_of({now, next})];
      if (next_cost >= 0) continue;
      next_cost = cost + 1;
      queue.push_back({now, next});
    }
  }
  return -1;
}

std::vector<std::string> texts_over(const std::string& alphabet, std::size_t max_length) {
  std::vector<std::string> texts{""};
  for (std::size_t from = 0; texts.back().size() < max_length;) {
    const std::size_t to = texts.size();
    for (std::size_t t = from; t < to; ++t)
      for (char c : alphabet) texts.push_back(texts[t] + c);
    from = to;
  }
  return texts;
}

// Every text of up to 4 characters from one each of sets A to E, those in
// several sets, and CR; and of up to 6 from sets A, B and C, where the
// shifts of two and three characters pay.
TEST(MaxiCodeEncodation, FewestCodewordsAsAnExhaustiveSearchFinds) {
  std::vector<std::string> texts = texts_over("A0a \xC0\xE0\x01\r", 4);
  const std::vector<std::string> longer = texts_over("Aa\xC0", 6);
  texts.insert(texts.end(), longer.begin(), longer.end());
  for (const std::string& text : texts) {
    const MaxiMessage message = maxi_encodation(text, -1);
    ASSERT_EQ(static_cast<int>(message.codewords.size()), fewest_codewords(text)) << testing::PrintToString(text);
    ASSERT_EQ(decode(message.codewords), text) << testing::PrintToString(text);
  }
}

TEST(MaxiCodeEncodation, Codewords) {
  struct Case {
    const char* what;
    std::string text;
    int eci;
    Codewords codewords;
  } cases[] = {
      {"set A", "AZ 09", -1, {1, 26, 32, 48, 57}},
      {"one lower-case letter is shifted", "AbC", -1, {1, 59, 2, 3}},
      {"lower case latches", "abc", -1, {63, 1, 2, 3}},
      {"two upper-case letters in set B", "abCDef", -1, {63, 1, 2, 56, 3, 4, 5, 6}},
      {"three upper-case letters in set B", "abCDEf", -1, {63, 1, 2, 57, 3, 4, 5, 6}},
      {"sets C and D are shifted to", "A\xC0\xE0", -1, {1, 60, 0, 61, 0}},
      {"set C locks for a run", "\xC0\xC1\xC2\xC3", -1, {60, 60, 0, 1, 2, 3}},
      {"set E locks for controls and LF", "\x01\x02\n", -1, {62, 62, 1, 2, 10}},
      {"CR goes through set E", "A\rB", -1, {1, 62, 13, 2}},
      {"nine digits after NS", "123456789", -1, {31, 7, 22, 60, 52, 21}},
      {"NS keeps leading zeros", "x000000042", -1, {59, 24, 31, 0, 0, 0, 0, 42}},
      {"eight digits stay in set A", "12345678", -1, {49, 50, 51, 52, 53, 54, 55, 56}},
      {"ECI below 32 in one codeword", "A", 3, {27, 3, 1}},
      {"ECI below 1024 in two", "", 1000, {27, 0b101111, 0b101000}},
      {"ECI below 32768 in three", "", 32767, {27, 0b110111, 63, 63}},
      {"ECI up to 999999 in four", "", 999999, {27, 0b111011, 52, 8, 63}},
  };
  for (const Case& c : cases) {
    const MaxiMessage message = maxi_encodation(c.text, c.eci);
    EXPECT_EQ(message.codewords, c.codewords) << c.what;
    int eci = -1;
    EXPECT_EQ(decode(message.codewords, &eci), c.text) << c.what;
    EXPECT_EQ(eci, c.eci) << c.what;
  }
}

// Random texts of every byte, with runs of digits, read back whole.
TEST(MaxiCodeEncodation, RandomTextsReadBack) {
  std::mt19937 random(1623);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    while (static_cast<int>(text.size()) < length) {
      if (random() % 4 == 0)
        text += std::to_string(random() % 1000000000) + std::to_string(random() % 1000);
      else
        text.push_back(static_cast<char>(random() % 8 == 0 ? random() % 256 : ' ' + random() % 95));
    }
    ASSERT_EQ(decode(maxi_encodation(text, -1).codewords), text) << testing::PrintToString(text);
  }
}

TEST(MaxiCodeEncodation, PadsInTheSetInForce) {
  struct Case {
    const char* what;
    std::string text;
    Codewords padded;
  } cases[] = {
      {"set A pads with 33", "A", {1, 33, 33, 33}},
      {"set B pads with 33", "ab", {63, 1, 2, 33}},
      {"set C has no pad: latch to A first", "\xC0\xC1\xC2", {60, 60, 0, 1, 2, 58, 33, 33}},
      {"set E pads with 28", "\x01\x02\x03", {62, 62, 1, 2, 3, 28, 28}},
      {"a full message gets no latch", "\xC0\xC1\xC2", {60, 60, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    const MaxiMessage message = maxi_encodation(c.text, -1);
    const Codewords padded = maxi_padded(message, static_cast<int>(c.padded.size()));
    EXPECT_EQ(padded, c.padded) << c.what;
    EXPECT_EQ(decode(padded), c.text) << c.what;
  }
}

}  // namespace
