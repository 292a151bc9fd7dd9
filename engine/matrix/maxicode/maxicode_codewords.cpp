#include "engine/matrix/maxicode/maxicode_codewords.h"

#include <algorithm>
#include <array>

#include "engine/reed_solomon.h"

namespace {

using reed_solomon::Gf64;

constexpr int FIRST_ROOT = 1;
constexpr int HALVES = 2;

constexpr auto primary_generator = reed_solomon::fixed_generator<Gf64, MAXI_PRIMARY_CHECK, FIRST_ROOT>();
constexpr auto standard_generator =
    reed_solomon::fixed_generator<Gf64, (MAXI_SECONDARY - MAXI_SECONDARY_DATA_STANDARD) / HALVES, FIRST_ROOT>();
constexpr auto enhanced_generator =
    reed_solomon::fixed_generator<Gf64, (MAXI_SECONDARY - MAXI_SECONDARY_DATA_ENHANCED) / HALVES, FIRST_ROOT>();
static_assert(standard_generator.size() == 21 && enhanced_generator.size() == 29);

// The check codewords of the secondary data codewords from first, taking
// every second one, written to every second place from out.
void interleaved_check(std::span<const int> generator, std::span<const std::uint8_t> secondary, int first,
                       std::uint8_t* out) {
  std::array<std::uint8_t, MAXI_SECONDARY / HALVES> half{};
  std::size_t count = 0;
  for (std::size_t i = first; i < secondary.size(); i += HALVES) half[count++] = secondary[i];
  std::array<std::uint8_t, MAXI_SECONDARY / HALVES> check{};
  const std::size_t check_count = generator.size() - 1;
  reed_solomon::check_symbols<Gf64, std::uint8_t>(generator, std::span(half).first(count),
                                                  std::span(check).first(check_count));
  for (std::size_t j = 0; j < check_count; ++j) out[HALVES * j] = check[j];
}

}  // namespace

MaxiCodewords maxi_codewords(std::span<const std::uint8_t, MAXI_PRIMARY_DATA> primary,
                             std::span<const std::uint8_t> secondary) {
  MaxiCodewords codewords{};
  std::ranges::copy(primary, codewords.begin());
  reed_solomon::check_symbols<Gf64, std::uint8_t>(primary_generator, primary,
                                                  std::span(codewords).subspan(MAXI_PRIMARY_DATA, MAXI_PRIMARY_CHECK));

  std::uint8_t* secondary_out = codewords.data() + MAXI_PRIMARY_DATA + MAXI_PRIMARY_CHECK;
  std::ranges::copy(secondary, secondary_out);
  std::span<const int> generator =
      secondary.size() == MAXI_SECONDARY_DATA_ENHANCED ? std::span<const int>(enhanced_generator) : standard_generator;
  std::uint8_t* check_out = secondary_out + secondary.size();
  for (int first = 0; first < HALVES; ++first) interleaved_check(generator, secondary, first, check_out + first);
  return codewords;
}
