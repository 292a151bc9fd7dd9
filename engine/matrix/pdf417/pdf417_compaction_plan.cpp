#include "engine/matrix/pdf417/pdf417_compaction.h"

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <limits>

// The plan with the fewest codewords: a dynamic programme over the bytes,
// whose states are the mode in force with what decides the cost of the next
// byte in it:
// - Text Compaction: the submode, and whether an odd number of values waits
//   for its pair;
// - Byte Compaction: how many bytes of the current group of six are taken
//   (five of six bytes cost a codeword, the sixth completes the group);
// - Numeric Compaction: how many digits of the current group of 44 are taken
//   (a group of n digits takes n / 3 + 1 codewords);
// - before the first mode of a MicroPDF417 symbol.
// A byte is shifted out of Text Compaction only where the values so far fill
// whole codewords: a pad value before the shift would be a shift or latch
// that a reader carries over to the value after the byte.
// Costs count text values (half codewords); among plans of equal length the
// one with the fewest latches and shifts wins, so that a run is not broken
// for nothing.
namespace {

constexpr int TEXT_STATES = TEXT_SUBMODE_COUNT * 2;
constexpr int FIRST_BYTE_STATE = TEXT_STATES;
constexpr int FIRST_NUMERIC_STATE = FIRST_BYTE_STATE + BYTE_GROUP_BYTES;
constexpr int START_STATE = FIRST_NUMERIC_STATE + NUMERIC_GROUP_DIGITS;
constexpr int STATE_COUNT = START_STATE + 1;

// A text value outweighs the latches and shifts of any plan of data that
// fits a symbol (fewer than 3 x 928 bytes, each taking at most 3).
constexpr int VALUE_WEIGHT = 1 << 14;
constexpr int values(int count) { return count * VALUE_WEIGHT; }
constexpr int codewords(int count) { return values(count * TEXT_VALUES_PER_CODEWORD); }
constexpr int SWITCH = 1;  // a latch or shift value, or a mode codeword
constexpr int MODE_LATCH = codewords(1) + SWITCH;
constexpr int UNREACHED = std::numeric_limits<int>::max();
static_assert(values(4 * 3 * 928) < UNREACHED / 2);

constexpr int text_state(int submode, int odd) { return submode * 2 + odd; }
constexpr bool is_text_state(int state) { return state < TEXT_STATES; }
constexpr bool is_byte_state(int state) { return state >= FIRST_BYTE_STATE && state < FIRST_NUMERIC_STATE; }
constexpr bool is_numeric_state(int state) { return state >= FIRST_NUMERIC_STATE && state < START_STATE; }
// The pad value a text state needs before another mode, or at the end.
constexpr int pad_cost(int state) { return is_text_state(state) ? values(state % 2) : 0; }

// The state after one more byte of Byte Compaction, and its cost.
constexpr int byte_state_after(int state) {
  const int taken = is_byte_state(state) ? state - FIRST_BYTE_STATE : 0;
  return FIRST_BYTE_STATE + (taken + 1) % BYTE_GROUP_BYTES;
}
constexpr int byte_cost(int state) {
  if (!is_byte_state(state)) return pad_cost(state) + MODE_LATCH + codewords(1);
  return state - FIRST_BYTE_STATE == BYTE_GROUP_BYTES - 1 ? 0 : codewords(1);
}

// The state after one more digit of Numeric Compaction (states hold 1 to 44
// digits taken), and its cost: a group's first digit, and every third digit
// after it, adds a codeword.
constexpr int numeric_state_after(int state) {
  const int taken = is_numeric_state(state) ? state - FIRST_NUMERIC_STATE + 1 : 0;
  return FIRST_NUMERIC_STATE + taken % NUMERIC_GROUP_DIGITS;
}
constexpr int numeric_cost(int state) {
  if (!is_numeric_state(state)) return pad_cost(state) + MODE_LATCH + codewords(1);
  const int taken = state - FIRST_NUMERIC_STATE + 1;
  if (taken == NUMERIC_GROUP_DIGITS) return codewords(1);
  return (taken + 1) % 3 == 0 ? codewords(1) : 0;
}

constexpr int numeric_run_cost(int digits) {
  int state = START_STATE;
  int cost = -MODE_LATCH;
  for (int k = 0; k < digits; ++k) {
    cost += numeric_cost(state);
    state = numeric_state_after(state);
  }
  return cost;
}
static_assert(numeric_run_cost(1) == codewords(1) && numeric_run_cost(2) == codewords(1) &&
              numeric_run_cost(3) == codewords(2) && numeric_run_cost(44) == codewords(15) &&
              numeric_run_cost(45) == codewords(16) && numeric_run_cost(88) == codewords(30));

// The cheapest way found to a state after a byte; valid only where the
// column's reached mask has the state's bit.
struct Arrival {
  int cost;
  std::uint8_t from;
  CompactionStep step;
};
static_assert(STATE_COUNT <= 64);
struct Column {
  std::uint64_t reached;
  std::array<Arrival, STATE_COUNT> states;
};

void offer(Column& next, int to, int cost, int from, CompactionStep step) {
  const std::uint64_t bit = std::uint64_t{1} << to;
  if ((next.reached & bit) != 0 && next.states[to].cost <= cost) return;
  next.reached |= bit;
  next.states[to] = {cost, static_cast<std::uint8_t>(from), step};
}

// A byte as the programme reads it: the submodes that carry it (bit k for
// submode k), and whether it is a digit.
struct ByteCarriers {
  unsigned submodes = 0;
  bool digit = false;
};

ByteCarriers carriers_of(unsigned char c) {
  ByteCarriers carriers{0, c >= '0' && c <= '9'};
  for (int to = 0; to < TEXT_SUBMODE_COUNT; ++to)
    if (text_value(static_cast<TextSubmode>(to), c) >= 0) carriers.submodes |= 1u << to;
  return carriers;
}

// Every way to carry a byte from the state, at the cost so far. Another
// mode enters Text Compaction by TEXT_LATCH, in the upper submode.
void offer_all(Column& next, int from, int cost, ByteCarriers carriers) {
  const bool in_text = is_text_state(from);
  const int submode = in_text ? from / 2 : static_cast<int>(TextSubmode::upper);
  const int odd = in_text ? from % 2 : 0;
  const int text_from = text_state(submode, odd);
  const int text_cost = cost + (in_text ? 0 : MODE_LATCH);
  for (int to = 0; to < TEXT_SUBMODE_COUNT; ++to) {
    const auto target = static_cast<TextSubmode>(to);
    if ((carriers.submodes >> to & 1u) == 0) continue;
    const int latches = text_latches[submode][to].length;
    offer(next, text_state(to, (odd + latches + 1) % 2), text_cost + values(latches + 1) + latches * SWITCH, from,
          {StepKind::text, target});
    if (text_shifts[submode][to] >= 0)
      offer(next, text_from, text_cost + values(2) + SWITCH, from, {StepKind::text_shift, target});
  }
  if (odd == 0) offer(next, text_from, text_cost + codewords(2) + SWITCH, from, {StepKind::byte_shift});
  offer(next, byte_state_after(from), cost + byte_cost(from), from, {StepKind::byte});
  if (carriers.digit) offer(next, numeric_state_after(from), cost + numeric_cost(from), from, {StepKind::numeric});
}

}  // namespace

std::vector<CompactionStep> plan_compaction(std::string_view bytes, CompactionStart start) {
  // Only the reached states of a column are written and read.
  const auto columns = std::make_unique_for_overwrite<Column[]>(bytes.size() + 1);
  const int first = start == CompactionStart::text_in_force ? text_state(0, 0) : START_STATE;
  columns[0].reached = std::uint64_t{1} << first;
  columns[0].states[first].cost = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const ByteCarriers carriers = carriers_of(static_cast<unsigned char>(bytes[k]));
    columns[k + 1].reached = 0;
    for (std::uint64_t left = columns[k].reached; left != 0; left &= left - 1) {
      const int state = std::countr_zero(left);
      offer_all(columns[k + 1], state, columns[k].states[state].cost, carriers);
    }
  }
  const Column& last = columns[bytes.size()];
  int best = first;
  int best_cost = UNREACHED;
  for (std::uint64_t left = last.reached; left != 0; left &= left - 1) {
    const int state = std::countr_zero(left);
    const int cost = last.states[state].cost + pad_cost(state);
    if (cost < best_cost) {
      best = state;
      best_cost = cost;
    }
  }
  std::vector<CompactionStep> plan(bytes.size());
  for (std::size_t k = bytes.size(); k > 0; --k) {
    plan[k - 1] = columns[k].states[best].step;
    best = columns[k].states[best].from;
  }
  return plan;
}
