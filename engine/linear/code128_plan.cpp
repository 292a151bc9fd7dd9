/*
 * Plans the Code 128 code set of each data position and turns one planned position at a time into
 * symbol values. plan_code128_positions marks extended bytes and cuts the text into class blocks
 * in a per-thread block list. It then resolves those blocks into sets A, B, C or single shifts,
 * evens out odd set C blocks and copies each block's mode onto its positions. The block list is
 * shared by these steps, so they must run in that order. emit_code128_position walks the plan with
 * the set in force and pushes latches, FNC4s, SHIFTs and values into a Code128Values, whose
 * overflow flag the caller checks once at the end.
 */
#include "engine/linear/code128_plan.h"

#include <cstring>
#include <iterator>
#include <optional>

#include "engine/helpers.h"

namespace {

// Each build_code_set_blocks call clears this list. Text of at most 160 characters gives at most
// 160 blocks, and the odd set C rule adds at most one more.
thread_local CodeSetBlock code_set_blocks[MAX_CODE_SET_BLOCKS];

// Sums the digit widths of a pattern, e.g. "212222" gives 11 modules.
constexpr int pattern_modules(const char* pattern) {
  int modules = 0;
  for (; *pattern; ++pattern) modules += *pattern - '0';
  return modules;
}

constexpr bool symbol_patterns_are_11_modules() {
  for (int value = 0; value < CODE128_STOP; ++value)
    if (pattern_modules(code128_patterns[value]) != 11) return false;
  return true;
}

static_assert(std::size(code128_patterns) == CODE128_STOP + 1);
// Symbol characters 0 to 105 must all be 11 modules wide, and the stop, "2331112", 13.
static_assert(symbol_patterns_are_11_modules());
static_assert(pattern_modules(code128_patterns[CODE128_STOP]) == 13);

// Shifted, each extended byte costs one FNC4; latched, a run costs an opening and a closing FNC4
// pair. A run of 5 costs 5 shifted but 4 latched. A run that ends the data needs no closing pair,
// so 3 already saves one.
constexpr int LATCHED_RUN_LENGTH = 5;
constexpr int LATCHED_END_RUN_LENGTH = 3;

bool is_latched_set(CodeMode mode) {
  return mode == CodeMode::set_a || mode == CodeMode::set_b || mode == CodeMode::set_c;
}

bool is_shift(CodeMode mode) { return mode == CodeMode::shift_a || mode == CodeMode::shift_b; }

// The mode a block of the given class and length resolves to; previous is
// the resolved block before it (none for the first block), next_is_a_only
// tells the class of the block after it.
CodeMode resolved_mode(CodeMode cls, int length, const CodeSetBlock* previous, bool next_is_a_only) {
  // Example: "AB12" gives a_or_b and digit blocks. "AB" becomes set B, and the two digits follow
  // set B, so merging makes one set B block. "AB12345" would put the digits in set C.
  bool first = previous == nullptr;
  switch (cls) {
    case CodeMode::digit:
      if (length >= 4) return CodeMode::set_c;
      [[fallthrough]];
    case CodeMode::a_or_b:
      if (!first && previous->mode == CodeMode::set_a) return CodeMode::set_a;
      if (!first && previous->mode == CodeMode::set_b) return CodeMode::set_b;
      return next_is_a_only ? CodeMode::set_a : CodeMode::set_b;
    case CodeMode::a_only:
      // A single set A character after a set B block becomes one shifted position instead of a
      // latch there and back.
      return first || length >= 2 || previous->mode == CodeMode::set_a ? CodeMode::set_a : CodeMode::shift_a;
    default:
      return first || length >= 2 || previous->mode == CodeMode::set_b ? CodeMode::set_b : CodeMode::shift_b;
  }
}

// Code 128: the last digit goes to the block after it, or to a new set B
// block when it is the only one.
void give_last_digit_to_next_block(int& block_count) {
  // The first block is odd set C, so it has at least 5 digits and keeps at least 4. The new set B
  // block starts at length 0 and the next line makes it 1.
  --code_set_blocks[0].length;
  if (block_count == 1) code_set_blocks[block_count++] = {0, CodeMode::set_b};
  ++code_set_blocks[1].length;
}

// Code 16K: the first digit becomes a new set B block; the blocks move up
// one place, copied from the last one down.
void split_first_digit_into_set_b_block(int& block_count) {
  // Copying downward keeps each block from being overwritten before it moves. This needs room for
  // one more entry in the list.
  for (int i = block_count; i > 0; --i) code_set_blocks[i] = code_set_blocks[i - 1];
  code_set_blocks[0] = {1, CodeMode::set_b};
  --code_set_blocks[1].length;
  ++block_count;
}

// Makes the first set C block even by the rule, then moves the first digit of
// every later set C block of odd length to the end of the block before it.
void even_code_c_blocks(int& block_count, OddFirstCodeC rule) {
  const CodeSetBlock& first = code_set_blocks[0];
  if (block_count > 0 && first.mode == CodeMode::set_c && first.length % 2 == 1) {
    if (rule == OddFirstCodeC::last_digit_to_next_block)
      give_last_digit_to_next_block(block_count);
    else
      split_first_digit_into_set_b_block(block_count);
  }
  // A block's first digit directly follows the previous block's last position, so moving it keeps
  // the blocks contiguous. After merging, the block before a set C block is never set C.
  for (int i = 1; i < block_count; ++i) {
    if (code_set_blocks[i].mode != CodeMode::set_c || code_set_blocks[i].length % 2 == 0) continue;
    ++code_set_blocks[i - 1].length;
    --code_set_blocks[i].length;
  }
}

// Values 101 and 100 act as FNC4 in sets A and B. Extended bytes never classify as digits, so an
// FNC4 is only pushed while set A or B is in force.
int fnc4_of(CodeMode in_force) { return in_force == CodeMode::set_a ? CODE128_CODE_A : CODE128_CODE_B; }

int latch_to(CodeMode set) {
  if (set == CodeMode::set_a) return CODE128_CODE_A;
  if (set == CodeMode::set_b) return CODE128_CODE_B;
  return CODE128_CODE_C;
}

// The set a position must be latched to: its own set, or for a shift
// position the shift's set when set C (which has no SHIFT) is in force.
CodeMode latch_target(CodeMode mode, CodeMode in_force) {
  // From set A or B a shift position keeps the set in force, and emission adds SHIFT if the
  // character is missing from it.
  if (mode == CodeMode::shift_a) return in_force == CodeMode::set_c ? CodeMode::set_a : in_force;
  if (mode == CodeMode::shift_b) return in_force == CodeMode::set_c ? CodeMode::set_b : in_force;
  return mode;
}

// Set A lacks only b_only characters, and set B lacks only a_only characters. Digits and a_or_b
// characters are in both.
bool in_set(unsigned char c, CodeMode set) {
  CodeMode cls = classify_code128_char(c);
  return set == CodeMode::set_a ? cls != CodeMode::b_only : cls != CodeMode::a_only;
}

int value_in(CodeMode set, unsigned char c) {
  return set == CodeMode::set_a ? code128_value_a(c) : code128_value_b(c);
}

void push_fnc4_pair(CodeMode in_force, Code128Values& values) {
  values.push(fnc4_of(in_force));
  values.push(fnc4_of(in_force));
}

// Marks the extended positions of text (at most 160 characters) and sets
// positions.length.
void mark_extended_positions(const char* text, Code128Positions& positions) {
  int length = static_cast<int>(std::strlen(text));
  positions.length = length;
  for (int i = 0; i < length;) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      positions.extended[i++] = Extended::none;
      continue;
    }
    int end = i;
    while (end < length && static_cast<unsigned char>(text[end]) >= 0x80) ++end;
    int run = end - i;
    // Example: a run of 4 extended bytes in the middle is shifted (4 FNC4s); the same run at the
    // end is latched (one pair).
    bool latched = run >= LATCHED_RUN_LENGTH || (run >= LATCHED_END_RUN_LENGTH && end == length);
    for (; i < end; ++i) positions.extended[i] = latched ? Extended::latched : Extended::shifted;
  }
}

// Gives every position the mode of its block.
void take_block_modes(int block_count, Code128Positions& positions) {
  // Moving digits between blocks never changes the total length, so the blocks fill exactly
  // positions.length entries.
  int position = 0;
  for (int b = 0; b < block_count; ++b)
    for (int n = 0; n < code_set_blocks[b].length; ++n) positions.set[position++] = code_set_blocks[b].mode;
}

}  // namespace

const CodeSetBlock* code_set_block_list() { return code_set_blocks; }

// The digit test uses the whole byte, so bytes 0xB0 to 0xB9 classify as a_or_b by their low seven
// bits. Byte 0x81, for example, is a_only.
CodeMode classify_code128_char(unsigned char c) {
  unsigned char low = c & 0x7F;
  if (c >= '0' && c <= '9') return CodeMode::digit;
  if (low < 0x20) return CodeMode::a_only;
  if (low < 0x60) return CodeMode::a_or_b;
  return CodeMode::b_only;
}

int build_code_set_blocks(const char* text, int length, bool digits_as_a_or_b) {
  for (CodeSetBlock& block : code_set_blocks) block.length = 0;
  int count = 0;
  for (int i = 0; i < length; ++i) {
    CodeMode cls = classify_code128_char(static_cast<unsigned char>(text[i]));
    if (digits_as_a_or_b && cls == CodeMode::digit) cls = CodeMode::a_or_b;
    if (count > 0 && code_set_blocks[count - 1].mode == cls)
      ++code_set_blocks[count - 1].length;
    else
      code_set_blocks[count++] = {1, cls};
  }
  return count;
}

void resolve_code_sets(int& block_count) {
  // Blocks resolve in order, so previous is already resolved while the next block still holds its
  // class, which is why it is compared with a_only.
  for (int i = 0; i < block_count; ++i) {
    const CodeSetBlock* previous = i == 0 ? nullptr : &code_set_blocks[i - 1];
    bool next_is_a_only = i + 1 < block_count && code_set_blocks[i + 1].mode == CodeMode::a_only;
    code_set_blocks[i].mode = resolved_mode(code_set_blocks[i].mode, code_set_blocks[i].length, previous, next_is_a_only);
  }
  merge_code_set_blocks(block_count);
}

void merge_code_set_blocks(int& block_count) {
  // After a merge, i stays put, so a third equal neighbour also joins the block.
  for (int i = 0; i + 1 < block_count;) {
    if (code_set_blocks[i].mode != code_set_blocks[i + 1].mode) {
      ++i;
      continue;
    }
    code_set_blocks[i].length += code_set_blocks[i + 1].length;
    for (int j = i + 1; j + 1 < block_count; ++j) code_set_blocks[j] = code_set_blocks[j + 1];
    --block_count;
  }
}

// Control codes map to 64 to 95 and 0x20 to 0x5F map to 0 to 63 (NUL is 64, "A" is 33). Set B maps
// 0x20 to 0x7F to 0 to 95. Extended bytes use their low seven bits, and FNC4 carries the high bit.
int code128_value_a(unsigned char c) {
  int low = c & 0x7F;
  return low < 0x20 ? low + 64 : low - 32;
}

int code128_value_b(unsigned char c) { return (c & 0x7F) - 32; }

int code128_value_c(char first, char second) { return 10 * char_value(first) + char_value(second); }

void plan_code128_positions(const char* text, bool subset_b, OddFirstCodeC rule, Code128Positions& positions) {
  // This sets positions.length, which the block build reads. subset_b turns digits into a_or_b, so
  // no set C is planned.
  mark_extended_positions(text, positions);
  int block_count = build_code_set_blocks(text, positions.length, subset_b);
  resolve_code_sets(block_count);
  even_code_c_blocks(block_count, rule);
  take_block_modes(block_count, positions);
}

CodeMode start_set(const Code128Positions& positions) {
  return positions.length == 0 ? CodeMode::set_b : positions.set[0];
}

double code128_length_estimate(const Code128Positions& positions) {
  // Example "AB1234": set B positions count the start 1 plus 1 and 1, the set C latch counts 1,
  // and four digits count 0.5 each, giving 6. That matches START B, A, B, CODE C, 12, 34.
  double count = 0;
  std::optional<CodeMode> last_latched;
  for (int i = 0; i < positions.length; ++i) {
    CodeMode mode = positions.set[i];
    bool latched = positions.extended[i] == Extended::latched;
    bool previous_latched = i > 0 && positions.extended[i - 1] == Extended::latched;
    if (is_shift(mode)) count += 1;
    if (positions.extended[i] == Extended::shifted) count += 1;
    if (is_latched_set(mode) && mode != last_latched) {
      count += 1;
      last_latched = mode;
    }
    // This counts the pair that opens or closes a latched run. Runs that end the data have no
    // closing pair.
    if (latched != previous_latched) count += 2;
    count += mode == CodeMode::set_c ? 0.5 : 1;
  }
  return count;
}

void Code128Values::push(int v) {
  // A full list keeps its values and only sets the flag, so the caller checks overflow once after
  // emitting.
  if (count == CAPACITY) {
    overflow = true;
    return;
  }
  value[count++] = v;
}

int emit_code128_position(const char* text, const Code128Positions& positions, int index,
                          CodeMode& in_force, Code128Values& values) {
  CodeMode mode = positions.set[index];
  if (mode == CodeMode::fnc1) {
    values.push(CODE128_FNC1);
    return index + 1;
  }
  bool latched = positions.extended[index] == Extended::latched;
  bool previous_latched = index > 0 && positions.extended[index - 1] == Extended::latched;
  unsigned char c = static_cast<unsigned char>(text[index]);

  // The closing pair must use the set still in force, because FNC4's value depends on it. The
  // opening pair below goes after the latch for the same reason.
  if (previous_latched && !latched) push_fnc4_pair(in_force, values);
  CodeMode target = latch_target(mode, in_force);
  if (target != in_force) {
    values.push(latch_to(target));
    in_force = target;
  }
  if (latched && !previous_latched) push_fnc4_pair(in_force, values);
  if (positions.extended[index] == Extended::shifted) values.push(fnc4_of(in_force));

  // Evened set C blocks start each pair at an even offset, so index + 1 is the pair's second
  // digit.
  if (mode == CodeMode::set_c) {
    values.push(code128_value_c(text[index], text[index + 1]));
    return index + 2;
  }
  // SHIFT does not change in_force. In set B, NUL gives SHIFT 98 and then 64.
  if (in_set(c, in_force)) {
    values.push(value_in(in_force, c));
  } else {
    CodeMode other = in_force == CodeMode::set_a ? CodeMode::set_b : CodeMode::set_a;
    values.push(CODE128_SHIFT);
    values.push(value_in(other, c));
  }
  return index + 1;
}
