#include "engine/matrix/datamatrix/dm_encodation.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace datamatrix {
namespace {

// The cheapest way found to a state at one input position, and its last
// step, packed so that the smaller value is the better way: the cost, then
// the bytes of a short Base 256 segment (fewer bytes are further from the
// second length byte), then the state the step came from and the input
// units it read (0 for a change of mode, 1, or 2 for a digit pair).
using Cell = std::uint64_t;
using Column = std::array<Cell, STATE_COUNT>;

constexpr int COST_SHIFT = 32;
constexpr int SEGMENT_SHIFT = 16;
constexpr int FROM_SHIFT = 8;

constexpr Cell cell_of(int cost, int segment_bytes, int from, int units_read) {
  return static_cast<Cell>(cost) << COST_SHIFT | static_cast<Cell>(segment_bytes) << SEGMENT_SHIFT |
         static_cast<Cell>(from) << FROM_SHIFT | static_cast<Cell>(units_read);
}
constexpr int cost_of(Cell cell) { return static_cast<int>(cell >> COST_SHIFT); }
constexpr int segment_bytes_of(Cell cell) { return static_cast<int>(cell >> SEGMENT_SHIFT & 0xFF); }
constexpr State from_of(Cell cell) { return static_cast<State>(cell >> FROM_SHIFT & 0xFF); }
constexpr int units_read_of(Cell cell) { return static_cast<int>(cell & 0xFF); }

constexpr Cell UNREACHED = cell_of(NEVER, 0, 0, 0);

bool reached(Cell cell) { return cost_of(cell) < NEVER; }

void relax(Column& column, int to, Cell candidate) { column[to] = std::min(column[to], candidate); }

// The states that may return to ASCII, and those ASCII may latch to.
constexpr auto states_with(bool leaving) {
  std::array<State, STATE_COUNT> states{};
  std::size_t count = 0;
  for (int s = 1; s < STATE_COUNT; ++s)
    if ((leaving ? state_rules[s].leave : state_rules[s].enter) != NEVER) states[count++] = static_cast<State>(s);
  return std::pair{states, count};
}
constexpr auto LEAVING = states_with(true);
constexpr auto ENTERED = states_with(false);

// Unlatches to ASCII first, then latches from it; no mode is entered where
// no input is left to read, and no Base 256 segment is left before a byte.
void change_modes(Column& column, bool input_left) {
  for (std::size_t k = 0; k < LEAVING.second; ++k) {
    const State s = LEAVING.first[k];
    const Cell cell = column[s];
    if (reached(cell) && !(s == BASE256_SHORT && segment_bytes_of(cell) == 0))
      relax(column, ASCII_STATE, cell_of(cost_of(cell) + state_rules[s].leave, 0, s, 0));
  }
  if (!input_left) return;
  const int ascii = cost_of(column[ASCII_STATE]);
  for (std::size_t k = 0; k < ENTERED.second; ++k) {
    const State s = ENTERED.first[k];
    relax(column, s, cell_of(ascii + state_rules[s].enter, 0, ASCII_STATE, 0));
  }
}

void read_unit(std::span<const int> units, std::size_t i, std::vector<Column>& columns) {
  const int unit = units[i];
  const StepRow& steps = unit_steps[unit];
  const Column& here = columns[i];
  Column& next = columns[i + 1];
  for (int s = 0; s < STATE_COUNT; ++s) {
    if (steps[s].next == NO_STATE) continue;
    const int cost = cost_of(here[s]) + steps[s].codewords;
    if (s != BASE256_SHORT) {
      relax(next, steps[s].next, cell_of(cost, 0, s, 1));
    } else if (const int bytes = segment_bytes_of(here[s]) + 1; bytes == BASE256_SHORT_LIMIT) {
      relax(next, BASE256_LONG, cell_of(cost + 1, 0, s, 1));  // and the second length byte
    } else {
      relax(next, BASE256_SHORT, cell_of(cost, bytes, s, 1));
    }
  }
  if (is_digit(unit) && i + 1 < units.size() && is_digit(units[i + 1]))
    relax(columns[i + 2], ASCII_STATE, cell_of(cost_of(here[ASCII_STATE]) + 1, 0, ASCII_STATE, 2));
}

// Codewords of units in ASCII, consecutive digits paired from the first.
int ascii_codewords_of(std::span<const int> units) {
  int codewords = 0;
  for (std::size_t k = 0; k < units.size(); ++k) {
    if (is_digit(units[k]) && k + 1 < units.size() && is_digit(units[k + 1])) {
      ++codewords;
      ++k;
    } else {
      codewords += ascii_codewords(units[k]);
    }
  }
  return codewords;
}

// Where the cheapest encoding ends: the state it is in at position; units
// from position on (if any) are written in ASCII without an unlatch.
struct Ending {
  int codewords = NEVER;
  std::size_t position = 0;
  State state = ASCII_STATE;
};

constexpr int MOST_IMPLICIT_ASCII = 2;
constexpr std::size_t MOST_UNITS_IN_TWO_CODEWORDS = 4;  // two digit pairs

Ending best_ending(std::span<const int> units, const std::vector<Column>& columns) {
  Ending best;
  const std::size_t n = units.size();
  for (int s = 0; s < STATE_COUNT; ++s) {
    const Cell cell = columns[n][s];
    const int end = state_rules[s].end;
    if (!reached(cell) || end == NEVER || (s == BASE256_SHORT && segment_bytes_of(cell) == 0)) continue;
    if (cost_of(cell) + end < best.codewords) best = {cost_of(cell) + end, n, static_cast<State>(s)};
  }
  for (std::size_t i = n; i-- > n - std::min(n, MOST_UNITS_IN_TWO_CODEWORDS);) {
    const int ascii = ascii_codewords_of(units.subspan(i));
    if (ascii > MOST_IMPLICIT_ASCII) break;
    for (int s = 0; s < STATE_COUNT; ++s) {
      const Cell cell = columns[i][s];
      if (reached(cell) && ascii <= state_rules[s].implicit_ascii && cost_of(cell) + ascii < best.codewords)
        best = {cost_of(cell) + ascii, i, static_cast<State>(s)};
    }
  }
  return best;
}

// The runs of the steps back from the ending; a change of mode between two
// reads of the same mode still parts them.
std::vector<Run> runs_to(const Ending& ending, std::span<const int> units, const std::vector<Column>& columns) {
  std::vector<Run> reversed;
  if (ending.position < units.size())
    reversed.push_back(
        {Mode::ASCII, static_cast<int>(ending.position), static_cast<int>(units.size() - ending.position)});
  bool parted = true;
  std::size_t position = ending.position;
  State state = ending.state;
  while (position > 0 || state != ASCII_STATE) {
    const Cell cell = columns[position][state];
    const int units_read = units_read_of(cell);
    if (units_read == 0) {
      parted = true;
    } else {
      const Mode mode = state_rules[state].mode;
      position -= units_read;
      if (parted || reversed.back().mode != mode) reversed.push_back({mode, static_cast<int>(position), 0});
      reversed.back().first = static_cast<int>(position);
      reversed.back().count += units_read;
      parted = false;
    }
    state = from_of(cell);
  }
  return {reversed.rbegin(), reversed.rend()};
}

}  // namespace

EncodationPlan plan_encodation(std::span<const int> units) {
  Column unreached;
  unreached.fill(UNREACHED);
  std::vector<Column> columns(units.size() + 1, unreached);
  columns[0][ASCII_STATE] = cell_of(0, 0, ASCII_STATE, 0);
  for (std::size_t i = 0; i < units.size(); ++i) {
    change_modes(columns[i], true);
    read_unit(units, i, columns);
  }
  change_modes(columns[units.size()], false);
  const Ending ending = best_ending(units, columns);
  return {runs_to(ending, units, columns), ending.codewords};
}

}  // namespace datamatrix
