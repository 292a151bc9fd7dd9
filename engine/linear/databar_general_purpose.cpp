#include "engine/linear/databar_general_purpose.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/matrix/symbol_data.h"

namespace {

enum Mode { NUMERIC, ALPHANUMERIC, ISO_646, MODE_COUNT };

// The latch from the mode of the row to the mode of the column; numeric to
// ISO/IEC 646 goes through alphanumeric.
constexpr std::string_view latches[MODE_COUNT][MODE_COUNT] = {
    {"", "0000", "000000100"},
    {"000", "", "00100"},
    {"000", "00100", ""},
};

// Pairs of digits (FNC1 counting as digit 10) in numeric mode.
constexpr int PAIR_BITS = 7;
constexpr int PAIR_OFFSET = 8;
constexpr int FNC1_DIGIT = 10;
// A last lone digit in numeric mode: paired with FNC1, or as digit + 1 in
// four bits when only four to six bits of the last character remain.
constexpr int LONE_DIGIT_BITS = 4;
constexpr int LONE_DIGIT_MIN_ROOM = 4;
constexpr int LONE_DIGIT_MAX_ROOM = 6;

// Alphanumeric and ISO/IEC 646 codes: digits and FNC1 in five bits (FNC1
// returns to numeric mode), letters in six (alphanumeric) or seven bits,
// punctuation in six or eight bits.
constexpr int DIGIT_BITS = 5;
constexpr int DIGIT_OFFSET = 5;
constexpr int FNC1_CODE = 15;
constexpr int ALPHANUMERIC_LETTER_BITS = 6;
constexpr int ALPHANUMERIC_UPPER_OFFSET = 32;
constexpr std::string_view ALPHANUMERIC_PUNCTUATION = "*,-./";
constexpr int ALPHANUMERIC_PUNCTUATION_OFFSET = 58;
constexpr int ISO_646_LETTER_BITS = 7;
constexpr int ISO_646_UPPER_OFFSET = 64;
constexpr int ISO_646_LOWER_OFFSET = 90;
constexpr std::string_view ISO_646_PUNCTUATION = "!\"%&'()*+,-./:;<=>?_ ";
constexpr int ISO_646_PUNCTUATION_BITS = 8;
constexpr int ISO_646_PUNCTUATION_OFFSET = 232;
static_assert(ALPHANUMERIC_PUNCTUATION_OFFSET + ALPHANUMERIC_PUNCTUATION.size() == 63);
static_assert(ISO_646_PUNCTUATION_OFFSET + ISO_646_PUNCTUATION.size() == 253);

// Filling after the data: the latch to alphanumeric in numeric mode, then
// repeated latches between alphanumeric and ISO/IEC 646.
constexpr std::string_view PAD = "00100";

constexpr int UNREACHED = 1 << 20;

struct Code {
  int value = 0;
  int bits = 0;  // 0: the mode has no code for the character
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_numeric(char c) { return is_digit(c) || c == GS1_SEPARATOR; }
int numeric_digit(char c) { return c == GS1_SEPARATOR ? FNC1_DIGIT : c - '0'; }

Code code_in(char c, Mode mode) {
  if (is_digit(c)) return {c - '0' + DIGIT_OFFSET, DIGIT_BITS};
  if (c == GS1_SEPARATOR) return {FNC1_CODE, DIGIT_BITS};
  std::string_view punctuation = mode == ALPHANUMERIC ? ALPHANUMERIC_PUNCTUATION : ISO_646_PUNCTUATION;
  std::size_t mark = punctuation.find(c);
  if (mode == ALPHANUMERIC) {
    if (c >= 'A' && c <= 'Z') return {c - 'A' + ALPHANUMERIC_UPPER_OFFSET, ALPHANUMERIC_LETTER_BITS};
    if (mark != std::string_view::npos)
      return {static_cast<int>(mark) + ALPHANUMERIC_PUNCTUATION_OFFSET, ALPHANUMERIC_LETTER_BITS};
    return {};
  }
  if (c >= 'A' && c <= 'Z') return {c - 'A' + ISO_646_UPPER_OFFSET, ISO_646_LETTER_BITS};
  if (c >= 'a' && c <= 'z') return {c - 'a' + ISO_646_LOWER_OFFSET, ISO_646_LETTER_BITS};
  if (mark != std::string_view::npos)
    return {static_cast<int>(mark) + ISO_646_PUNCTUATION_OFFSET, ISO_646_PUNCTUATION_BITS};
  return {};
}

bool is_numeric_pair(std::string_view text, std::size_t index) {
  return index + 1 < text.size() && is_numeric(text[index]) && is_numeric(text[index + 1]) &&
         !(text[index] == GS1_SEPARATOR && text[index + 1] == GS1_SEPARATOR);
}

// The fewest bits that take text up to a position, arriving there by a step
// in a mode (arrived), or also by a latch after it (settled), with where
// they came from.
struct Reach {
  int bits = UNREACHED;
  int from_index = -1;
  Mode from_mode = NUMERIC;
};
using Reaches = std::vector<std::array<Reach, MODE_COUNT>>;

struct Paths {
  Reaches arrived;
  Reaches settled;
};

void arrive(Reach& reach, int bits, int from_index, Mode from_mode) {
  if (bits < reach.bits) reach = {bits, from_index, from_mode};
}

void settle(Paths& paths, std::size_t i) {
  for (int to = 0; to < MODE_COUNT; ++to)
    for (int from = 0; from < MODE_COUNT; ++from) {
      const Reach& arrived = paths.arrived[i][from];
      int bits = arrived.bits + static_cast<int>(latches[from][to].size());
      arrive(paths.settled[i][to], bits, static_cast<int>(i), static_cast<Mode>(from));
    }
}

void step_from(Paths& paths, std::string_view text, std::size_t i, Mode mode) {
  const Reach& here = paths.settled[i][mode];
  if (here.bits >= UNREACHED) return;
  auto index = static_cast<int>(i);
  if (mode == NUMERIC) {
    if (is_numeric_pair(text, i)) arrive(paths.arrived[i + 2][NUMERIC], here.bits + PAIR_BITS, index, NUMERIC);
    return;
  }
  Code code = code_in(text[i], mode);
  if (code.bits == 0) return;
  Mode next = text[i] == GS1_SEPARATOR ? NUMERIC : mode;
  arrive(paths.arrived[i + 1][next], here.bits + code.bits, index, mode);
}

Paths paths_of(std::string_view text) {
  Paths paths{Reaches(text.size() + 1), Reaches(text.size() + 1)};
  paths.arrived[0][NUMERIC].bits = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    settle(paths, i);
    if (i == text.size()) break;
    for (int mode = 0; mode < MODE_COUNT; ++mode) step_from(paths, text, i, static_cast<Mode>(mode));
  }
  return paths;
}

int data_characters_for(int bits, int min_data_characters) {
  return std::max(min_data_characters, (bits + DATABAR_EXPANDED_CHARACTER_BITS - 1) / DATABAR_EXPANDED_CHARACTER_BITS);
}

// How the field ends: all text taken in a mode, or a last lone digit in
// numeric mode paired with FNC1 or in four bits.
enum class Ending { in_mode, digit_with_fnc1, digit_in_four_bits };

struct Choice {
  Ending ending = Ending::in_mode;
  Mode mode = NUMERIC;  // the mode at the end of the steps
  int total_bits = UNREACHED;
};

Choice cheapest_ending(std::string_view text, const Paths& paths, int bits_before, int min_data_characters) {
  auto characters_of = [&](const Choice& choice) {
    return data_characters_for(choice.total_bits, min_data_characters);
  };
  std::vector<Choice> choices;
  std::size_t n = text.size();
  for (int mode = 0; mode < MODE_COUNT; ++mode) {
    choices.push_back({Ending::in_mode, static_cast<Mode>(mode), bits_before + paths.settled[n][mode].bits});
  }
  if (n > 0 && is_digit(text[n - 1]) && paths.settled[n - 1][NUMERIC].bits < UNREACHED) {
    int before = bits_before + paths.settled[n - 1][NUMERIC].bits;
    choices.push_back({Ending::digit_with_fnc1, NUMERIC, before + PAIR_BITS});
    int room =
        data_characters_for(before + LONE_DIGIT_BITS, min_data_characters) * DATABAR_EXPANDED_CHARACTER_BITS - before;
    if (room >= LONE_DIGIT_MIN_ROOM && room <= LONE_DIGIT_MAX_ROOM)
      choices.push_back({Ending::digit_in_four_bits, NUMERIC, before + LONE_DIGIT_BITS});
  }
  return *std::min_element(choices.begin(), choices.end(), [&](const Choice& a, const Choice& b) {
    return characters_of(a) < characters_of(b) || (characters_of(a) == characters_of(b) && a.total_bits < b.total_bits);
  });
}

// The bits of the step that arrived at index in mode, from the settled
// reach it left.
void append_step(std::string& bits, std::string_view text, const Reach& arrived) {
  std::size_t from = static_cast<std::size_t>(arrived.from_index);
  if (arrived.from_mode == NUMERIC) {
    append_bits(bits, 11 * numeric_digit(text[from]) + numeric_digit(text[from + 1]) + PAIR_OFFSET, PAIR_BITS);
    return;
  }
  Code code = code_in(text[from], arrived.from_mode);
  append_bits(bits, code.value, code.bits);
}

// The bits of the steps and latches that settle at index in mode, first to
// last.
std::string step_bits(std::string_view text, const Paths& paths, std::size_t index, Mode mode) {
  std::vector<std::string> pieces;
  while (true) {
    const Reach& settled = paths.settled[index][mode];
    pieces.emplace_back(latches[settled.from_mode][mode]);
    const Reach& arrived = paths.arrived[index][settled.from_mode];
    if (arrived.from_index < 0) break;
    std::string step;
    append_step(step, text, arrived);
    pieces.push_back(step);
    index = static_cast<std::size_t>(arrived.from_index);
    mode = arrived.from_mode;
  }
  std::string bits;
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) bits += *piece;
  return bits;
}

std::string pad(int length, bool numeric) {
  std::string filling = numeric ? std::string(latches[NUMERIC][ALPHANUMERIC]) : "";
  while (static_cast<int>(filling.size()) < length) filling += PAD;
  return filling.substr(0, static_cast<std::size_t>(length));
}

}  // namespace

bool databar_general_purpose_has_code(char c) { return c == GS1_SEPARATOR || code_in(c, ISO_646).bits > 0; }

void append_bits(std::string& bits, int value, int count) {
  for (int bit = count - 1; bit >= 0; --bit) bits += (value >> bit) & 1 ? '1' : '0';
}

GeneralPurposeField databar_general_purpose_field(std::string_view text, int bits_before, int min_data_characters) {
  Paths paths = paths_of(text);
  Choice choice = cheapest_ending(text, paths, bits_before, min_data_characters);
  std::size_t steps_end = choice.ending == Ending::in_mode ? text.size() : text.size() - 1;
  GeneralPurposeField field;
  field.bits = step_bits(text, paths, steps_end, choice.mode);
  if (choice.ending == Ending::digit_with_fnc1)
    append_bits(field.bits, 11 * numeric_digit(text.back()) + FNC1_DIGIT + PAIR_OFFSET, PAIR_BITS);
  if (choice.ending == Ending::digit_in_four_bits)
    append_bits(field.bits, numeric_digit(text.back()) + 1, LONE_DIGIT_BITS);
  field.data_characters = data_characters_for(choice.total_bits, min_data_characters);
  int room =
      field.data_characters * DATABAR_EXPANDED_CHARACTER_BITS - bits_before - static_cast<int>(field.bits.size());
  field.bits += pad(room, choice.mode == NUMERIC);
  return field;
}
