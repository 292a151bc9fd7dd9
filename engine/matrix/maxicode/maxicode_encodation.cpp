#include "engine/matrix/maxicode/maxicode_encodation.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <iterator>

#include "engine/matrix/maxicode/maxicode_map.h"

namespace {

// The codewords that change the set in force: a latch to A or B, a shift
// and a lock to C, D or E (the lock read in the set just shifted to).
struct MaxiLatch {
  int count = 0;
  std::array<std::int8_t, 2> values{};
};
using LatchTable = std::array<std::array<MaxiLatch, MAXI_SETS>, MAXI_SETS>;

constexpr MaxiFunction shift_to(int set) { return static_cast<MaxiFunction>(MAXI_SHIFT_A + set); }

constexpr MaxiLatch latch_between(int from, int to) {
  if (from == to) return {};
  if (to == MAXI_SET_A || to == MAXI_SET_B) {
    const MaxiFunction latch = to == MAXI_SET_A ? MAXI_LATCH_A : MAXI_LATCH_B;
    return {1, {static_cast<std::int8_t>(maxi_function_value(from, latch)), 0}};
  }
  const MaxiFunction lock = static_cast<MaxiFunction>(MAXI_LOCK_C + to - MAXI_SET_C);
  return {2,
          {static_cast<std::int8_t>(maxi_function_value(from, shift_to(to))),
           static_cast<std::int8_t>(maxi_function_value(to, lock))}};
}

constexpr LatchTable build_latches() {
  LatchTable table{};
  for (int from = 0; from < MAXI_SETS; ++from)
    for (int to = 0; to < MAXI_SETS; ++to) table[from][to] = latch_between(from, to);
  return table;
}
constexpr LatchTable maxi_latches = build_latches();

// Every set reaches every other, and no detour through a third set is
// shorter than the direct way, so one latch between characters suffices.
constexpr bool latches_are_complete_and_direct() {
  for (int from = 0; from < MAXI_SETS; ++from)
    for (int to = 0; to < MAXI_SETS; ++to) {
      const MaxiLatch& latch = maxi_latches[from][to];
      for (int k = 0; k < latch.count; ++k)
        if (latch.values[k] < 0) return false;
      for (int via = 0; via < MAXI_SETS; ++via)
        if (maxi_latches[from][via].count + maxi_latches[via][to].count < latch.count) return false;
    }
  return true;
}
static_assert(latches_are_complete_and_direct());
static_assert(maxi_latches[MAXI_SET_A][MAXI_SET_B].count == 1 && maxi_latches[MAXI_SET_A][MAXI_SET_C].count == 2);

// Whether a shift leads from one set to another, by set pair.
constexpr std::array<std::array<bool, MAXI_SETS>, MAXI_SETS> maxi_shifts = [] {
  std::array<std::array<bool, MAXI_SETS>, MAXI_SETS> table{};
  for (int from = 0; from < MAXI_SETS; ++from)
    for (int to = 0; to < MAXI_SETS; ++to) table[from][to] = from != to && maxi_function_value(from, shift_to(to)) >= 0;
  return table;
}();

// The sets a shift from each set reaches, bit s for set s.
constexpr std::array<unsigned, MAXI_SETS> maxi_shift_targets = [] {
  std::array<unsigned, MAXI_SETS> targets{};
  for (int from = 0; from < MAXI_SETS; ++from)
    for (int to = 0; to < MAXI_SETS; ++to)
      if (maxi_shifts[from][to]) targets[from] |= 1u << to;
  return targets;
}();

// Values that mean the same in every set.
constexpr bool is_in_every_set(MaxiFunction function, int value) {
  for (int set = 0; set < MAXI_SETS; ++set)
    if (maxi_function_value(set, function) != value) return false;
  return true;
}
constexpr int ECI_VALUE = 27;
constexpr int NS_VALUE = 31;
static_assert(is_in_every_set(MAXI_ECI, ECI_VALUE) && is_in_every_set(MAXI_NS, NS_VALUE));

// How characters are taken in the set in force, which stays in force after
// them: directly, after a shift to another set, two or three after 2SHIFT A
// or 3SHIFT A, nine digits after NS.
enum class Step : std::uint8_t { direct, shift, two_shift_a, three_shift_a, numeric_shift };

struct StepForm {
  int characters;
  int codewords;
};
constexpr StepForm step_forms[] = {{1, 1}, {1, 2}, {2, 3}, {3, 4}, {MAXI_NS_DIGITS, 1 + MAXI_NS_CODEWORDS}};
static_assert(std::size(step_forms) == static_cast<std::size_t>(Step::numeric_shift) + 1);

constexpr const StepForm& form_of(Step step) { return step_forms[static_cast<int>(step)]; }

constexpr int UNREACHED = INT_MAX / 2;
constexpr int CODEWORD_MASK = MAXI_VALUES - 1;
static_assert(MAXI_VALUES == 1 << MAXI_CODEWORD_BITS);

// The cheapest way to have taken the first characters with a set in force:
// arrived by a step in that set, or settled there by a latch after arriving.
struct Arrival {
  int cost = UNREACHED;
  Step step = Step::direct;
  int shift_set = 0;
};
struct Settling {
  int cost = UNREACHED;
  int from_set = 0;
};

struct Plan {
  std::string_view bytes;
  std::vector<std::array<Arrival, MAXI_SETS>> arrived;
  std::vector<std::array<Settling, MAXI_SETS>> settled;
};

// ISO/IEC 16023 puts CR at value 0 of set A, which some readers take as LF;
// CR goes through set E, where every reader agrees.
constexpr int encodable_value(int set, unsigned char byte) {
  if (set == MAXI_SET_A && byte == '\r') return -1;
  return maxi_byte_value(set, byte);
}

// The sets that can take each byte, bit s for set s.
constexpr std::array<std::uint8_t, MAXI_BYTES> maxi_sets_holding = [] {
  std::array<std::uint8_t, MAXI_BYTES> sets{};
  for (int byte = 0; byte < MAXI_BYTES; ++byte)
    for (int set = 0; set < MAXI_SETS; ++set)
      if (encodable_value(set, static_cast<unsigned char>(byte)) >= 0) sets[byte] |= static_cast<std::uint8_t>(1u << set);
  return sets;
}();

bool is_digit_run(std::string_view bytes, std::size_t at) {
  if (at + MAXI_NS_DIGITS > bytes.size()) return false;
  return std::all_of(bytes.begin() + at, bytes.begin() + at + MAXI_NS_DIGITS,
                     [](char c) { return c >= '0' && c <= '9'; });
}

// What the characters from a position allow, the same whichever set is in
// force: the sets that hold the first, whether two or three in a row are in
// set A, and whether nine digits follow.
struct Reach {
  unsigned sets_holding = 0;  // bit s for set s
  int in_set_a = 0;           // characters from here in set A, counted up to 3
  bool digit_run = false;
};

Reach reach_at(std::string_view bytes, std::size_t at) {
  Reach reach;
  auto sets_of = [&](std::size_t k) { return maxi_sets_holding[static_cast<unsigned char>(bytes[k])]; };
  reach.sets_holding = sets_of(at);
  constexpr unsigned SET_A = 1u << MAXI_SET_A;
  while (reach.in_set_a < 3 && at + reach.in_set_a < bytes.size() && (sets_of(at + reach.in_set_a) & SET_A) != 0)
    ++reach.in_set_a;
  reach.digit_run = is_digit_run(bytes, at);
  return reach;
}

// Takes characters from at by the step, if that is the cheapest way yet to
// where it leads.
void relax(Plan& plan, std::size_t at, int set, Step step, int shift_set = 0) {
  const int cost = plan.settled[at][set].cost + form_of(step).codewords;
  Arrival& arrival = plan.arrived[at + form_of(step).characters][set];
  if (cost < arrival.cost) arrival = {cost, step, shift_set};
}

// Each set's cheapest arrival, with the latch to it; of equal costs, the
// lowest set latched from.
void settle(Plan& plan, std::size_t at) {
  for (int from = 0; from < MAXI_SETS; ++from) {
    const int arrived = plan.arrived[at][from].cost;
    if (arrived >= UNREACHED) continue;
    for (int to = 0; to < MAXI_SETS; ++to) {
      const int cost = arrived + maxi_latches[from][to].count;
      if (cost < plan.settled[at][to].cost) plan.settled[at][to] = {cost, from};
    }
  }
}

void take_steps(Plan& plan, std::size_t at, int set, const Reach& reach) {
  if (plan.settled[at][set].cost >= UNREACHED) return;
  if (reach.sets_holding >> set & 1) relax(plan, at, set, Step::direct);
  for (unsigned to = maxi_shift_targets[set] & reach.sets_holding; to != 0; to &= to - 1)
    relax(plan, at, set, Step::shift, std::countr_zero(to));
  if (reach.in_set_a >= 2 && maxi_function_value(set, MAXI_2SHIFT_A) >= 0) relax(plan, at, set, Step::two_shift_a);
  if (reach.in_set_a >= 3 && maxi_function_value(set, MAXI_3SHIFT_A) >= 0)
    relax(plan, at, set, Step::three_shift_a);
  if (reach.digit_run) relax(plan, at, set, Step::numeric_shift);
}

Plan plan_for(std::string_view bytes) {
  Plan plan{bytes, std::vector<std::array<Arrival, MAXI_SETS>>(bytes.size() + 1),
            std::vector<std::array<Settling, MAXI_SETS>>(bytes.size() + 1)};
  plan.arrived[0][MAXI_SET_A].cost = 0;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    settle(plan, at);
    const Reach reach = reach_at(bytes, at);
    for (int set = 0; set < MAXI_SETS; ++set) take_steps(plan, at, set, reach);
  }
  return plan;
}

void append_step(std::string_view bytes, std::size_t at, int set, const Arrival& arrival,
                 std::vector<std::uint8_t>& out) {
  auto value_in = [&](int in_set, std::size_t k) {
    return static_cast<std::uint8_t>(encodable_value(in_set, static_cast<unsigned char>(bytes[at + k])));
  };
  switch (arrival.step) {
    case Step::direct:
      out.push_back(value_in(set, 0));
      return;
    case Step::shift:
      out.push_back(static_cast<std::uint8_t>(maxi_function_value(set, shift_to(arrival.shift_set))));
      out.push_back(value_in(arrival.shift_set, 0));
      return;
    case Step::two_shift_a:
    case Step::three_shift_a:
      out.push_back(static_cast<std::uint8_t>(
          maxi_function_value(set, arrival.step == Step::two_shift_a ? MAXI_2SHIFT_A : MAXI_3SHIFT_A)));
      for (int k = 0; k < form_of(arrival.step).characters; ++k) out.push_back(value_in(MAXI_SET_A, k));
      return;
    case Step::numeric_shift: {
      int digits = 0;
      for (int k = 0; k < MAXI_NS_DIGITS; ++k) digits = digits * 10 + (bytes[at + k] - '0');
      out.push_back(NS_VALUE);
      for (int k = MAXI_NS_CODEWORDS - 1; k >= 0; --k)
        out.push_back(static_cast<std::uint8_t>((digits >> (MAXI_CODEWORD_BITS * k)) & CODEWORD_MASK));
      return;
    }
  }
}

// A step of the cheapest plan: the latch before it, and the step.
struct PlannedStep {
  std::size_t at;
  int from_set;
  int set;
  Arrival arrival;
};

// The codewords of the cheapest plan, traced back from its end.
MaxiMessage cheapest_codewords(const Plan& plan) {
  std::size_t at = plan.bytes.size();
  int set = MAXI_SET_A;
  for (int s = 0; s < MAXI_SETS; ++s)
    if (plan.arrived[at][s].cost < plan.arrived[at][set].cost) set = s;
  MaxiMessage message{{}, static_cast<MaxiSet>(set)};

  std::vector<PlannedStep> steps;
  steps.reserve(at);
  while (at > 0) {
    const Arrival& arrival = plan.arrived[at][set];
    at -= form_of(arrival.step).characters;
    const int from = plan.settled[at][set].from_set;
    steps.push_back({at, from, set, arrival});
    set = from;
  }
  // A character takes at most two codewords, and a latch two more.
  message.codewords.reserve(4 * steps.size());
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    const MaxiLatch& latch = maxi_latches[step->from_set][step->set];
    message.codewords.insert(message.codewords.end(), latch.values.begin(), latch.values.begin() + latch.count);
    append_step(plan.bytes, step->at, step->set, step->arrival, message.codewords);
  }
  return message;
}

// The designator in 1 to 4 codewords: 0xxxxx up to 31, 10xxxx xxxxxx up to
// 1023, 110xxx and two more up to 32767, 1110xx and three more beyond.
void append_eci(int eci, std::vector<std::uint8_t>& out) {
  struct EciForm {
    int limit;
    int codewords;
    int prefix;
  };
  constexpr EciForm forms[] = {{1 << 5, 1, 0}, {1 << 10, 2, 0b10}, {1 << 15, 3, 0b110}, {1 << 20, 4, 0b1110}};
  out.push_back(ECI_VALUE);
  for (const EciForm& form : forms) {
    if (eci >= form.limit) continue;
    const int value_bits = (MAXI_CODEWORD_BITS - 1) * form.codewords;  // each codeword gives a bit to the prefix
    const int value = form.prefix << value_bits | eci;
    for (int k = form.codewords - 1; k >= 0; --k)
      out.push_back(static_cast<std::uint8_t>((value >> (MAXI_CODEWORD_BITS * k)) & CODEWORD_MASK));
    return;
  }
}

}  // namespace

MaxiMessage maxi_encodation(std::string_view bytes, int eci) {
  MaxiMessage message = cheapest_codewords(plan_for(bytes));
  if (eci < 0) return message;
  std::vector<std::uint8_t> designated;
  append_eci(eci, designated);
  message.codewords.insert(message.codewords.begin(), designated.begin(), designated.end());
  return message;
}

std::vector<std::uint8_t> maxi_padded(const MaxiMessage& message, int capacity) {
  std::vector<std::uint8_t> codewords = message.codewords;
  if (static_cast<int>(codewords.size()) >= capacity) return codewords;
  int set = message.final_set;
  if (maxi_function_value(set, MAXI_PAD) < 0) {
    codewords.push_back(static_cast<std::uint8_t>(maxi_function_value(set, MAXI_LATCH_A)));
    set = MAXI_SET_A;
  }
  codewords.resize(capacity, static_cast<std::uint8_t>(maxi_function_value(set, MAXI_PAD)));
  return codewords;
}
