/*
 * Builds the codeword streams of PDF417 and MicroPDF417: ECI designators, the recommended error
 * correction level and the Reed-Solomon check codewords in GF(929). A generator for each check
 * count that either symbology uses is built at compile time and packed into one array.
 * generator_offsets says where each generator begins, and error_correction takes its slice.
 * pdf417_codewords adds the length descriptor and pads before the checks; micropdf417_codewords
 * only pads.
 */
#include "engine/matrix/pdf417/pdf417_codewords.h"

#include <array>
#include <utility>

#include "engine/matrix/pdf417/micropdf417_tables.h"
#include "engine/reed_solomon.h"

namespace {

// The roots start at 3^1, as the two-check generator (x - 3)(x - 9) below confirms.
constexpr int RS_FIRST_ROOT = 1;
// The check count of the highest level, and the top of the range of counts scanned from 1.
constexpr int MAX_EC_CODEWORDS = ec_codeword_count(EC_LEVEL_COUNT - 1);

// Designators: 927 and one codeword below 900; 926 and two codewords from
// 900; 925 and one codeword for the last 900 values.
constexpr int ECI_SHORT = 927;
constexpr int ECI_LONG = 926;
constexpr int ECI_LAST = 925;
constexpr int ECI_LONG_FIRST = 900;
// One codeword below 900 and then two base-900 codewords cover 900 + 900 x 900 values before the
// last designator is needed.
constexpr int ECI_LAST_FIRST = 810900;
constexpr int CODEWORD_BASE = 900;
static_assert(ECI_LAST_FIRST == ECI_LONG_FIRST + CODEWORD_BASE * CODEWORD_BASE);
static_assert(MAX_PDF417_ECI == ECI_LAST_FIRST + CODEWORD_BASE - 1);

// The recommended levels of ISO/IEC 15438 by data codewords.
struct RecommendedLevel {
  int most_data_codewords;
  int level;
};
constexpr RecommendedLevel recommended_levels[] = {{40, 2}, {160, 3}, {320, 4}, {863, 5}};
// At 863 data codewords, the length descriptor and the checks of level 5 exactly fill the largest
// symbol.
static_assert(863 + 1 + ec_codeword_count(5) == MAX_SYMBOL_CODEWORDS);

// Every count of check codewords a symbol can have: the PDF417 levels' and
// the MicroPDF417 variants'.
constexpr bool is_used_count(int count) {
  for (int level = 0; level < EC_LEVEL_COUNT; ++level)
    if (ec_codeword_count(level) == count) return true;
  for (const MicroPdf417Variant& v : micropdf417_variants)
    if (v.ec_codewords == count) return true;
  return false;
}

constexpr int used_count_total() {
  int total = 0;
  // Counts each check count from 1 that either symbology uses, once even when both use it.
  for (int count = 1; count <= MAX_EC_CODEWORDS; ++count) total += is_used_count(count) ? 1 : 0;
  return total;
}

// Lists the used counts in increasing order, in an array sized by used_count_total.
constexpr std::array<int, used_count_total()> used_counts = [] {
  std::array<int, used_count_total()> counts{};
  int k = 0;
  for (int count = 1; count <= MAX_EC_CODEWORDS; ++count)
    if (is_used_count(count)) counts[k++] = count;
  return counts;
}();

// Where the generator of each count starts among all generators' terms, -1
// for the counts not used; the last entry is the number of terms.
using GeneratorOffsets = std::array<int, MAX_EC_CODEWORDS + 2>;

constexpr GeneratorOffsets generator_offsets = [] {
  GeneratorOffsets offsets{};
  offsets.fill(-1);
  int offset = 0;
  for (int count : used_counts) {
    offsets[count] = offset;
    // A generator of count c has c + 1 terms, so a count of 2 placed at offset 0 pushes the next
    // one to offset 3.
    offset += count + 1;
  }
  // The extra last slot holds the total, which sizes the packed array.
  offsets[MAX_EC_CODEWORDS + 1] = offset;
  return offsets;
}();
constexpr int GENERATOR_TERMS = generator_offsets[MAX_EC_CODEWORDS + 1];

// Each generator is a constant of its own, built at compile time.
template <int Count>
constexpr auto generator_of_count = reed_solomon::fixed_generator<reed_solomon::Gf929, Count, RS_FIRST_ROOT>();

template <std::size_t... Index>
constexpr std::array<int, GENERATOR_TERMS> gather_generators(std::index_sequence<Index...>) {
  std::array<int, GENERATOR_TERMS> terms{};
  auto place = [&terms](int offset, const auto& g) {
    for (std::size_t k = 0; k < g.size(); ++k) terms[offset + k] = g[k];
  };
  (place(generator_offsets[used_counts[Index]], generator_of_count<used_counts[Index]>), ...);
  return terms;
}
constexpr std::array<int, GENERATOR_TERMS> generators =
    gather_generators(std::make_index_sequence<used_counts.size()>());
// Two check codewords: (x - 3)(x - 9) = x^2 - 12x + 27.
static_assert(generators[generator_offsets[2]] == 1 && generators[generator_offsets[2] + 1] == 929 - 12 &&
              generators[generator_offsets[2] + 2] == 27);

std::span<const int> generator_of(int count) {
  // count must be a used count; every other count has offset -1.
  return std::span<const int>(generators).subspan(generator_offsets[count], count + 1);
}

}  // namespace

void append_eci(int eci, std::vector<int>& out) {
  if (eci < ECI_LONG_FIRST) {
    out.insert(out.end(), {ECI_SHORT, eci});
  } else if (eci < ECI_LAST_FIRST) {
    // Example: 1000 gives 926, 0, 100, and 810899, the last value here, gives 926, 899, 899.
    out.insert(out.end(), {ECI_LONG, eci / CODEWORD_BASE - 1, eci % CODEWORD_BASE});
  } else {
    // Example: 810900 gives 925, 0.
    out.insert(out.end(), {ECI_LAST, eci - ECI_LAST_FIRST});
  }
}

int recommended_ec_level(int data_codewords) {
  for (const RecommendedLevel& r : recommended_levels)
    if (data_codewords <= r.most_data_codewords) return r.level;
  // Beyond 863 data codewords, steps down from level 5 to the highest level whose checks still fit
  // beside the data and the length descriptor. Returns -1 when even level 0 does not fit.
  for (int level = recommended_levels[std::size(recommended_levels) - 1].level; level >= 0; --level)
    if (data_codewords + 1 + ec_codeword_count(level) <= MAX_SYMBOL_CODEWORDS) return level;
  return -1;
}

std::vector<int> error_correction(std::span<const int> codewords, int count) {
  std::vector<int> check(count);
  reed_solomon::check_symbols<reed_solomon::Gf929, int>(generator_of(count), codewords, check);
  return check;
}

std::vector<int> pdf417_codewords(std::span<const int> data, int capacity, int ec_level) {
  const int ec_count = ec_codeword_count(ec_level);
  std::vector<int> codewords;
  codewords.reserve(capacity + ec_count);
  // The length descriptor: capacity counts itself, the data and the pads, but not the checks.
  codewords.push_back(capacity);
  codewords.insert(codewords.end(), data.begin(), data.end());
  codewords.resize(capacity, PAD_CODEWORD);
  // The checks cover the descriptor and the pads as well as the data.
  const std::vector<int> check = error_correction(codewords, ec_count);
  codewords.insert(codewords.end(), check.begin(), check.end());
  return codewords;
}

// MicroPDF417 has no length descriptor, so data_capacity is the variant's data codewords, made up
// of the data and the pads.
std::vector<int> micropdf417_codewords(std::span<const int> data, int data_capacity, int ec_count) {
  std::vector<int> codewords(data.begin(), data.end());
  codewords.resize(data_capacity, PAD_CODEWORD);
  const std::vector<int> check = error_correction(codewords, ec_count);
  codewords.insert(codewords.end(), check.begin(), check.end());
  return codewords;
}
