#include "engine/matrix/datamatrix/dm_data_codewords.h"

#include <array>
#include <cstdint>

#include "engine/matrix/datamatrix/dm_codewords.h"

namespace datamatrix {
namespace {

// The codeword that latches to each mode from ASCII, by Mode.
constexpr int latch_codewords[] = {0, LATCH_C40, LATCH_TEXT, LATCH_X12, LATCH_EDIFACT, LATCH_BASE256};
static_assert(latch_codewords[static_cast<int>(Mode::BASE256)] == LATCH_BASE256);

// A reader takes the last codeword after C40, Text or X12 triples as
// ASCII, and the last two after EDIFACT groups: an unlatch goes only where
// more space is left than that, except that C40, Text and X12 end the data
// with one when it fits, as ISO/IEC 16022's example of C40 does.
constexpr int TRIPLET_IMPLICIT_ASCII = 1;
constexpr int EDIFACT_IMPLICIT_ASCII = 2;

class CodewordWriter {
 public:
  CodewordWriter(std::span<const int> units, int capacity, std::vector<int>& out)
      : units_(units), capacity_(capacity), out_(out) {}

  void write(const Run& run, bool more_data) {
    const std::span<const int> run_units = units_.subspan(run.first, run.count);
    if (run.mode != Mode::ASCII) out_.push_back(latch_codewords[static_cast<int>(run.mode)]);
    switch (run.mode) {
      case Mode::ASCII:
        return write_ascii(run_units);
      case Mode::C40:
        return write_triplets(run_units, &c40_values, more_data);
      case Mode::TEXT:
        return write_triplets(run_units, &text_values, more_data);
      case Mode::X12:
        return write_triplets(run_units, nullptr, more_data);
      case Mode::EDIFACT:
        return write_edifact(run_units);
      case Mode::BASE256:
        return write_base256(run_units, more_data);
    }
  }

 private:
  int remaining() const { return capacity_ - static_cast<int>(out_.size()); }

  void write_ascii(std::span<const int> run) {
    for (std::size_t k = 0; k < run.size(); ++k) {
      const int unit = run[k];
      if (is_digit(unit) && k + 1 < run.size() && is_digit(run[k + 1])) {
        out_.push_back(DIGIT_PAIR_BASE + 10 * (unit - '0') + (run[++k] - '0'));
      } else if (unit == FNC1_UNIT) {
        out_.push_back(FNC1);
      } else if (unit >= UPPER_SHIFT_FROM) {
        out_.push_back(UPPER_SHIFT);
        out_.push_back(unit - UPPER_SHIFT_FROM + ASCII_OFFSET);
      } else {
        out_.push_back(unit + ASCII_OFFSET);
      }
    }
  }

  // Three values v1 v2 v3 as 1600 v1 + 40 v2 + v3 + 1 in two codewords.
  void write_triplets(std::span<const int> run, const TripletTable* table, bool more_data) {
    std::array<int, TRIPLET_VALUES> triple{};
    int held = 0;
    auto add = [&](int value) {
      triple[held++] = value;
      if (held < TRIPLET_VALUES) return;
      const int packed = 1600 * triple[0] + 40 * triple[1] + triple[2] + 1;
      out_.push_back(packed >> 8);
      out_.push_back(packed & 0xFF);
      held = 0;
    };
    for (int unit : run) {
      if (table == nullptr) {
        add(x12_values[unit]);
      } else {
        const CharacterValues& values = (*table)[unit];
        for (int k = 0; k < values.count; ++k) add(values.values[k]);
      }
    }
    // The plan leaves a triple empty, or in C40 and Text with two values,
    // which a Shift 1 completes.
    if (table != nullptr && held == TRIPLET_VALUES - 1) add(SHIFT_1);
    if (remaining() > (more_data ? TRIPLET_IMPLICIT_ASCII : 0)) out_.push_back(UNLATCH);
  }

  // Four 6-bit values in three codewords; the last group ends with the
  // unlatch value, its last codeword filled with zero bits.
  void write_edifact(std::span<const int> run) {
    std::uint32_t bits = 0;
    int held = 0;
    auto add = [&](int value) {
      bits = (bits << EDIFACT_VALUE_BITS) | static_cast<std::uint32_t>(value);
      if (++held < EDIFACT_VALUES) return;
      for (int shift = 16; shift >= 0; shift -= 8) out_.push_back(static_cast<int>((bits >> shift) & 0xFF));
      bits = 0;
      held = 0;
    };
    for (int unit : run) add(edifact_value(unit));
    if (held == 0 && remaining() <= EDIFACT_IMPLICIT_ASCII) return;
    add(EDIFACT_UNLATCH);
    if (held == 0) return;
    const int bit_count = held * EDIFACT_VALUE_BITS;
    const int codewords = (bit_count + 7) / 8;
    bits <<= codewords * 8 - bit_count;
    for (int k = codewords - 1; k >= 0; --k) out_.push_back(static_cast<int>((bits >> (8 * k)) & 0xFF));
  }

  // A length field, then the bytes; all randomised by their position.
  void write_base256(std::span<const int> run, bool more_data) {
    const int length = static_cast<int>(run.size());
    const bool fills_symbol = !more_data && length >= BASE256_SHORT_LIMIT && remaining() == 1 + length;
    if (fills_symbol) {
      put_randomised(BASE256_TO_SYMBOL_END);
    } else if (length < BASE256_SHORT_LIMIT) {
      put_randomised(length);
    } else {
      put_randomised(BASE256_SHORT_LIMIT - 1 + length / BASE256_LENGTH_STEP);
      put_randomised(length % BASE256_LENGTH_STEP);
    }
    for (int unit : run) put_randomised(unit);
  }

  void put_randomised(int value) { out_.push_back(randomise_255(value, static_cast<int>(out_.size()) + 1)); }

  std::span<const int> units_;
  int capacity_;
  std::vector<int>& out_;
};

// ISO/IEC 16022 writes designators 0-126 in one codeword, to 16382 in two,
// to 999999 in three.
constexpr int ECI_ONE_CODEWORD_LAST = 126;
constexpr int ECI_TWO_CODEWORDS_LAST = 16382;
constexpr int ECI_SPAN = 254;

}  // namespace

void write_data_codewords(std::span<const int> units, const EncodationPlan& plan, int capacity,
                          std::vector<int>& codewords) {
  CodewordWriter writer(units, capacity, codewords);
  for (std::size_t k = 0; k < plan.runs.size(); ++k) writer.write(plan.runs[k], k + 1 < plan.runs.size());
}

void write_eci(int eci, std::vector<int>& codewords) {
  codewords.push_back(ECI);
  if (eci <= ECI_ONE_CODEWORD_LAST) {
    codewords.push_back(eci + 1);
  } else if (eci <= ECI_TWO_CODEWORDS_LAST) {
    const int value = eci - (ECI_ONE_CODEWORD_LAST + 1);
    codewords.push_back(value / ECI_SPAN + 128);
    codewords.push_back(value % ECI_SPAN + 1);
  } else {
    const int value = eci - (ECI_TWO_CODEWORDS_LAST + 1);
    codewords.push_back(value / (ECI_SPAN * ECI_SPAN) + 192);
    codewords.push_back(value / ECI_SPAN % ECI_SPAN + 1);
    codewords.push_back(value % ECI_SPAN + 1);
  }
}

}  // namespace datamatrix
