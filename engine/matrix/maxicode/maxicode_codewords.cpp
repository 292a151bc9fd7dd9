/*
 * Builds the 144 codewords in placement order. The 10 primary data codewords come first, followed
 * by their 10 Reed-Solomon check codewords. Then come the secondary data codewords, and after them
 * the secondary check codewords. The secondary data is split into even-indexed and odd-indexed
 * halves, and each half gets its own check codewords, which fill alternate places.
 */
#include "engine/matrix/maxicode/maxicode_codewords.h"

#include <algorithm>
#include <array>

#include "engine/reed_solomon.h"

namespace {

using reed_solomon::Gf64;

constexpr int FIRST_ROOT = 1;
constexpr int HALVES = 2;

// Each half gets half of the secondary places left after the data. With MAXI_SECONDARY at 124,
// that is (124 − 84) / 2 = 20 and (124 − 68) / 2 = 28, as the static_assert confirms.
constexpr int STANDARD_CHECK = (MAXI_SECONDARY - MAXI_SECONDARY_DATA_STANDARD) / HALVES;
constexpr int ENHANCED_CHECK = (MAXI_SECONDARY - MAXI_SECONDARY_DATA_ENHANCED) / HALVES;
static_assert(STANDARD_CHECK == 20 && ENHANCED_CHECK == 28);

using PrimaryCode = reed_solomon::FixedCode<Gf64, MAXI_PRIMARY_CHECK, FIRST_ROOT>;

// The check codewords of the secondary data codewords from first, taking
// every second one, written to every second place from out.
template <int CheckCount>
void interleaved_check(std::span<const std::uint8_t> secondary, int first, std::uint8_t* out) {
  std::array<std::uint8_t, MAXI_SECONDARY / HALVES> half{};
  std::size_t count = 0;
  // With first 0 the half takes indices 0, 2, 4, …, and with first 1 it takes 1, 3, 5, …. So 84
  // data codewords give 42 in each half.
  for (std::size_t i = first; i < secondary.size(); i += HALVES) half[count++] = secondary[i];
  std::array<std::uint8_t, CheckCount> check{};
  reed_solomon::FixedCode<Gf64, CheckCount, FIRST_ROOT>::template check_symbols<std::uint8_t>(
      std::span<const std::uint8_t>(half).first(count), check);
  for (std::size_t j = 0; j < check.size(); ++j) out[HALVES * j] = check[j];
}

}  // namespace

MaxiCodewords maxi_codewords(std::span<const std::uint8_t, MAXI_PRIMARY_DATA> primary,
                             std::span<const std::uint8_t> secondary) {
  MaxiCodewords codewords{};
  std::ranges::copy(primary, codewords.begin());
  // Primary checks cover only the 10 primary data codewords and fill places 10 to 19.
  PrimaryCode::check_symbols<std::uint8_t>(primary, std::span(codewords).subspan(MAXI_PRIMARY_DATA, MAXI_PRIMARY_CHECK));

  std::uint8_t* secondary_out = codewords.data() + MAXI_PRIMARY_DATA + MAXI_PRIMARY_CHECK;
  std::ranges::copy(secondary, secondary_out);
  // Passing check_out + first puts half 0's checks at even offsets and half 1's at odd offsets.
  std::uint8_t* check_out = secondary_out + secondary.size();
  for (int first = 0; first < HALVES; ++first) {
    // Only a length of 68 selects the 28-check code; any other length gets 20 checks per half.
    if (secondary.size() == MAXI_SECONDARY_DATA_ENHANCED)
      interleaved_check<ENHANCED_CHECK>(secondary, first, check_out + first);
    else
      interleaved_check<STANDARD_CHECK>(secondary, first, check_out + first);
  }
  return codewords;
}
