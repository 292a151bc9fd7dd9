// The minimal encodation against an exhaustive search over mode sequences,
// and its codewords read back by a codeword reader that follows what
// readers do at the end of C40, Text, X12 and EDIFACT data.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/matrix/datamatrix/dm_codewords.h"
#include "engine/matrix/datamatrix/dm_data_codewords.h"
#include "engine/matrix/datamatrix/dm_encodation.h"

namespace {

using namespace datamatrix;

// --- The exhaustive search: every sequence of runs, each run a mode and
// the characters it takes, its codewords counted on their own.

constexpr Mode ALL_MODES[] = {Mode::ASCII, Mode::C40, Mode::TEXT, Mode::X12, Mode::EDIFACT, Mode::BASE256};
constexpr int INVALID = 1 << 20;

bool mode_takes(Mode mode, int unit) {
  switch (mode) {
    case Mode::X12:
      return x12_values[unit] >= 0;
    case Mode::EDIFACT:
      return unit >= 32 && unit <= 94;
    case Mode::BASE256:
      return unit != FNC1_UNIT;
    default:
      return true;
  }
}

int ascii_cost(const std::vector<int>& units, int first, int end) {
  int cost = 0;
  for (int k = first; k < end; ++k) {
    if (k + 1 < end && is_digit(units[k]) && is_digit(units[k + 1]))
      ++k;
    else if (units[k] >= 128 && units[k] != FNC1_UNIT)
      ++cost;
    ++cost;
  }
  return cost;
}

// A run: its mode, and what its end depends on: the values left over in
// the last C40, Text or X12 triple or EDIFACT group, the Base 256 length.
struct RunEnd {
  Mode mode = Mode::ASCII;
  int rest = 0;
  int length = 0;
};

// The run's codewords from its latch up to its last whole triple, group or
// byte, INVALID when it cannot be left or ended.
int run_cost(const std::vector<int>& units, Mode mode, int first, int end, RunEnd& run_end) {
  run_end = {mode, 0, end - first};
  if (mode == Mode::ASCII) return ascii_cost(units, first, end);
  if (mode == Mode::EDIFACT) {
    run_end.rest = (end - first) % 4;
    return 1 + 3 * ((end - first) / 4);
  }
  if (mode == Mode::BASE256) return 1 + (end - first < 250 ? 1 : 2) + end - first;
  int values = 0;
  for (int k = first; k < end; ++k)
    values += mode == Mode::X12 ? 1 : (mode == Mode::C40 ? c40_values : text_values)[units[k]].count;
  run_end.rest = values % 3;
  if (run_end.rest == 1 || (mode == Mode::X12 && run_end.rest == 2)) return INVALID;
  return 1 + 2 * (values / 3) + (run_end.rest == 2 ? 2 : 0);  // two values padded to a triple
}

// What follows a run: nothing (data_end), a last ASCII run of
// ascii_codewords (else -1), or another run.
int closing_cost(const RunEnd& run, bool data_end, int ascii_codewords) {
  switch (run.mode) {
    case Mode::ASCII:
      return 0;
    case Mode::C40:
    case Mode::TEXT:
    case Mode::X12:
      if (data_end) return 0;
      return run.rest == 0 && ascii_codewords >= 0 && ascii_codewords <= 1 ? 0 : 1;
    case Mode::EDIFACT:
      if (data_end) return run.rest == 0 ? 0 : 3;  // the group, its unlatch, and a codeword after it
      if (run.rest == 0) return ascii_codewords >= 0 && ascii_codewords <= 2 ? 0 : 1;
      return (6 * (run.rest + 1) + 7) / 8;
    case Mode::BASE256:
      return data_end && run.length >= 250 ? -1 : 0;
  }
  return INVALID;
}

class ExhaustiveSearch {
 public:
  explicit ExhaustiveSearch(const std::vector<int>& units)
      : units_(units), n_(static_cast<int>(units.size())), twelfths_after_(units.size() + 1, 0) {
    for (int k = n_ - 1; k >= 0; --k) twelfths_after_[k] = twelfths_after_[k + 1] + least_twelfths(units[k]);
  }

  int fewest_codewords() {
    best_ = ascii_cost(units_, 0, n_);
    search(0, std::nullopt, 0);
    return best_;
  }

 private:
  void search(int first, std::optional<RunEnd> previous, int cost) {
    if (first == n_) {
      best_ = std::min(best_, cost + (previous ? closing_cost(*previous, true, -1) : 0));
      return;
    }
    for (Mode mode : ALL_MODES) {
      if (previous && previous->mode == mode) continue;
      for (int end = first + 1; end <= n_ && mode_takes(mode, units_[end - 1]); ++end) {
        RunEnd run;
        const int content = run_cost(units_, mode, first, end, run);
        if (content >= INVALID) continue;
        const int last_ascii = mode == Mode::ASCII && end == n_ ? content : -1;
        const int total = cost + (previous ? closing_cost(*previous, false, last_ascii) : 0) + content;
        // Only a Base 256 ending saves a codeword.
        if (total + (twelfths_after_[end] + 11) / 12 - 1 < best_) search(end, run, total);
      }
    }
  }

  // The least a character costs in any mode, in twelfths of a codeword: a
  // digit half a codeword (paired), a C40, Text or X12 value two thirds, an
  // EDIFACT character three quarters, a byte one.
  static int least_twelfths(int unit) {
    if (is_digit(unit)) return 6;
    const int values = std::min(c40_values[unit].count, text_values[unit].count);
    int least = std::min(12, 8 * values);
    if (mode_takes(Mode::EDIFACT, unit)) least = std::min(least, 9);
    return least;
  }

  const std::vector<int>& units_;
  int n_;
  std::vector<int> twelfths_after_;  // the least the characters from each position on cost
  int best_ = 0;
};

// --- A codeword reader: what readers take from the data codewords.

constexpr std::string_view SHIFT_2_READ = "!\"#$%&'()*+,-./:;<=>?@[\\]^_";

class CodewordReader {
 public:
  explicit CodewordReader(const std::vector<int>& codewords) : cw_(codewords) {}

  std::optional<std::vector<int>> read() {
    while (at_ < cw_.size()) {
      if (!read_ascii(cw_[at_++])) return std::nullopt;
      if (ended_) break;
    }
    return out_;
  }

 private:
  // One ASCII codeword, and what it latches to; false for one no reader takes.
  bool read_ascii(int c) {
    if (c >= 1 && c <= 128) {
      put(c - 1);
    } else if (c == PAD || (c == UNLATCH && at_ == cw_.size())) {  // readers allow a last unlatch
      ended_ = true;
    } else if (c >= DIGIT_PAIR_BASE && c < DIGIT_PAIR_BASE + 100) {
      put('0' + (c - DIGIT_PAIR_BASE) / 10);
      put('0' + (c - DIGIT_PAIR_BASE) % 10);
    } else if (c == FNC1) {
      put(FNC1_UNIT);
    } else if (c == UPPER_SHIFT) {
      upper_ = true;
    } else if (c == LATCH_C40 || c == LATCH_TEXT || c == LATCH_X12) {
      return read_triplets(c);
    } else if (c == LATCH_EDIFACT) {
      read_edifact();
    } else if (c == LATCH_BASE256) {
      return read_base256();
    } else {
      return false;
    }
    return true;
  }

  void put(int unit) {
    out_.push_back(upper_ && unit != FNC1_UNIT ? unit + 128 : unit);
    upper_ = false;
  }
  std::size_t left() const { return cw_.size() - at_; }

  bool read_triplets(int latch) {
    int shift = 0;
    while (left() >= 2) {
      if (cw_[at_] == UNLATCH) {
        ++at_;
        return true;
      }
      const int packed = cw_[at_] * 256 + cw_[at_ + 1] - 1;
      at_ += 2;
      for (int value : {packed / 1600, packed / 40 % 40, packed % 40}) {
        if (latch == LATCH_X12)
          put(X12_SET[value]);
        else
          shift = read_triplet_value(latch == LATCH_C40 ? C40_BASIC_SET : TEXT_BASIC_SET,
                                     latch == LATCH_C40 ? C40_SHIFT_3_SET : TEXT_SHIFT_3_SET, shift, value);
        if (shift < 0) return false;
      }
    }
    return true;  // one codeword or none left: ASCII
  }

  int read_triplet_value(std::string_view basic, std::string_view shift_3, int shift, int value) {
    if (shift == 0 && value < 3) return value + 1;
    if (shift == 0)
      put(static_cast<unsigned char>(basic[value - 3]));
    else if (shift == 1)
      put(value);
    else if (shift == 2 && value < 27)
      put(static_cast<unsigned char>(SHIFT_2_READ[value]));
    else if (shift == 2 && value == 27)
      put(FNC1_UNIT);
    else if (shift == 2 && value == 30)
      upper_ = true;
    else if (shift == 3)
      put(static_cast<unsigned char>(shift_3[value]));
    else
      return -1;
    return 0;
  }

  void read_edifact() {
    while (left() > 2) {
      const int bits = cw_[at_] << 16 | cw_[at_ + 1] << 8 | cw_[at_ + 2];
      for (int k = 0; k < 4; ++k) {
        const int value = bits >> (18 - 6 * k) & 0x3F;
        if (value == EDIFACT_UNLATCH) {
          at_ += (6 * (k + 1) + 7) / 8;
          return;
        }
        put(value < 32 ? value + 64 : value);
      }
      at_ += 3;
    }
  }

  int derandomised() {
    const int position = static_cast<int>(at_) + 1;
    const int value = cw_[at_++] - (149 * position % 255 + 1);
    return value >= 0 ? value : value + 256;
  }

  bool read_base256() {
    if (left() == 0) return false;
    int length = derandomised();
    if (length == 0)
      length = static_cast<int>(left());
    else if (length >= 250)
      length = (length - 249) * 250 + (left() > 0 ? derandomised() : 0);
    if (length > static_cast<int>(left())) return false;
    for (int k = 0; k < length; ++k) put(derandomised());
    return true;
  }

  const std::vector<int>& cw_;
  std::size_t at_ = 0;
  std::vector<int> out_;
  bool upper_ = false;
  bool ended_ = false;
};

// The plan's codewords for a symbol of capacity data codewords, padded.
std::vector<int> written(const std::vector<int>& units, const EncodationPlan& plan, int capacity) {
  std::vector<int> codewords;
  write_data_codewords(units, plan, capacity, codewords);
  if (static_cast<int>(codewords.size()) > capacity) return {};
  add_pads(codewords, capacity);
  return codewords;
}

// Digits, upper and lower case, a space, an EDIFACT character outside X12,
// and a byte above 127.
constexpr int MIXED_ALPHABET[] = {'1', 'A', 'a', ' ', '@', 0xE9};
constexpr int ALPHABET_SIZE = 6;

// The plan's codeword count equals the search's, and its codewords, padded
// to that count and a little more, read back to the units.
void expect_minimal_and_readable(const std::vector<int>& units) {
  const EncodationPlan plan = plan_encodation(units);
  ASSERT_EQ(plan.codewords, ExhaustiveSearch(units).fewest_codewords()) << testing::PrintToString(units);
  for (int capacity = plan.codewords; capacity <= plan.codewords + 3; ++capacity)
    ASSERT_EQ(CodewordReader(written(units, plan, capacity)).read(), units)
        << testing::PrintToString(units) << " in " << capacity << " codewords";
}

// Every string over the alphabet of 1 to longest characters after prefix.
int expect_minimal_after(const std::string& prefix, int longest) {
  int strings = 0;
  for (int length = 1; length <= longest; ++length) {
    std::vector<int> digits(length, 0);
    for (int k = 0; k < length;) {
      std::vector<int> units;
      for (char c : prefix) units.push_back(static_cast<unsigned char>(c));
      for (int digit : digits) units.push_back(MIXED_ALPHABET[digit]);
      expect_minimal_and_readable(units);
      if (testing::Test::HasFatalFailure()) return strings;
      ++strings;
      for (k = 0; k < length && ++digits[k] == ALPHABET_SIZE; ++k) digits[k] = 0;
    }
  }
  return strings;
}

TEST(DataMatrixEncodation, MinimalOnEveryShortStringOverAMixedAlphabet) {
  EXPECT_EQ(expect_minimal_after("", 6), 6 + 36 + 216 + 1296 + 7776 + 46656);
}

// After a prefix that puts a mode in force, the endings of that mode.
TEST(DataMatrixEncodation, MinimalAfterEachModesPrefix) {
  const char* prefixes[] = {
      "@@@@@@@@",          // EDIFACT
      "ABCDEFG",           // C40
      "abcdefg",           // Text
      "*>*>*>*",           // X12
      "\xE9\xE9\xE9\xE9",  // Base 256
      "1234567",           // digit pairs
  };
  for (const char* prefix : prefixes) {
    SCOPED_TRACE(prefix);
    EXPECT_EQ(expect_minimal_after(prefix, 4), 6 + 36 + 216 + 1296);
  }
}

}  // namespace
