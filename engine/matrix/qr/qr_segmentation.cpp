#include "engine/matrix/qr/qr_segmentation.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

namespace {

// A dynamic programme over (characters written, set and mode of the open
// segment): the cost of a state is in sixths of a bit, the open segment not
// yet rounded up to whole bits. A segment closes rounded up; a new one adds
// its header, and the set's designator when the set changes (or opens the
// text). Keeping the cheapest way into each state is exact, since rounding
// up preserves order.
constexpr int UNREACHED = INT_MAX / 2;
constexpr int STATES = QR_MAX_CHARSETS * QR_MODES;
constexpr std::uint8_t FROM_START = STATES;

using StateCosts = std::array<int, STATES>;
using StateSources = std::array<std::uint8_t, STATES>;

constexpr int state_of(int charset, int mode) { return charset * QR_MODES + mode; }

constexpr int rounded_up(int sixths) { return (sixths + SIXTHS - 1) / SIXTHS * SIXTHS; }

// The cheapest closed state of each set.
struct Closed {
  std::array<int, QR_MAX_CHARSETS> cost;
  std::array<std::uint8_t, QR_MAX_CHARSETS> state;
};

Closed closed_states(const StateCosts& costs, int charsets) {
  Closed closed;
  closed.cost.fill(UNREACHED);
  closed.state.fill(FROM_START);
  for (int set = 0; set < charsets; ++set)
    for (int mode = 0; mode < QR_MODES; ++mode) {
      const int s = state_of(set, mode);
      if (costs[s] < UNREACHED && rounded_up(costs[s]) < closed.cost[set]) {
        closed.cost[set] = rounded_up(costs[s]);
        closed.state[set] = static_cast<std::uint8_t>(s);
      }
    }
  return closed;
}

// The cheapest way to open a segment in the set after character i - 1:
// from a closed segment of the same set, or of another set with the
// designator between; at the start, the designator alone.
int opening_cost(const Closed& closed, const std::array<int, QR_MAX_CHARSETS>& designator, int charsets, int set,
                 bool at_start, std::uint8_t& from) {
  if (at_start) {
    from = FROM_START;
    return designator[set];
  }
  int best = closed.cost[set];
  from = closed.state[set];
  for (int other = 0; other < charsets; ++other)
    if (other != set && closed.cost[other] + designator[set] < best) {
      best = closed.cost[other] + designator[set];
      from = closed.state[other];
    }
  return best;
}

// The segments read back from the state each came from: from[i][s] is s
// when character i continues a segment in state s, else the state of the
// segment before it (FROM_START for the first).
std::vector<QrSegment> segments_from(const std::vector<StateSources>& from, int last_state) {
  std::vector<QrSegment> segments;
  int state = last_state;
  int end = static_cast<int>(from.size());
  for (int i = end - 1; i >= 0; --i) {
    const std::uint8_t before = from[i][state];
    if (before == state) continue;
    segments.push_back({state / QR_MODES, static_cast<QrMode>(state % QR_MODES), i, end - i});
    end = i;
    state = before;
  }
  std::reverse(segments.begin(), segments.end());
  return segments;
}

}  // namespace

bool qr_segment(const QrText& text, int mode_class, QrSegmentation& out) {
  const std::size_t n = text.characters.size();
  out.segments.clear();
  out.bits = 0;
  if (n == 0) return true;
  std::array<int, QR_MODES> header{};
  for (int mode = 0; mode < QR_MODES; ++mode) {
    const QrModeHeader& h = qr_mode_header(mode_class, mode);
    header[mode] = h.available() ? SIXTHS * h.bits() : UNREACHED;
  }
  std::array<int, QR_MAX_CHARSETS> designator{};
  for (int set = 0; set < text.charsets; ++set)
    designator[set] = text.eci[set] == QR_NO_ECI ? 0 : SIXTHS * qr_eci_designator_bits(text.eci[set]);

  std::vector<StateSources> from(n);
  StateCosts costs;
  costs.fill(UNREACHED);
  for (std::size_t i = 0; i < n; ++i) {
    const Closed closed = closed_states(costs, text.charsets);
    StateCosts next;
    next.fill(UNREACHED);
    const QrCharacter& c = text.characters[i];
    for (int set = 0; set < text.charsets; ++set) {
      std::uint8_t opened_from;
      const int opening = opening_cost(closed, designator, text.charsets, set, i == 0, opened_from);
      for (int mode = 0; mode < QR_MODES; ++mode) {
        if (c.cost[set][mode] == 0 || header[mode] == UNREACHED) continue;
        const int s = state_of(set, mode);
        const int opened = opening + header[mode];
        if (costs[s] < UNREACHED && costs[s] <= opened) {
          next[s] = costs[s] + c.cost[set][mode];
          from[i][s] = static_cast<std::uint8_t>(s);
        } else if (opened < UNREACHED) {
          next[s] = opened + c.cost[set][mode];
          from[i][s] = opened_from;
        }
      }
    }
    costs = next;
  }
  const Closed closed = closed_states(costs, text.charsets);
  int best_set = 0;
  for (int set = 1; set < text.charsets; ++set)
    if (closed.cost[set] < closed.cost[best_set]) best_set = set;
  if (closed.cost[best_set] >= UNREACHED) return false;
  out.segments = segments_from(from, closed.state[best_set]);
  out.bits = closed.cost[best_set] / SIXTHS;
  return true;
}

bool qr_class_has_modes_for(const QrText& text, int mode_class) {
  for (const QrCharacter& c : text.characters) {
    bool carried = false;
    for (int set = 0; set < text.charsets; ++set)
      for (int mode = 0; mode < QR_MODES; ++mode)
        carried = carried || (c.cost[set][mode] != 0 && qr_mode_header(mode_class, mode).available());
    if (!carried) return false;
  }
  return true;
}
