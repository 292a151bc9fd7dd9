// GS1-128: the symbol values of element strings, the fewest symbols proven
// by a search of every plan, the 48-character limit, outside readers
// reading the symbols back, and widths against bwip-js.
#include "engine/linear/gs1_128.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gs1/gs1_checks.h"
#include "engine/linear/code128.h"
#include "tests/engine/matrix/grid_reader.h"

namespace {

// The group separator byte that the encoded element string holds after a field; the plan search
// below gives it an FNC1 position of its own.
constexpr char GS = '\x1D';

// Parses bracket text and counts a test failure when parse_gs1 returns a message, yet still
// returns the record so the caller's own checks run and report as well.
Gs1ElementString parsed(const std::string& text) {
  Gs1ElementString element_string;
  EXPECT_EQ(parse_gs1(text, element_string), "") << text;
  return element_string;
}

// The values come back as the first count entries of the fixed array; a message from the encoder
// counts a test failure but does not stop the test.
std::vector<int> values_of(const Gs1ElementString& element_string) {
  Code128Values values;
  EXPECT_EQ(gs1_128_symbol_values(element_string, values), "");
  return {values.value, values.value + values.count};
}

// The modules of the symbol values and the stop.
std::string modules_of(const std::vector<int>& values) {
  // Each pattern is a string of element widths, bar first, and the lambda restarts at a bar for
  // every pattern, so "2122" adds 1101100; the stop's pattern follows the last value.
  std::string modules;
  auto append = [&](const char* pattern) {
    char module = '1';
    for (; *pattern; ++pattern, module = module == '1' ? '0' : '1') modules.append(*pattern - '0', module);
  };
  for (int value : values) append(code128_patterns[value]);
  append(code128_patterns[CODE128_STOP]);
  return modules;
}

// The expected values are Code 128's: 105 and 104 start sets C and B, 102 is FNC1, 100 and 99
// latch to sets B and C, and the last value is the mod-103 check. In the second case, 105 plus
// each value times its position 1 to 16 gives 5243, and 5243 mod 103 is 93.
TEST(Gs1128Values, StartWithFnc1AndSeparateFieldsWithIt) {
  struct Case {
    const char* what;
    const char* text;
    std::vector<int> values;
  } cases[] = {
      {"set C for the digits, B for the batch",
       "(01)09501101530003(17)260101(10)AB-123",
       {105, 102, 1, 9, 50, 11, 1, 53, 0, 3, 17, 26, 1, 1, 10, 100, 33, 34, 13, 17, 18, 19, 82}},
      {"FNC1 inside set C needs no latch",
       "(01)09501101530003(10)1234(21)5678",
       {105, 102, 1, 9, 50, 11, 1, 53, 0, 3, 10, 12, 34, 102, 21, 56, 78, 93}},
      {"an odd run of digits leaves its first digit to set B",
       "(01)09501101530003(10)123(21)45",
       {104, 102, 16, 99, 10, 95, 1, 10, 15, 30, 0, 31, 1, 23, 102, 21, 45, 99}},
      {"lower case in set B, back to set C for the date",
       "(01)09501101530003(21)abc123456(17)260101",
       {105, 102, 1, 9, 50, 11, 1, 53, 0, 3, 21, 100, 65, 66, 67, 99, 12, 34, 56, 102, 17, 26, 1, 1, 98}},
  };
  // In the third case the encoded text holds 21 digits before its GS, so the first, '0', goes
  // after start B as set B's 16, and the other 20 follow the latch 99 as ten pairs.
  for (const Case& c : cases) EXPECT_EQ(values_of(parsed(c.text)), c.values) << c.what;
}

// At exactly 48 counted characters the encoder accepts; adding (20)01 makes 52 and is refused, and
// a record with no elements is refused too.
TEST(Gs1128Values, RefusesMoreThan48CharactersOfElementString) {
  // 16 + 2 + 20 + 2 + 8 = 48 characters; the separators do not count.
  std::string at_limit = "(01)09501101530003(10)ABCDEFGHIJKLMNOPQRST(30)12345678";
  Code128Values values;
  EXPECT_EQ(gs1_128_symbol_values(parsed(at_limit), values), "");
  EXPECT_EQ(gs1_128_symbol_values(parsed(at_limit + "(20)01"), values),
            "error: a GS1-128 symbol holds at most 48 characters of element string (AIs and data, GS1's limit); "
            "52 given");
  EXPECT_EQ(gs1_128_symbol_values(Gs1ElementString{}, values),
            "error: a GS1-128 symbol needs an element string of at least one AI");
}

// Every plan of the text: each position takes a mode of its own (an FNC1
// for GS, a set C pair for two digits), and the emitted values are counted.
void fewest_by_search(const std::string& text, Code128Positions& positions, int index, int& fewest) {
  // At the end of the text the complete plan goes to code128_planned_values, and only its count of
  // values is kept, the smallest over every leaf.
  if (index == static_cast<int>(text.size())) {
    Code128Values values;
    code128_planned_values(text.c_str(), positions, true, values);
    fewest = std::min(fewest, values.count);
    return;
  }
  // One positions record serves every branch; each index is rewritten before the recursion passes
  // it, so choices left by an earlier branch never reach a completed plan.
  positions.extended[index] = Extended::none;
  // A GS has exactly one choice, FNC1; no other mode is tried for it.
  if (text[index] == GS) {
    positions.set[index] = CodeMode::fnc1;
    fewest_by_search(text, positions, index + 1, fewest);
    return;
  }
  // Two digits in a row may also be taken as one set C pair: both positions are marked set C and
  // the search resumes after the second.
  bool pair = std::isdigit(static_cast<unsigned char>(text[index])) && index + 1 < static_cast<int>(text.size()) &&
              std::isdigit(static_cast<unsigned char>(text[index + 1]));
  if (pair) {
    positions.set[index] = positions.set[index + 1] = CodeMode::set_c;
    positions.extended[index + 1] = Extended::none;
    fewest_by_search(text, positions, index + 2, fewest);
  }
  // Every character, digit or not, is also tried alone in sets A and B and as a shift to either,
  // so a pair is an option and never forced.
  for (CodeMode mode : {CodeMode::set_a, CodeMode::set_b, CodeMode::shift_a, CodeMode::shift_b}) {
    positions.set[index] = mode;
    fewest_by_search(text, positions, index + 1, fewest);
  }
}

TEST(Gs1128Values, TakeTheFewestSymbolsOfAnyPlan) {
  // The fixed seed keeps the 150 texts the same on every run; each is 1 to 6 characters drawn from
  // the digits 1 to 4, A, a, '-' and GS, with '0' written over the first.
  std::mt19937 random(128);
  const std::string alphabet = std::string("1234Aa-") + GS;
  for (int trial = 0; trial < 150; ++trial) {
    std::string text(1 + random() % 6, '1');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    text.front() = '0';
    Code128Positions positions;
    positions.length = static_cast<int>(text.size());
    // The minimum starts at the value array's capacity and only falls as leaves are counted.
    int fewest = Code128Values::CAPACITY;
    fewest_by_search(text, positions, 0, fewest);
    EXPECT_EQ(static_cast<int>(values_of(Gs1ElementString{text, "", {}}).size()), fewest) << text;
  }
}

// The pictures' folder, removed when the program ends.
struct Scratch {
  // The process id in the name keeps runs that overlap from sharing one folder.
  std::string folder = std::filesystem::temp_directory_path() / ("tresslin-gs1-128-" + std::to_string(getpid()));
  Scratch() { std::filesystem::create_directories(folder); }
  ~Scratch() {
    // The error_code overload reports a failed removal instead of throwing it out of the
    // destructor at program exit.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};
// A namespace-scope object, so the folder exists before any test runs and is removed as the
// program ends.
const Scratch scratch;

// Each symbol is one row of modules 40 high, written at scale 2 with a quiet zone of 10. ZXing
// must report the GS1-128 identifier ]C1, and both readers must return the encoded bytes with
// their GS separators.
TEST(Gs1128Decode, ReadersReadTheElementStringWithItsSeparators) {
  const char* texts[] = {
      "(01)09501101530003(17)260101(10)AB-123",
      "(00)106141412345678908",
      "(01)09501101530003(3103)001750(10)A1(400)12345678",
      "(01)09501101530003(21)abc123456(17)260101",
      "(01)09501101530003(10)123(21)45",
      "(402)09501101530000014(8005)123456(90)x%&'*+,./:;<=>?_",
  };
  int n = 0;
  for (const char* text : texts) {
    Gs1ElementString element_string = parsed(text);
    ModuleGrid grid;
    grid.add_row(modules_of(values_of(element_string)), 40);
    // The counter gives each text its own picture file.
    std::string path = scratch.folder + "/" + std::to_string(n++) + ".pgm";
    write_grid_pgm(grid, 2, 10, path);
    ZxingRead read = zxing_read(path, "-format Code128");
    EXPECT_EQ(read.identifier, "]C1") << text << "\n" << read.text;
    EXPECT_EQ(read.bytes, element_string.encoded) << text;
    EXPECT_EQ(zbar_read(path, "code128"), element_string.encoded) << text;
  }
}

// Element strings of common AIs with data of digits, capitals or any
// character of set 82 but parentheses.
std::vector<std::string> sample_element_strings(int count) {
  // The seed, the pools and the order of every draw fix the samples whose bwip-js widths were
  // recorded; changing any of them breaks NeverWiderThanBwipJs until the widths are recorded
  // again.
  std::mt19937 random(16);
  const std::string pools[] = {"0123456789", "0123456789ABCDEF", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-",
                               "!\"%&'*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"};
  auto text = [&](int length, const std::string& pool) {
    std::string data;
    for (int i = 0; i < length; ++i) data += pool[random() % pool.size()];
    return data;
  };
  // Each call picks its pool afresh, so one sample can mix digit-only fields with set 82 fields.
  auto any = [&](int length) { return text(length, pools[random() % 4]); };
  std::vector<std::string> samples;
  while (static_cast<int>(samples.size()) < count) {
    std::string gtin = text(13, pools[0]);
    // Thirteen random digits and their check digit make a GTIN that passes its check, so every
    // sample starts with the 16 counted characters of an (01) field, the AI that (10) and (21)
    // require.
    std::string sample = "(01)" + gtin + std::to_string(gs1_check_digit(gtin));
    int characters = 16;
    // random() % 4 allows 0 to 3 attempts, and a dropped attempt still uses one up, so a sample
    // has at most three fields after (01).
    for (int field = random() % 4; field > 0; --field) {
      // All seven candidates are built, each drawing from the generator, before one is chosen, so
      // the unchosen ones' draws are part of the fixed sequence. The (17) date is 2Y, then 0 and a
      // month of 1 to 9, then 1 and a digit, so it is always a real date.
      std::string ai_and_data[] = {
          "(10)" + any(1 + random() % 20),
          "(21)" + any(1 + random() % 20),
          "(17)2" + text(1, "0123456789") + "0" + text(1, "123456789") + "1" + text(1, "0123456789"),
          "(3103)" + text(6, pools[0]),
          "(400)" + any(1 + random() % 15),
          "(30)" + text(1 + random() % 8, pools[0]),
          "(90)" + any(1 + random() % 20)};
      const std::string& chosen = ai_and_data[random() % 7];
      // Removing the two parentheses leaves the AI and data that count toward 48: (3103)000123
      // counts 10.
      int length = static_cast<int>(chosen.size()) - 2;
      // A field that would pass 48 characters, or whose AI is already in the sample, is dropped,
      // so no sample exceeds the limit or repeats an AI.
      if (characters + length > GS1_128_MAX_CHARACTERS ||
          sample.find(chosen.substr(0, chosen.find(')') + 1)) != std::string::npos)
        continue;
      sample += chosen;
      characters += length;
    }
    samples.push_back(sample);
  }
  return samples;
}

// The widths in modules bwip-js 4.11.4 gave the same element strings as
// gs1-128, recorded with them: a width, a tab and the element string a line.
std::vector<std::pair<int, std::string>> recorded_bwip_js_widths() {
  // TRESSLIN_SOURCE_DIR is joined to the literal by string-literal concatenation; if the file
  // cannot be opened nothing is read, and the size assertion in the test fails.
  std::ifstream in(TRESSLIN_SOURCE_DIR "/tests/engine/data/gs1_128_bwipjs_widths.txt");
  std::vector<std::pair<int, std::string>> recorded;
  for (std::string line; std::getline(in, line);) {
    std::size_t tab = line.find('\t');
    // For a line with no tab, npos + 1 wraps to 0, so the whole line becomes the string.
    recorded.emplace_back(std::atoi(line.substr(0, tab).c_str()), line.substr(tab + 1));
  }
  return recorded;
}

// The widths must never exceed bwip-js's, and at least one sample must come out strictly narrower.
TEST(Gs1128Width, NeverWiderThanBwipJs) {
  std::vector<std::string> samples = sample_element_strings(200);
  std::vector<std::pair<int, std::string>> theirs = recorded_bwip_js_widths();
  ASSERT_EQ(theirs.size(), samples.size());
  int narrower = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(theirs[i].second, samples[i]) << "the recorded strings are the samples";
    // The width counts the modules of every value plus the stop, as modules_of builds them.
    int ours = static_cast<int>(modules_of(values_of(parsed(samples[i]))).size());
    EXPECT_LE(ours, theirs[i].first) << samples[i];
    narrower += ours < theirs[i].first;
  }
  EXPECT_GT(narrower, 0);
}

}  // namespace
