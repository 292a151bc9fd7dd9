// Text Compaction's four submodes (ISO/IEC 15438): each gives the values
// 0 .. 29 to characters and to latches and shifts between the submodes.
// Two values make a codeword, 30 x first + second.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class TextSubmode : std::uint8_t { upper, lower, mixed, punctuation };

constexpr int TEXT_SUBMODE_COUNT = 4;
constexpr int TEXT_VALUE_COUNT = 30;
constexpr int TEXT_VALUES_PER_CODEWORD = 2;
// Completes a codeword after an odd number of values; a latch or shift that
// nothing follows.
constexpr int TEXT_PAD_VALUE = 29;

namespace text_tables {

using namespace std::string_view_literals;

// The character of each value of each submode, in the order of the enum;
// '\0' where the value is a latch or a shift.
constexpr std::string_view submode_characters[TEXT_SUBMODE_COUNT] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ \0\0\0"sv,
    "abcdefghijklmnopqrstuvwxyz \0\0\0"sv,
    "0123456789&\r\t,:#-.$/+%*=^\0 \0\0\0"sv,
    ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'\0"sv,
};

constexpr bool every_submode_has_30_values() {
  for (std::string_view values : submode_characters)
    if (values.size() != TEXT_VALUE_COUNT) return false;
  return true;
}
static_assert(every_submode_has_30_values());

// The values that are not characters: a latch changes the submode until the
// next latch, a shift only for the one value after it.
struct TextFunction {
  TextSubmode in;
  int value;
  TextSubmode to;
  bool shift;
};

constexpr TextFunction text_functions[] = {
    {TextSubmode::upper, 27, TextSubmode::lower, false},        // ll
    {TextSubmode::upper, 28, TextSubmode::mixed, false},        // ml
    {TextSubmode::upper, 29, TextSubmode::punctuation, true},   // ps
    {TextSubmode::lower, 27, TextSubmode::upper, true},         // as
    {TextSubmode::lower, 28, TextSubmode::mixed, false},        // ml
    {TextSubmode::lower, 29, TextSubmode::punctuation, true},   // ps
    {TextSubmode::mixed, 25, TextSubmode::punctuation, false},  // pl
    {TextSubmode::mixed, 27, TextSubmode::lower, false},        // ll
    {TextSubmode::mixed, 28, TextSubmode::upper, false},        // al
    {TextSubmode::mixed, 29, TextSubmode::punctuation, true},   // ps
    {TextSubmode::punctuation, 29, TextSubmode::upper, false},  // al
};

// Every value is either a character or exactly one function.
constexpr bool functions_fill_the_gaps() {
  for (int submode = 0; submode < TEXT_SUBMODE_COUNT; ++submode) {
    for (int value = 0; value < TEXT_VALUE_COUNT; ++value) {
      int functions = 0;
      for (const TextFunction& f : text_functions)
        if (static_cast<int>(f.in) == submode && f.value == value) ++functions;
      if (functions != (submode_characters[submode][value] == '\0' ? 1 : 0)) return false;
    }
  }
  return true;
}
static_assert(functions_fill_the_gaps());

// The value of each ASCII character in each submode, -1 where it has none.
using CharacterValues = std::array<std::array<std::int8_t, 128>, TEXT_SUBMODE_COUNT>;

constexpr CharacterValues build_character_values() {
  CharacterValues table{};
  for (auto& submode : table) submode.fill(-1);
  for (int submode = 0; submode < TEXT_SUBMODE_COUNT; ++submode)
    for (int value = 0; value < TEXT_VALUE_COUNT; ++value)
      if (char c = submode_characters[submode][value]; c != '\0') table[submode][c] = static_cast<std::int8_t>(value);
  return table;
}

// The shortest run of latch values from one submode to another.
struct LatchRun {
  int length = 0;
  std::array<std::int8_t, 2> values{};
};
using LatchTable = std::array<std::array<LatchRun, TEXT_SUBMODE_COUNT>, TEXT_SUBMODE_COUNT>;

// Breadth first over the latches from each submode; -1 lengths remain for
// submodes that cannot be reached within two latches.
constexpr LatchTable build_latches() {
  LatchTable table{};
  for (auto& from : table)
    for (LatchRun& run : from) run.length = -1;
  for (int from = 0; from < TEXT_SUBMODE_COUNT; ++from) {
    table[from][from].length = 0;
    for (int length = 1; length <= 2; ++length) {
      for (int via = 0; via < TEXT_SUBMODE_COUNT; ++via) {
        if (table[from][via].length != length - 1) continue;
        for (const TextFunction& f : text_functions) {
          if (f.shift || static_cast<int>(f.in) != via) continue;
          LatchRun& run = table[from][static_cast<int>(f.to)];
          if (run.length != -1) continue;
          run = table[from][via];
          run.values[length - 1] = static_cast<std::int8_t>(f.value);
          run.length = length;
        }
      }
    }
  }
  return table;
}

// The shift value from each submode to each other, -1 where there is none.
using ShiftTable = std::array<std::array<std::int8_t, TEXT_SUBMODE_COUNT>, TEXT_SUBMODE_COUNT>;

constexpr ShiftTable build_shifts() {
  ShiftTable table{};
  for (auto& from : table) from.fill(-1);
  for (const TextFunction& f : text_functions)
    if (f.shift) table[static_cast<int>(f.in)][static_cast<int>(f.to)] = static_cast<std::int8_t>(f.value);
  return table;
}

}  // namespace text_tables

constexpr text_tables::CharacterValues text_character_values = text_tables::build_character_values();
constexpr text_tables::LatchTable text_latches = text_tables::build_latches();
constexpr text_tables::ShiftTable text_shifts = text_tables::build_shifts();

namespace text_tables {

constexpr bool every_submode_reaches_every_other() {
  for (const auto& from : text_latches)
    for (const LatchRun& run : from)
      if (run.length < 0) return false;
  return true;
}
static_assert(every_submode_reaches_every_other());

constexpr int latch_length(TextSubmode from, TextSubmode to) {
  return text_latches[static_cast<int>(from)][static_cast<int>(to)].length;
}
static_assert(latch_length(TextSubmode::lower, TextSubmode::upper) == 2);        // ml al
static_assert(latch_length(TextSubmode::upper, TextSubmode::punctuation) == 2);  // ml pl
static_assert(latch_length(TextSubmode::punctuation, TextSubmode::lower) == 2);  // al ll
static_assert(latch_length(TextSubmode::mixed, TextSubmode::punctuation) == 1);  // pl

}  // namespace text_tables

// The value of an ASCII character in a submode, -1 where it has none.
constexpr int text_value(TextSubmode submode, unsigned char c) {
  return c < 128 ? text_character_values[static_cast<int>(submode)][c] : -1;
}
