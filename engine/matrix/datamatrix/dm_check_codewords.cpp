/*
 * Builds at compile time the logarithms of every Data Matrix size's generator coefficients and
 * checks that none is zero. block_check_codewords then divides a block's data by its size's
 * generator in a shift-register remainder. Each nonzero feedback costs one logarithm lookup, and
 * every term is an exp lookup of a sum of logarithms. The size is found by its position in
 * datamatrix_sizes.
 */
#include "engine/matrix/datamatrix/dm_check_codewords.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

#include "engine/reed_solomon.h"

namespace datamatrix {
namespace {

using Field = reed_solomon::Gf256;
constexpr int FIRST_ROOT = 1;

constexpr int most_check_codewords_per_block() {
  int most = 0;
  for (const DataMatrixSize& size : datamatrix_sizes) most = std::max(most, size.ec_codewords_per_block());
  return most;
}
constexpr int MOST_CHECK_CODEWORDS = most_check_codewords_per_block();
constexpr std::size_t SIZE_COUNT = std::size(datamatrix_sizes);

// The logarithms of every size's generator coefficients below the leading
// one, highest power first.
using GeneratorLogs = std::array<std::uint8_t, MOST_CHECK_CODEWORDS>;

// Zero has no logarithm, so a zero coefficient would break the table; this is checked for every
// size at compile time.
constexpr bool any_zero_coefficient = [] {
  for (const DataMatrixSize& size : datamatrix_sizes) {
    std::array<int, MOST_CHECK_CODEWORDS + 1> generator{};
    reed_solomon::build_generator<Field>(size.ec_codewords_per_block(), FIRST_ROOT, generator);
    for (int j = 1; j <= size.ec_codewords_per_block(); ++j)
      if (generator[j] == 0) return true;
  }
  return false;
}();
static_assert(!any_zero_coefficient, "every coefficient has a logarithm");

constexpr std::array<GeneratorLogs, SIZE_COUNT> build_generator_logs() {
  std::array<GeneratorLogs, SIZE_COUNT> logs{};
  for (std::size_t s = 0; s < SIZE_COUNT; ++s) {
    const int count = datamatrix_sizes[s].ec_codewords_per_block();
    std::array<int, MOST_CHECK_CODEWORDS + 1> generator{};
    reed_solomon::build_generator<Field>(count, FIRST_ROOT, generator);
    // generator[0], the leading coefficient, is left out: logs[s][j] holds the logarithm of
    // generator[j + 1].
    for (int j = 0; j < count; ++j) logs[s][j] = static_cast<std::uint8_t>(Field::tables.log[generator[j + 1]]);
  }
  return logs;
}
constexpr std::array<GeneratorLogs, SIZE_COUNT> generator_logs = build_generator_logs();

// ISO/IEC 16022's factors of the 5-codeword generator of 10x10,
// 62 111 15 48 228 below the leading 1.
static_assert(Field::tables.exp[generator_logs[0][0]] == 62 && Field::tables.exp[generator_logs[0][4]] == 228);

}  // namespace

void block_check_codewords(std::span<const int> data, const DataMatrixSize& size, std::span<int> check) {
  // size must be an element of datamatrix_sizes itself, not a copy, because its index comes from
  // the pointer difference.
  const GeneratorLogs& logs = generator_logs[&size - datamatrix_sizes];
  const int count = size.ec_codewords_per_block();
  std::array<std::uint8_t, MOST_CHECK_CODEWORDS> remainder{};
  for (int codeword : data) {
    // The feedback is the data codeword xor the remainder's highest term. At zero the remainder
    // only shifts up with a zero below, which also avoids taking the logarithm of zero.
    const int factor = codeword ^ remainder[0];
    if (factor == 0) {
      std::copy(remainder.begin() + 1, remainder.begin() + count, remainder.begin());
      remainder[count - 1] = 0;
      continue;
    }
    // The remainder shifted up one place, plus factor times the generator.
    const int factor_log = Field::tables.log[factor];
    // The two logarithms are added without reducing mod 255, so exp is indexed past 254.
    for (int j = 0; j + 1 < count; ++j)
      remainder[j] = static_cast<std::uint8_t>(remainder[j + 1] ^ Field::tables.exp[factor_log + logs[j]]);
    remainder[count - 1] = static_cast<std::uint8_t>(Field::tables.exp[factor_log + logs[count - 1]]);
  }
  // check must have room for count codewords.
  std::copy(remainder.begin(), remainder.begin() + count, check.begin());
}

}  // namespace datamatrix
