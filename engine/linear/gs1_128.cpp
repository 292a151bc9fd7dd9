#include "engine/linear/gs1_128.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/linear/code128.h"
#include "engine/matrix/symbol_data.h"

namespace {

// The code sets the plan moves between.
constexpr int SET_A = 0;
constexpr int SET_B = 1;
constexpr int SET_C = 2;
constexpr int SET_COUNT = 3;
constexpr CodeMode set_modes[SET_COUNT] = {CodeMode::set_a, CodeMode::set_b, CodeMode::set_c};

// What each step of the plan costs in symbols: a latch (CODE A, B or C); a
// character of the set in force, a digit pair in set C or an FNC1 (a
// symbol of every set); SHIFT and a character of the other of sets A and B.
constexpr int LATCH_COST = 1;
constexpr int CHARACTER_COST = 1;
constexpr int SHIFTED_COST = 2;
constexpr int UNREACHABLE = 1 << 20;

constexpr char TOO_MANY_SEPARATORS[] = "error: GS1-128 data has more FNC1 separators than one Code 128 row holds";

// One step in a set: its cost (0 when the set cannot take the character),
// the positions it takes and their mode.
struct Step {
  int cost = 0;
  int length = 0;
  CodeMode mode = CodeMode::set_b;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

Step step_at(std::string_view text, std::size_t index, int set) {
  char c = text[index];
  if (c == GS1_SEPARATOR) return {CHARACTER_COST, 1, CodeMode::fnc1};
  if (set == SET_C) {
    bool pair = is_digit(c) && index + 1 < text.size() && is_digit(text[index + 1]);
    return pair ? Step{CHARACTER_COST, 2, CodeMode::set_c} : Step{};
  }
  CodeMode character_class = classify_code128_char(static_cast<unsigned char>(c));
  if (set == SET_A && character_class == CodeMode::b_only) return {SHIFTED_COST, 1, CodeMode::shift_b};
  if (set == SET_B && character_class == CodeMode::a_only) return {SHIFTED_COST, 1, CodeMode::shift_a};
  return {CHARACTER_COST, 1, set_modes[set]};
}

// fewest[i][set]: the fewest symbols that take the text from position i on
// with the set in force there.
using FewestSymbols = std::vector<std::array<int, SET_COUNT>>;

// The fewest symbols from position index on when its step is taken in set.
int taken_in(std::string_view text, const FewestSymbols& fewest, std::size_t index, int set) {
  Step step = step_at(text, index, set);
  return step.cost == 0 ? UNREACHABLE : step.cost + fewest[index + step.length][set];
}

int best_set(std::string_view text, const FewestSymbols& fewest, std::size_t index) {
  int best = SET_C;
  for (int set : {SET_B, SET_A})
    if (taken_in(text, fewest, index, set) < taken_in(text, fewest, index, best)) best = set;
  return best;
}

FewestSymbols fewest_symbols(std::string_view text) {
  FewestSymbols fewest(text.size() + 1, {0, 0, 0});
  for (std::size_t i = text.size(); i-- > 0;) {
    std::array<int, SET_COUNT> taken;
    for (int set = 0; set < SET_COUNT; ++set) taken[set] = taken_in(text, fewest, i, set);
    for (int set = 0; set < SET_COUNT; ++set) {
      fewest[i][set] = taken[set];
      for (int other = 0; other < SET_COUNT; ++other)
        if (other != set) fewest[i][set] = std::min(fewest[i][set], LATCH_COST + taken[other]);
    }
  }
  return fewest;
}

// The plan of text (not empty) with the fewest symbols: from the best start
// set, each step stays in the set in force unless a latch to another one
// costs less.
void plan_fewest_symbols(std::string_view text, Code128Positions& positions) {
  FewestSymbols fewest = fewest_symbols(text);
  positions.length = static_cast<int>(text.size());
  int set = best_set(text, fewest, 0);
  for (std::size_t i = 0; i < text.size();) {
    int best = best_set(text, fewest, i);
    if (LATCH_COST + taken_in(text, fewest, i, best) < taken_in(text, fewest, i, set)) set = best;
    Step step = step_at(text, i, set);
    for (int n = 0; n < step.length; ++n, ++i) {
      positions.set[i] = step.mode;
      positions.extended[i] = Extended::none;
    }
  }
}

// Element string characters: printable ASCII (character set 82 lies within
// it) and the GS of FNC1 separators.
bool is_plain_gs1_text(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == GS1_SEPARATOR || (c >= 0x20 && c < 0x7F); });
}

}  // namespace

std::string gs1_128_symbol_values(const Gs1ElementString& element_string, Code128Values& values) {
  std::string_view encoded = element_string.encoded;
  auto characters = static_cast<int>(encoded.size() - std::count(encoded.begin(), encoded.end(), GS1_SEPARATOR));
  if (characters == 0) return "error: a GS1-128 symbol needs an element string of at least one AI";
  if (characters > GS1_128_MAX_CHARACTERS)
    return "error: a GS1-128 symbol holds at most " + std::to_string(GS1_128_MAX_CHARACTERS) +
           " characters of element string (AIs and data, GS1's limit); " + std::to_string(characters) + " given";
  if (!is_plain_gs1_text(encoded))
    return "error: GS1-128 data holds a character that is neither printable ASCII nor an FNC1 separator";
  // A parsed element string of 48 characters has at most 15 separators; a
  // string with more than Code 128 plans or one row holds is refused.
  Code128Positions positions;
  if (encoded.size() > CODE128_MAX_LENGTH) return TOO_MANY_SEPARATORS;
  plan_fewest_symbols(encoded, positions);
  if (!code128_planned_values(element_string.encoded.c_str(), positions, true, values)) return TOO_MANY_SEPARATORS;
  return "";
}
