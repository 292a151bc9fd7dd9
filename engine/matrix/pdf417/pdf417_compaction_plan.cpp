#include "engine/matrix/pdf417/pdf417_compaction.h"

#include <array>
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

struct Arrival {
  int cost = UNREACHED;
  std::uint8_t from = 0;
  CompactionStep step{};
};
using Column = std::array<Arrival, STATE_COUNT>;

void offer(Column& next, int to, int cost, int from, CompactionStep step) {
  if (cost < next[to].cost) next[to] = {cost, static_cast<std::uint8_t>(from), step};
}

// Every way to carry byte c from the state, at the cost so far. Another
// mode enters Text Compaction by TEXT_LATCH, in the upper submode.
void offer_all(Column& next, int from, int cost, unsigned char c) {
  const bool in_text = is_text_state(from);
  const int submode = in_text ? from / 2 : static_cast<int>(TextSubmode::upper);
  const int odd = in_text ? from % 2 : 0;
  const int text_from = text_state(submode, odd);
  const int text_cost = cost + (in_text ? 0 : MODE_LATCH);
  for (int to = 0; to < TEXT_SUBMODE_COUNT; ++to) {
    const auto target = static_cast<TextSubmode>(to);
    if (text_value(target, c) < 0) continue;
    const int latches = text_latches[submode][to].length;
    offer(next, text_state(to, (odd + latches + 1) % 2), text_cost + values(latches + 1) + latches * SWITCH, from,
          {StepKind::text, target});
    if (text_shifts[submode][to] >= 0)
      offer(next, text_from, text_cost + values(2) + SWITCH, from, {StepKind::text_shift, target});
  }
  if (odd == 0) offer(next, text_from, text_cost + codewords(2) + SWITCH, from, {StepKind::byte_shift});
  offer(next, byte_state_after(from), cost + byte_cost(from), from, {StepKind::byte});
  if (c >= '0' && c <= '9') offer(next, numeric_state_after(from), cost + numeric_cost(from), from, {StepKind::numeric});
}

}  // namespace

std::vector<CompactionStep> plan_compaction(std::string_view bytes, CompactionStart start) {
  std::vector<Column> columns(bytes.size() + 1);
  const int first = start == CompactionStart::text_in_force ? text_state(0, 0) : START_STATE;
  columns[0][first].cost = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    for (int state = 0; state < STATE_COUNT; ++state)
      if (columns[k][state].cost != UNREACHED)
        offer_all(columns[k + 1], state, columns[k][state].cost, static_cast<unsigned char>(bytes[k]));
  }
  int best = first;
  int best_cost = UNREACHED;
  for (int state = 0; state < STATE_COUNT; ++state) {
    const int cost = columns.back()[state].cost;
    if (cost != UNREACHED && cost + pad_cost(state) < best_cost) {
      best = state;
      best_cost = cost + pad_cost(state);
    }
  }
  std::vector<CompactionStep> plan(bytes.size());
  for (std::size_t k = bytes.size(); k > 0; --k) {
    plan[k - 1] = columns[k][best].step;
    best = columns[k][best].from;
  }
  return plan;
}
