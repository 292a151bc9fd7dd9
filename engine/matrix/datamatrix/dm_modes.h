// The encodation modes of Data Matrix ECC 200 (ISO/IEC 16022): the
// codewords of ASCII encodation, the value sets of C40, Text, X12 and
// EDIFACT, and the states between two input characters with the cost of
// every change of mode, which the minimal encoder searches.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace datamatrix {

// The input of the encodation: bytes 0-255, and FNC1 as a GS1 separator.
constexpr int FNC1_UNIT = 256;
constexpr int UNIT_COUNT = 257;

// ASCII encodation codewords (ISO/IEC 16022).
constexpr int ASCII_OFFSET = 1;  // a character below 128 is its value + 1
constexpr int PAD = 129;
constexpr int DIGIT_PAIR_BASE = 130;  // 130 + 00 to 99
constexpr int LATCH_C40 = 230;
constexpr int LATCH_BASE256 = 231;
constexpr int FNC1 = 232;
constexpr int UPPER_SHIFT = 235;  // the next character is 128 more
constexpr int LATCH_X12 = 238;
constexpr int LATCH_TEXT = 239;
constexpr int LATCH_EDIFACT = 240;
constexpr int ECI = 241;
constexpr int UNLATCH = 254;  // from C40, Text or X12 back to ASCII

constexpr int UPPER_SHIFT_FROM = 128;

enum class Mode : std::uint8_t { ASCII, C40, TEXT, X12, EDIFACT, BASE256 };

constexpr bool is_digit(int unit) { return unit >= '0' && unit <= '9'; }

// Codewords of one character in ASCII encodation, digit pairs aside.
constexpr int ascii_codewords(int unit) { return unit >= UPPER_SHIFT_FROM && unit != FNC1_UNIT ? 2 : 1; }

// C40 and Text pack three values of 0-39 into two codewords; a character
// takes one value from the basic set, or a shift (0, 1 or 2) and a value of
// that shift's set. Characters from 128 go as Shift 2, Upper Shift, then
// the character 128 less.
constexpr int TRIPLET_VALUES = 3;
constexpr int TRIPLET_CODEWORDS = 2;
constexpr int SHIFT_1 = 0;
constexpr int SHIFT_2 = 1;
constexpr int SHIFT_3 = 2;
constexpr int SHIFT_2_FNC1 = 27;
constexpr int SHIFT_2_UPPER_SHIFT = 30;
constexpr int BASIC_SET_FIRST = 3;
constexpr int MAX_CHARACTER_VALUES = 4;

// ISO/IEC 16022's C40 and Text sets: the basic sets from value 3, and the
// Shift 2 and Shift 3 sets from value 0; Shift 1 holds the controls 0-31.
constexpr std::string_view C40_BASIC_SET = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view TEXT_BASIC_SET = " 0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view SHIFT_2_SET = "!\"#$%&'()*+,-./:;<=>?@[\\]^_";
constexpr std::string_view C40_SHIFT_3_SET = "`abcdefghijklmnopqrstuvwxyz{|}~\x7F";
constexpr std::string_view TEXT_SHIFT_3_SET = "`ABCDEFGHIJKLMNOPQRSTUVWXYZ{|}~\x7F";
constexpr int SHIFT_1_SET_SIZE = 32;

struct CharacterValues {
  int count = 0;
  std::array<std::uint8_t, MAX_CHARACTER_VALUES> values{};
};
using TripletTable = std::array<CharacterValues, UNIT_COUNT>;

constexpr void append_values(CharacterValues& out, std::initializer_list<int> values) {
  for (int v : values) out.values[out.count++] = static_cast<std::uint8_t>(v);
}

constexpr TripletTable build_triplet_table(std::string_view basic_set, std::string_view shift_3_set) {
  TripletTable table{};
  for (int c = 0; c < SHIFT_1_SET_SIZE; ++c) append_values(table[c], {SHIFT_1, c});
  for (std::size_t k = 0; k < basic_set.size(); ++k)
    append_values(table[static_cast<unsigned char>(basic_set[k])], {BASIC_SET_FIRST + static_cast<int>(k)});
  for (std::size_t k = 0; k < SHIFT_2_SET.size(); ++k)
    append_values(table[static_cast<unsigned char>(SHIFT_2_SET[k])], {SHIFT_2, static_cast<int>(k)});
  for (std::size_t k = 0; k < shift_3_set.size(); ++k)
    append_values(table[static_cast<unsigned char>(shift_3_set[k])], {SHIFT_3, static_cast<int>(k)});
  for (int c = UPPER_SHIFT_FROM; c < 256; ++c) {
    const CharacterValues& low = table[c - UPPER_SHIFT_FROM];
    append_values(table[c], {SHIFT_2, SHIFT_2_UPPER_SHIFT});
    for (int k = 0; k < low.count; ++k) append_values(table[c], {low.values[k]});
  }
  append_values(table[FNC1_UNIT], {SHIFT_2, SHIFT_2_FNC1});
  return table;
}

inline constexpr TripletTable c40_values = build_triplet_table(C40_BASIC_SET, C40_SHIFT_3_SET);
inline constexpr TripletTable text_values = build_triplet_table(TEXT_BASIC_SET, TEXT_SHIFT_3_SET);

// Every character below 128 stands in exactly one set, each value below 40.
constexpr bool covers_ascii_once(const TripletTable& table) {
  for (int c = 0; c < UPPER_SHIFT_FROM; ++c) {
    const CharacterValues& v = table[c];
    if (v.count < 1 || v.count > 2 || (v.count == 1) != (v.values[0] >= BASIC_SET_FIRST)) return false;
    for (int k = 0; k < v.count; ++k)
      if (v.values[k] >= 40) return false;
  }
  return true;
}
static_assert(covers_ascii_once(c40_values) && covers_ascii_once(text_values));
static_assert(c40_values['A'].count == 1 && c40_values['A'].values[0] == 14);
static_assert(text_values['a'].count == 1 && text_values['a'].values[0] == 14);
static_assert(c40_values[0xE9].count == 4 && text_values[0xE9].count == 3);

// X12 (ISO/IEC 16022): one value per character.
constexpr std::string_view X12_SET = "\r*> 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::array<std::int8_t, UNIT_COUNT> build_x12_values() {
  std::array<std::int8_t, UNIT_COUNT> table{};
  table.fill(-1);
  for (std::size_t k = 0; k < X12_SET.size(); ++k)
    table[static_cast<unsigned char>(X12_SET[k])] = static_cast<std::int8_t>(k);
  return table;
}
inline constexpr std::array<std::int8_t, UNIT_COUNT> x12_values = build_x12_values();
static_assert(x12_values['\r'] == 0 && x12_values[' '] == 3 && x12_values['Z'] == 39);

// EDIFACT (ISO/IEC 16022): characters 32-94 as their low six bits,
// four values in three codewords; 31 unlatches.
constexpr int EDIFACT_FIRST = 32;
constexpr int EDIFACT_LAST = 94;
constexpr int EDIFACT_UNLATCH = 31;
constexpr int EDIFACT_VALUES = 4;
constexpr int EDIFACT_CODEWORDS = 3;
constexpr int EDIFACT_VALUE_BITS = 6;
constexpr bool in_edifact(int unit) { return unit >= EDIFACT_FIRST && unit <= EDIFACT_LAST; }
constexpr int edifact_value(int unit) { return unit & 0x3F; }
static_assert(EDIFACT_VALUES * EDIFACT_VALUE_BITS == EDIFACT_CODEWORDS * 8);

// Base 256: a length of 1 to 249 in one byte, longer ones in two; a length
// byte 0 runs the segment to the end of the symbol.
constexpr int BASE256_SHORT_LIMIT = 250;
constexpr int BASE256_LENGTH_STEP = 250;
constexpr int BASE256_TO_SYMBOL_END = 0;

// The states of the encoder between two input characters: the mode in
// force and the values waiting to complete its group (a C40, Text or X12
// triple, an EDIFACT quadruple). A Base 256 segment is short (one length
// byte) until its 250th byte.
enum State : std::uint8_t {
  ASCII_STATE,
  C40_0, C40_1, C40_2,
  TEXT_0, TEXT_1, TEXT_2,
  X12_0, X12_1, X12_2,
  EDIFACT_0, EDIFACT_1, EDIFACT_2, EDIFACT_3,
  BASE256_SHORT, BASE256_LONG,
  STATE_COUNT
};

constexpr int NEVER = 1 << 20;  // the cost of a change of state Data Matrix has no way to make

// The cost in codewords of every change of state that reads no input:
// - enter: from ASCII (a latch; Base 256 adds its first length byte);
// - leave: back to ASCII (C40 and Text complete a triple of two values with
//   a Shift 1 pad; EDIFACT packs its values with the unlatch value);
// - end: when the data ends in the state, before any pads; unlatches that
//   only fill the space left are not counted, as the symbol's end stands
//   for them; EDIFACT's last group of 1-3 values and unlatch needs a
//   codeword after it, or a reader would take the group for ASCII; a long
//   Base 256 segment filling the symbol to the end saves its second length
//   byte;
// - implicit_ascii: the codewords of ASCII the data may end with, without
//   an unlatch, when the symbol ends there (a reader takes one codeword
//   after C40, Text or X12 triples, and up to two after EDIFACT groups, as
//   ASCII).
struct StateRule {
  Mode mode;
  int pending;
  int enter;
  int leave;
  int end;
  int implicit_ascii;
};

inline constexpr StateRule state_rules[STATE_COUNT] = {
    {Mode::ASCII, 0, 0, 0, 0, 0},
    {Mode::C40, 0, 1, 1, 0, 1},       {Mode::C40, 1, NEVER, NEVER, NEVER, 0},   {Mode::C40, 2, NEVER, 3, 2, 0},
    {Mode::TEXT, 0, 1, 1, 0, 1},      {Mode::TEXT, 1, NEVER, NEVER, NEVER, 0},  {Mode::TEXT, 2, NEVER, 3, 2, 0},
    {Mode::X12, 0, 1, 1, 0, 1},       {Mode::X12, 1, NEVER, NEVER, NEVER, 0},   {Mode::X12, 2, NEVER, NEVER, NEVER, 0},
    {Mode::EDIFACT, 0, 1, 1, 0, 2},   {Mode::EDIFACT, 1, NEVER, 2, 3, 0},       {Mode::EDIFACT, 2, NEVER, 3, 3, 0},
    {Mode::EDIFACT, 3, NEVER, 3, 3, 0},
    {Mode::BASE256, 0, 2, 0, 0, 0},   {Mode::BASE256, 0, NEVER, 0, -1, 0},
};

constexpr bool state_rules_in_order() {
  for (int s = 0; s < STATE_COUNT; ++s) {
    const StateRule& rule = state_rules[s];
    if (s > 0 && rule.mode == state_rules[s - 1].mode && rule.mode != Mode::BASE256 &&
        rule.pending != state_rules[s - 1].pending + 1)
      return false;
    if ((rule.enter != NEVER) != (rule.pending == 0 && s != BASE256_LONG)) return false;
  }
  return true;
}
static_assert(state_rules_in_order());

// The state of mode at pending 0.
constexpr State first_state(Mode mode) {
  for (int s = 0; s < STATE_COUNT; ++s)
    if (state_rules[s].mode == mode) return static_cast<State>(s);
  return ASCII_STATE;
}
static_assert(first_state(Mode::EDIFACT) == EDIFACT_0 && first_state(Mode::BASE256) == BASE256_SHORT);

// Where one character (digit pairs aside) takes each state, and the
// codewords it completes: a C40, Text or X12 triple makes two, an EDIFACT
// group three, a Base 256 byte one (a short segment's 250th byte also its
// second length byte, which the search adds). NO_STATE where the mode has
// no place for the character.
constexpr std::uint8_t NO_STATE = STATE_COUNT;

struct Step {
  std::uint8_t next = NO_STATE;
  std::uint8_t codewords = 0;
};
using StepRow = std::array<Step, STATE_COUNT>;

constexpr int values_in(Mode mode, int unit) {
  switch (mode) {
    case Mode::C40: return c40_values[unit].count;
    case Mode::TEXT: return text_values[unit].count;
    case Mode::X12: return x12_values[unit] >= 0 ? 1 : 0;
    case Mode::EDIFACT: return in_edifact(unit) ? 1 : 0;
    default: return 0;
  }
}

constexpr StepRow build_step_row(int unit) {
  StepRow row{};
  for (int s = 0; s < STATE_COUNT; ++s) {
    const StateRule& rule = state_rules[s];
    const int values = rule.pending + values_in(rule.mode, unit);
    switch (rule.mode) {
      case Mode::ASCII:
        row[s] = {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(ascii_codewords(unit))};
        break;
      case Mode::C40:
      case Mode::TEXT:
      case Mode::X12:
        if (values > rule.pending)
          row[s] = {static_cast<std::uint8_t>(first_state(rule.mode) + values % TRIPLET_VALUES),
                    static_cast<std::uint8_t>(TRIPLET_CODEWORDS * (values / TRIPLET_VALUES))};
        break;
      case Mode::EDIFACT:
        if (values > rule.pending)
          row[s] = {static_cast<std::uint8_t>(EDIFACT_0 + values % EDIFACT_VALUES),
                    static_cast<std::uint8_t>(values == EDIFACT_VALUES ? EDIFACT_CODEWORDS : 0)};
        break;
      case Mode::BASE256:
        if (unit != FNC1_UNIT) row[s] = {static_cast<std::uint8_t>(s), 1};
        break;
    }
  }
  return row;
}

constexpr std::array<StepRow, UNIT_COUNT> build_steps() {
  std::array<StepRow, UNIT_COUNT> steps{};
  for (int unit = 0; unit < UNIT_COUNT; ++unit) steps[unit] = build_step_row(unit);
  return steps;
}
inline constexpr std::array<StepRow, UNIT_COUNT> unit_steps = build_steps();

static_assert(unit_steps['A'][C40_2].next == C40_0 && unit_steps['A'][C40_2].codewords == 2);
static_assert(unit_steps[0xE9][C40_0].next == C40_1 && unit_steps[0xE9][C40_0].codewords == 2);
static_assert(unit_steps['a'][X12_0].next == NO_STATE && unit_steps['a'][EDIFACT_3].next == NO_STATE);
static_assert(unit_steps['@'][EDIFACT_3].next == EDIFACT_0 && unit_steps['@'][EDIFACT_3].codewords == 3);
static_assert(unit_steps[FNC1_UNIT][BASE256_LONG].next == NO_STATE && unit_steps[0xE9][ASCII_STATE].codewords == 2);

}  // namespace datamatrix
