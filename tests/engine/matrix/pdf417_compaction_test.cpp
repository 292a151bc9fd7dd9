/*
 * Tests PDF417 compaction. plan_compaction chooses a step kind and text submode for each byte, and
 * compact turns such a plan into codewords or returns false when it cannot follow it. Fixed cases
 * check exact codewords, and an exhaustive search over every plan that can be followed checks that
 * the planner's output is never longer than the best plan. Hand-made bad plans check refusal.
 * CompactionStart selects whether text compaction is in force at the start or a latch codeword
 * comes first, as the MicroPDF417 cases expect.
 */
#include "engine/matrix/pdf417/pdf417_compaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Plans and compacts with the same start; a failed compact is recorded by EXPECT_TRUE, but
// whatever codewords were written are still returned.
std::vector<int> compacted(const std::string& bytes, CompactionStart start = CompactionStart::text_in_force) {
  std::vector<int> out;
  EXPECT_TRUE(compact(bytes, plan_compaction(bytes, start), start, out)) << bytes;
  return out;
}

// The codewords of data whose encodation leaves no choice, worked by hand
// or in base 900 outside this code.
TEST(Pdf417Compaction, KnownCodewords) {
  // Six bytes fill one byte group: 924 and then five codewords. A seventh byte makes the run use
  // 901, with the leftover byte as a codeword of its own.
  const std::string six_ff(6, '\xFF');
  struct Case {
    const char* what;
    std::string bytes;
    CompactionStart start;
    std::vector<int> codewords;
  } cases[] = {
      {"upper, a latch to mixed, a pad", "PDF417", CompactionStart::text_in_force, {453, 178, 121, 239}},
      {"lower case latched, upper shifted", "aBc", CompactionStart::text_in_force, {27 * 30 + 0, 27 * 30 + 1, 2 * 30 + 29}},
      {"punctuation shifted from upper", "A;B", CompactionStart::text_in_force, {0 * 30 + 29, 0 * 30 + 1}},
      {"punctuation latched through mixed", ";;;;", CompactionStart::text_in_force, {28 * 30 + 25, 0, 0}},
      {"digits in a group of 15 after the latch", "000213298174000", CompactionStart::text_in_force,
       {902, 1, 624, 434, 632, 282, 200}},
      {"44 digits make one group of 15 codewords", "1234567890123456789012345678901234567890" "1234",
       CompactionStart::text_in_force,
       {902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 12, 434}},
      {"six bytes in five codewords after 924", six_ff, CompactionStart::text_in_force, {924, 429, 11, 71, 222, 855}},
      {"seven bytes: a group, then one codeword a byte after 901", six_ff + "\x80", CompactionStart::text_in_force,
       {901, 429, 11, 71, 222, 855, 128}},
      {"a lone byte in text is shifted", "AB\xE9" "CD", CompactionStart::text_in_force, {1, 913, 0xE9, 2 * 30 + 3}},
      {"MicroPDF417 latches to text first", "AB", CompactionStart::latch_first, {900, 1}},
      {"MicroPDF417 latches to numeric first", "000213298174000", CompactionStart::latch_first,
       {902, 1, 624, 434, 632, 282, 200}},
      {"MicroPDF417 latches to bytes first", "\xE9", CompactionStart::latch_first, {901, 0xE9}},
  };
  // Text codewords pack two submode values as first * 30 + second, which is how the hand-worked
  // cases are written.
  for (const Case& c : cases) EXPECT_EQ(compacted(c.bytes, c.start), c.codewords) << c.what;
}

// Numeric runs are split into groups of 44 digits; text resumes after a
// latch in the upper submode.
TEST(Pdf417Compaction, RunsAndReturns) {
  // "ab" takes two codewords, then 902 and 15 codewords for the first 44 sevens. The 45th seven is
  // written as 17, a leading 1 followed by the digit, and then 900 returns to text for "abc". That
  // makes 2 + 1 + 15 + 4 = 22 codewords.
  const std::vector<int> codewords = compacted("ab" + std::string(45, '7') + "abc");
  const std::vector<int> expected_tail = {10 + 7, TEXT_LATCH, 27 * 30 + 0, 1 * 30 + 2};  // "17" in base 900, then "abc"
  ASSERT_EQ(codewords.size(), 2 + 1 + 15 + expected_tail.size());  // "ab", 902, 44 digits, the rest
  EXPECT_EQ(codewords[2], NUMERIC_LATCH);
  EXPECT_TRUE(std::equal(expected_tail.begin(), expected_tail.end(), codewords.end() - 4));
}

// Every plan that can be followed, one step kind and submode per byte, and
// the fewest codewords any of them gives.
std::size_t fewest_by_search(const std::string& bytes, CompactionStart start) {
  // Every choice for one byte: text or a text shift into each submode, a byte shift, byte
  // compaction, or numeric.
  std::vector<CompactionStep> options;
  for (StepKind kind : {StepKind::text, StepKind::text_shift})
    for (int submode = 0; submode < TEXT_SUBMODE_COUNT; ++submode)
      options.push_back({kind, static_cast<TextSubmode>(submode)});
  for (StepKind kind : {StepKind::byte_shift, StepKind::byte, StepKind::numeric}) options.push_back({kind});

  // One step per input byte, filled in by the search.
  std::vector<CompactionStep> plan(bytes.size());
  std::size_t fewest = SIZE_MAX;
  std::vector<int> out;
  // Depth-first over every byte, trying each option that can carry that byte; each complete plan
  // is compacted, plans compact refuses are skipped, and the shortest output is kept. fewest stays
  // SIZE_MAX if no plan works.
  auto search = [&](auto&& self, std::size_t k) -> void {
    if (k == bytes.size()) {
      out.clear();
      if (compact(bytes, plan, start, out)) fewest = std::min(fewest, out.size());
      return;
    }
    for (const CompactionStep& option : options) {
      const auto c = static_cast<unsigned char>(bytes[k]);
      // Byte steps carry any byte, numeric only the ASCII digits, and a text step only a byte that
      // has a value in its submode (text_value ≥ 0).
      const bool carried = option.kind == StepKind::byte || option.kind == StepKind::byte_shift ||
                           (option.kind == StepKind::numeric ? c >= '0' && c <= '9' : text_value(option.submode, c) >= 0);
      if (!carried) continue;
      plan[k] = option;
      self(self, k + 1);
    }
  };
  search(search, 0);
  return fewest;
}

// The plan has the fewest codewords of all plans: every string of up to
// three characters of a mixed alphabet, and random longer ones.
TEST(Pdf417Compaction, PlanIsMinimalAgainstExhaustiveSearch) {
  // An upper and a lower letter, a digit, two punctuation marks, a byte above 127, space and
  // newline: 8 + 64 + 512 short inputs in all.
  const std::string alphabet = "Ab1.;\xE9 \n";
  std::vector<std::string> inputs;
  for (char a : alphabet) {
    inputs.push_back({a});
    for (char b : alphabet) {
      inputs.push_back({a, b});
      for (char c : alphabet) inputs.push_back({a, b, c});
    }
  }
  // A fixed seed gives the same random inputs each run, with lengths cycling through 4, 5 and 6.
  std::mt19937 random(417);
  for (int n = 0; n < 60; ++n) {
    std::string text(4 + n % 3, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    inputs.push_back(text);
  }
  // Hand-picked inputs: a byte group followed by a letter, digit runs next to text or bytes, and
  // alternating punctuation and letters.
  inputs.insert(inputs.end(), {"\xE9\xE9\xE9\xE9\xE9\xE9" "A", "a1234567", "1234567Ab", "\xE9\xE9" "12345", "A;b;C;"});
  for (const std::string& text : inputs) {
    for (CompactionStart start : {CompactionStart::text_in_force, CompactionStart::latch_first}) {
      const std::size_t planned = compacted(text, start).size();
      // The planner's length must equal the search's minimum for both starts; the first mismatch
      // stops the test and prints the input.
      ASSERT_EQ(planned, fewest_by_search(text, start))
          << "\"" << text << "\"" << (start == CompactionStart::latch_first ? " (latch first)" : "");
    }
  }
}

// Plans that cannot be followed are refused rather than written wrongly.
TEST(Pdf417Compaction, RefusesPlansItCannotFollow) {
  std::vector<int> out;
  const CompactionStart start = CompactionStart::text_in_force;
  // Each plan names a step that compact cannot follow for its byte, such as a lower-case letter in
  // the upper submode or a numeric step for a letter.
  EXPECT_FALSE(compact("a", std::vector<CompactionStep>{{StepKind::text, TextSubmode::upper}}, start, out));
  EXPECT_FALSE(compact("A", std::vector<CompactionStep>{{StepKind::text_shift, TextSubmode::upper}}, start, out));
  EXPECT_FALSE(compact("A", std::vector<CompactionStep>{{StepKind::numeric}}, start, out));
  EXPECT_FALSE(compact("AB", std::vector<CompactionStep>{{StepKind::text}, {StepKind::byte_shift}}, start, out));
  // A plan with fewer steps than the input has bytes is refused as well.
  EXPECT_FALSE(compact("AB", std::vector<CompactionStep>{{StepKind::text}}, start, out));
}

}  // namespace
