#include "engine/matrix/pdf417/pdf417_compaction.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int CODEWORD_BASE = 900;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text values not yet made into codewords, and the submode in force.
struct TextRun {
  std::vector<int> values;
  TextSubmode submode = TextSubmode::upper;
};

// Two values a codeword, the last completed by the pad value.
void flush_text(TextRun& text, std::vector<int>& out) {
  if (text.values.size() % TEXT_VALUES_PER_CODEWORD != 0) text.values.push_back(TEXT_PAD_VALUE);
  for (std::size_t k = 0; k < text.values.size(); k += TEXT_VALUES_PER_CODEWORD)
    out.push_back(TEXT_VALUE_COUNT * text.values[k] + text.values[k + 1]);
  text.values.clear();
}

bool add_text_value(TextRun& text, const CompactionStep& step, unsigned char c) {
  const int value = text_value(step.submode, c);
  if (value < 0) return false;
  const int from = static_cast<int>(text.submode);
  const int to = static_cast<int>(step.submode);
  if (step.kind == StepKind::text_shift) {
    if (text_shifts[from][to] < 0) return false;
    text.values.push_back(text_shifts[from][to]);
  } else {
    const text_tables::LatchRun& latch = text_latches[from][to];
    text.values.insert(text.values.end(), latch.values.begin(), latch.values.begin() + latch.length);
    text.submode = step.submode;
  }
  text.values.push_back(value);
  return true;
}

// Each group of six bytes as five base-900 digits, most significant first;
// the bytes after the last whole group one codeword each.
void append_byte_run(std::string_view bytes, std::vector<int>& out) {
  out.push_back(bytes.size() % BYTE_GROUP_BYTES == 0 ? BYTE_LATCH_SIXES : BYTE_LATCH);
  std::size_t k = 0;
  for (; k + BYTE_GROUP_BYTES <= bytes.size(); k += BYTE_GROUP_BYTES) {
    std::uint64_t value = 0;
    for (int b = 0; b < BYTE_GROUP_BYTES; ++b) value = value << 8 | static_cast<unsigned char>(bytes[k + b]);
    int digits[BYTE_GROUP_CODEWORDS];
    for (int d = BYTE_GROUP_CODEWORDS - 1; d >= 0; --d, value /= CODEWORD_BASE) digits[d] = value % CODEWORD_BASE;
    out.insert(out.end(), digits, digits + BYTE_GROUP_CODEWORDS);
  }
  for (; k < bytes.size(); ++k) out.push_back(static_cast<unsigned char>(bytes[k]));
}

// A group of digits with a leading 1 as a base-900 number, most significant
// digit first: long division of the decimal digits by 900 until none is left.
void append_numeric_group(std::string_view digits, std::vector<int>& out) {
  std::vector<int> decimal{1};
  for (char c : digits) decimal.push_back(c - '0');
  const std::size_t first = out.size();
  while (!decimal.empty()) {
    std::vector<int> quotient;
    int remainder = 0;
    for (int d : decimal) {
      remainder = remainder * 10 + d;
      if (!quotient.empty() || remainder >= CODEWORD_BASE) quotient.push_back(remainder / CODEWORD_BASE);
      remainder %= CODEWORD_BASE;
    }
    out.push_back(remainder);
    decimal = std::move(quotient);
  }
  std::reverse(out.begin() + first, out.end());
}

void append_numeric_run(std::string_view digits, std::vector<int>& out) {
  out.push_back(NUMERIC_LATCH);
  for (std::size_t k = 0; k < digits.size(); k += NUMERIC_GROUP_DIGITS)
    append_numeric_group(digits.substr(k, NUMERIC_GROUP_DIGITS), out);
}

// The end of the run of steps of the kind that starts at first.
std::size_t run_end(std::span<const CompactionStep> plan, std::size_t first) {
  std::size_t end = first;
  while (end < plan.size() && plan[end].kind == plan[first].kind) ++end;
  return end;
}

}  // namespace

bool compact(std::string_view bytes, std::span<const CompactionStep> plan, CompactionStart start,
             std::vector<int>& out) {
  if (plan.size() != bytes.size()) return false;
  bool in_text = start == CompactionStart::text_in_force;
  TextRun text;
  for (std::size_t k = 0; k < bytes.size();) {
    const CompactionStep& step = plan[k];
    if (step.kind == StepKind::byte || step.kind == StepKind::numeric) {
      const std::size_t end = run_end(plan, k);
      const std::string_view run = bytes.substr(k, end - k);
      if (in_text) flush_text(text, out);
      in_text = false;
      if (step.kind == StepKind::byte) {
        append_byte_run(run, out);
      } else {
        for (char c : run)
          if (!is_digit(c)) return false;
        append_numeric_run(run, out);
      }
      k = end;
      continue;
    }
    if (!in_text) {
      out.push_back(TEXT_LATCH);
      text = TextRun{};
      in_text = true;
    }
    const auto c = static_cast<unsigned char>(bytes[k]);
    if (step.kind == StepKind::byte_shift) {
      if (text.values.size() % TEXT_VALUES_PER_CODEWORD != 0) return false;
      flush_text(text, out);
      out.push_back(BYTE_SHIFT);
      out.push_back(c);
    } else if (!add_text_value(text, step, c)) {
      return false;
    }
    ++k;
  }
  if (in_text) flush_text(text, out);
  return true;
}
