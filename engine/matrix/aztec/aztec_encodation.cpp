#include "engine/matrix/aztec/aztec_encodation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <string>

#include "engine/matrix/aztec/aztec_tables.h"
#include "engine/matrix/symbol_data.h"

namespace aztec {
namespace {

constexpr int UNREACHED = INT_MAX / 4;
constexpr int BYTE_BITS = 8;
constexpr int BINARY_HEADER_BITS = mode_bits[UPPER] + BINARY_SHORT_LENGTH_BITS;  // B/S and a 5-bit length

// The binary-shift runs the programme follows, for each mode a run returns
// to (upper, lower, mixed): runs of 1 to 31 bytes, each a state of its own
// since the 32nd byte brings the long length, and one state for longer runs.
constexpr int BINARY_MODES = 3;
constexpr int LONG_RUN = BINARY_SHORT_MAX;  // state k < LONG_RUN is a run of k + 1 bytes
constexpr int RUN_STATES = BINARY_SHORT_MAX + 1;
static_assert(UPPER < BINARY_MODES && LOWER < BINARY_MODES && MIXED < BINARY_MODES);

// FLG(n) carries n digits: none for FNC1, the designator's for an ECI.
std::string flg_digits(int token) { return token == FNC1_TOKEN ? "" : std::to_string(token - ECI_TOKEN); }

// The bits of one token written in a mode, 0 when the mode cannot write it.
int token_bits(int mode, int token) {
  if (is_byte_token(token)) return character_codes[mode][token] != NO_CODE ? mode_bits[mode] : 0;
  if (mode != PUNCT) return 0;
  return mode_bits[PUNCT] + FLG_COUNT_BITS + mode_bits[DIGIT] * static_cast<int>(flg_digits(token).size());
}

void write_token(BitString& out, int mode, int token) {
  if (is_byte_token(token)) return append_bits(out, character_codes[mode][token], mode_bits[mode]);
  const std::string digits = flg_digits(token);
  append_bits(out, FLG_CODE, mode_bits[PUNCT]);
  append_bits(out, static_cast<int>(digits.size()), FLG_COUNT_BITS);
  for (char digit : digits) append_bits(out, digit - '0' + FLG_DIGIT_BASE, mode_bits[DIGIT]);
}

void write_latch(BitString& out, int from, int to) {
  const LatchPath& path = latch_paths[from][to];
  for (int step = 0; step < path.steps; ++step)
    append_bits(out, latch_codes[path.modes[step]][path.modes[step + 1]], mode_bits[path.modes[step]]);
}

// How the programme reached a mode at a position.
enum class Move : std::uint8_t { START, LATCH, DIRECT, SHIFT, PAIR, PAIR_SHIFT, BINARY_END };
struct Arrival {
  Move move = Move::START;
  std::int8_t detail = 0;  // LATCH: the mode left; SHIFT: the mode shifted to; BINARY_END: the run state
};

struct Step {
  int position;  // after the step
  int mode;      // the mode the step ends in
  Arrival arrival;
};

// The binary-shift runs alive at one position: their costs, and a mask of
// the live states for each mode they return to.
struct Runs {
  std::array<std::array<int, RUN_STATES>, BINARY_MODES> cost;
  std::array<std::uint32_t, BINARY_MODES> live{};
};
static_assert(RUN_STATES <= 32);

// The dynamic programme. Its states at each position between tokens are
// the five modes latched, and the binary-shift runs still open; each state
// keeps the fewest bits that reach it and how it was reached, and the best
// way back from the end is written out.
class Programme {
 public:
  explicit Programme(std::span<const int> tokens)
      : tokens_(tokens),
        cost_(tokens.size() + 1, filled(UNREACHED)),
        arrival_(tokens.size() + 1),
        long_run_length_(tokens.size() + 1) {
    cost_[0][UPPER] = 0;
    const int n = static_cast<int>(tokens.size());
    for (int position = 0;; ++position) {
      end_runs(position);
      latch(position);
      if (position == n) break;
      advance(position);
      advance_runs(position);
    }
  }

  BitString bits() const {
    std::vector<Step> steps = best_steps();
    BitString out;
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) write_step(out, *step);
    return out;
  }

 private:
  static std::array<int, MODE_COUNT> filled(int value) {
    std::array<int, MODE_COUNT> a;
    a.fill(value);
    return a;
  }

  Runs& runs_at(int position) { return runs_[position & 1]; }

  void offer(int position, int mode, int cost, Arrival how) {
    if (cost >= cost_[position][mode]) return;
    cost_[position][mode] = cost;
    arrival_[position][mode] = how;
  }

  // A binary-shift run may end at any position, back in the mode it left.
  void end_runs(int position) {
    const Runs& runs = runs_at(position);
    for (int mode = 0; mode < BINARY_MODES; ++mode)
      for (std::uint32_t live = runs.live[mode]; live != 0; live &= live - 1) {
        const int state = std::countr_zero(live);
        offer(position, mode, runs.cost[mode][state], {Move::BINARY_END, static_cast<std::int8_t>(state)});
      }
  }

  // One latch path leads anywhere at its least cost (the latch table is
  // closed under composition), so one pass over the modes is enough.
  void latch(int position) {
    const std::array<int, MODE_COUNT> before = cost_[position];
    for (int to = 0; to < MODE_COUNT; ++to)
      for (int from = 0; from < MODE_COUNT; ++from)
        if (from != to && before[from] < UNREACHED)
          offer(position, to, before[from] + latch_paths[from][to].bits, {Move::LATCH, static_cast<std::int8_t>(from)});
  }

  void advance(int position) {
    const int token = tokens_[position];
    std::array<int, MODE_COUNT> bits_in;
    for (int mode = 0; mode < MODE_COUNT; ++mode) bits_in[mode] = token_bits(mode, token);
    const bool pair_follows = position + 1 < static_cast<int>(tokens_.size()) && is_byte_token(token) &&
                              pair_code(token, tokens_[position + 1]) != NO_CODE;
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
      const int cost = cost_[position][mode];
      if (bits_in[mode] != 0) offer(position + 1, mode, cost + bits_in[mode], {Move::DIRECT});
      for (int target : {UPPER, PUNCT})
        if (shift_codes[mode][target] != NO_CODE && bits_in[target] != 0)
          offer(position + 1, mode, cost + mode_bits[mode] + bits_in[target],
                {Move::SHIFT, static_cast<std::int8_t>(target)});
      if (pair_follows && mode == PUNCT) offer(position + 2, mode, cost + mode_bits[PUNCT], {Move::PAIR});
      if (pair_follows && shift_codes[mode][PUNCT] != NO_CODE)
        offer(position + 2, mode, cost + mode_bits[mode] + mode_bits[PUNCT], {Move::PAIR_SHIFT});
    }
  }

  // Every run takes the byte, and a new run starts with it. A run is
  // dropped when a new one from its mode is never worse: a short run that
  // costs at least as much (the new one reaches the long length later), a
  // long run that costs at least as much as a new one in the long length.
  void advance_runs(int position) {
    const Runs& now = runs_at(position);
    Runs& next = runs_at(position + 1);
    next.live.fill(0);
    if (!is_byte_token(tokens_[position])) return;
    int* const next_long_length = long_run_length_[position + 1].data();
    for (int mode = 0; mode < BINARY_MODES; ++mode) {
      const int fresh = cost_[position][mode] + BINARY_HEADER_BITS;
      auto keep = [&](int state, int cost) {
        next.cost[mode][state] = cost;
        next.live[mode] |= 1u << state;
      };
      keep(0, fresh + BYTE_BITS);
      for (std::uint32_t live = now.live[mode]; live != 0; live &= live - 1) {
        const int state = std::countr_zero(live);
        const int cost = now.cost[mode][state];
        if (cost >= fresh + (state == LONG_RUN ? BINARY_LONG_LENGTH_BITS : 0)) continue;
        if (state + 1 < LONG_RUN) {
          keep(state + 1, cost + BYTE_BITS);
        } else if (state + 1 == LONG_RUN) {
          keep(LONG_RUN, cost + BYTE_BITS + BINARY_LONG_LENGTH_BITS);
          next_long_length[mode] = BINARY_SHORT_MAX + 1;
        } else {
          // The long run goes on unless it is full, or the run of 31 just
          // made longer costs less (or as much, and is shorter). Keeping the
          // cheaper of two long runs is exact until one reaches 2078 bytes
          // and must be cut, where the other might have come out cheaper.
          const int length = long_run_length_[position][mode];
          const bool taken = (next.live[mode] >> LONG_RUN) & 1;
          if (length == BINARY_LONG_MAX || (taken && next.cost[mode][LONG_RUN] <= cost + BYTE_BITS)) continue;
          keep(LONG_RUN, cost + BYTE_BITS);
          next_long_length[mode] = length + 1;
        }
      }
    }
  }

  int run_length(int position, int mode, int state) const {
    return state < LONG_RUN ? state + 1 : long_run_length_[position][mode];
  }

  std::vector<Step> best_steps() const {
    int position = static_cast<int>(tokens_.size());
    const auto& last = cost_[position];
    int mode = static_cast<int>(std::min_element(last.begin(), last.end()) - last.begin());
    std::vector<Step> steps;
    for (Arrival a = arrival_[position][mode]; a.move != Move::START; a = arrival_[position][mode]) {
      steps.push_back({position, mode, a});
      switch (a.move) {
        case Move::LATCH: mode = a.detail; break;
        case Move::DIRECT:
        case Move::SHIFT: position -= 1; break;
        case Move::PAIR:
        case Move::PAIR_SHIFT: position -= 2; break;
        case Move::BINARY_END: position -= run_length(position, mode, a.detail); break;
        case Move::START: break;
      }
    }
    return steps;
  }

  void write_step(BitString& out, const Step& step) const {
    const int mode = step.mode;
    switch (step.arrival.move) {
      case Move::LATCH: return write_latch(out, step.arrival.detail, mode);
      case Move::DIRECT: return write_token(out, mode, tokens_[step.position - 1]);
      case Move::SHIFT:
        append_bits(out, shift_codes[mode][step.arrival.detail], mode_bits[mode]);
        return write_token(out, step.arrival.detail, tokens_[step.position - 1]);
      case Move::PAIR_SHIFT: append_bits(out, shift_codes[mode][PUNCT], mode_bits[mode]); [[fallthrough]];
      case Move::PAIR:
        return append_bits(out, pair_code(tokens_[step.position - 2], tokens_[step.position - 1]), mode_bits[PUNCT]);
      case Move::BINARY_END: return write_binary_run(out, step);
      case Move::START: return;
    }
  }

  void write_binary_run(BitString& out, const Step& step) const {
    const int length = run_length(step.position, step.mode, step.arrival.detail);
    append_bits(out, BINARY_SHIFT_CODE, mode_bits[step.mode]);
    if (length <= BINARY_SHORT_MAX) {
      append_bits(out, length, BINARY_SHORT_LENGTH_BITS);
    } else {
      append_bits(out, 0, BINARY_SHORT_LENGTH_BITS);
      append_bits(out, length - BINARY_SHORT_MAX, BINARY_LONG_LENGTH_BITS);
    }
    for (int k = step.position - length; k < step.position; ++k) append_bits(out, tokens_[k], BYTE_BITS);
  }

  std::span<const int> tokens_;
  std::vector<std::array<int, MODE_COUNT>> cost_;
  std::vector<std::array<Arrival, MODE_COUNT>> arrival_;
  std::vector<std::array<int, BINARY_MODES>> long_run_length_;  // of the long-run state at each position
  std::array<Runs, 2> runs_{};                                   // at even and odd positions
};

}  // namespace

std::vector<int> data_tokens(std::string_view bytes, int eci, bool gs1) {
  std::vector<int> tokens;
  tokens.reserve(bytes.size() + 2);
  if (eci >= 0) tokens.push_back(ECI_TOKEN + eci);
  if (gs1) tokens.push_back(FNC1_TOKEN);
  for (char byte : bytes)
    tokens.push_back(gs1 && byte == GS1_SEPARATOR ? FNC1_TOKEN : static_cast<unsigned char>(byte));
  return tokens;
}

BitString encode_tokens(std::span<const int> tokens) { return Programme(tokens).bits(); }

}  // namespace aztec
