/*
 * Tests the Reed–Solomon helpers over every field type: each field's primitive element must
 * generate all of its non-zero elements, generators and check symbols must match worked examples,
 * and data followed by its check symbols must have vanishing syndromes. check_of builds a
 * generator for count symbols whose roots start at first_root and divides the data by it.
 * whole_codeword_vanishes appends those symbols and tests the syndromes with the same first_root,
 * so both calls must be given the same root offset. The tabled FixedCode division is compared with
 * the general division on byte data of several lengths.
 */
#include "engine/reed_solomon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rs = reed_solomon;

namespace {

// Returns exactly count check symbols, because out is sized to count before check_symbols fills
// it.
template <class Field>
std::vector<int> check_of(const std::vector<int>& data, int count, int first_root) {
  std::vector<int> g = rs::generator<Field>(count, first_root);
  std::vector<int> out(count);
  rs::check_symbols<Field, int>(g, data, out);
  return out;
}

// data is taken by value, so appending the check symbols leaves the caller's vector unchanged; the
// number of syndromes tested is check.size().
template <class Field>
bool whole_codeword_vanishes(std::vector<int> data, const std::vector<int>& check, int first_root) {
  data.insert(data.end(), check.begin(), check.end());
  return rs::syndromes_vanish<Field, int>(data, static_cast<int>(check.size()), first_root);
}

// Every non-zero element is a power of the primitive element exactly once.
template <class Field>
void expect_primitive() {
  // One flag per element, zero included. A power equal to zero fails ASSERT_GT and a repeat fails
  // ASSERT_FALSE, so Field::size - 1 passing powers are all distinct non-zero values, which is
  // every non-zero element.
  std::vector<bool> seen(Field::size, false);
  for (int k = 0; k < Field::size - 1; ++k) {
    int v = Field::power(k);
    ASSERT_GT(v, 0);
    ASSERT_FALSE(seen[v]) << "power " << k;
    seen[v] = true;
  }
}

TEST(ReedSolomon, EveryFieldIsGeneratedByItsPrimitiveElement) {
  expect_primitive<rs::Gf16>();
  expect_primitive<rs::Gf64>();
  expect_primitive<rs::Gf256Qr>();
  expect_primitive<rs::Gf256>();
  expect_primitive<rs::Gf1024>();
  expect_primitive<rs::Gf4096>();
  expect_primitive<rs::Gf929>();
}

// Worked examples of the standards.
TEST(ReedSolomon, QrCodeVersion1M) {
  // 16 data codewords and 10 check codewords, with roots starting at a^0 as the QR field is used
  // here.
  std::vector<int> data = {16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17};
  std::vector<int> check = check_of<rs::Gf256Qr>(data, 10, 0);
  EXPECT_EQ(check, (std::vector<int>{165, 36, 212, 193, 237, 54, 199, 135, 44, 85}));
  EXPECT_TRUE(whole_codeword_vanishes<rs::Gf256Qr>(data, check, 0));
}

// Unlike the QR case, the roots start at a^1.
TEST(ReedSolomon, DataMatrix10x10) {
  std::vector<int> data = {142, 164, 186};
  EXPECT_EQ(check_of<rs::Gf256>(data, 5, 1), (std::vector<int>{114, 25, 5, 88, 102}));
}

TEST(ReedSolomon, Pdf417LevelZeroGenerator) {
  // Level 0: two check words, generator (x - 3)(x - 9) = x^2 - 12x + 27.
  EXPECT_EQ(rs::generator<rs::Gf929>(2, 1), (std::vector<int>{1, 929 - 12, 27}));
}

// The data values stay below 16, so the same list is valid in the smallest field. Flipping the low
// bit of pdf[2] turns 178 into 179, and the old check symbols then no longer give vanishing
// syndromes.
TEST(ReedSolomon, EveryFieldGivesCodewordsThatVanish) {
  std::vector<int> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_TRUE(whole_codeword_vanishes<rs::Gf16>(data, check_of<rs::Gf16>(data, 5, 1), 1));
  EXPECT_TRUE(whole_codeword_vanishes<rs::Gf64>(data, check_of<rs::Gf64>(data, 10, 1), 1));
  EXPECT_TRUE(whole_codeword_vanishes<rs::Gf1024>(data, check_of<rs::Gf1024>(data, 7, 1), 1));
  EXPECT_TRUE(whole_codeword_vanishes<rs::Gf4096>(data, check_of<rs::Gf4096>(data, 9, 1), 1));
  std::vector<int> pdf = {5, 453, 178, 121, 239, 928, 0};
  std::vector<int> check = check_of<rs::Gf929>(pdf, 8, 1);
  EXPECT_TRUE(whole_codeword_vanishes<rs::Gf929>(pdf, check, 1));
  pdf[2] ^= 1;
  EXPECT_FALSE(whole_codeword_vanishes<rs::Gf929>(pdf, check, 1));
}

TEST(ReedSolomon, CompileTimeGeneratorEqualsTheRuntimeOne) {
  // Built at compile time, so the static_assert checks its coefficients without running the test.
  constexpr auto fixed = rs::fixed_generator<rs::Gf64, 4, 1>();
  // (x + a)(x + a^2)(x + a^3)(x + a^4) in GF(64), as Australia Post lists it.
  static_assert(fixed[0] == 1 && fixed[1] == 30 && fixed[2] == 29 && fixed[3] == 17 && fixed[4] == 48);
  // Both generators list the leading coefficient 1 first, as the static_assert shows.
  EXPECT_EQ(std::vector<int>(fixed.begin(), fixed.end()), rs::generator<rs::Gf64>(4, 1));
}

// The tabled division of a fixed generator gives check_symbols' symbols,
// for data of several lengths with zeros among it.
template <class Field, int Count, int FirstRoot>
void expect_fixed_code_equal() {
  std::vector<int> data;
  // The data is 3 * Field::size values long, every seventh one is zero, and each is reduced modulo
  // Field::size so it stays inside the field.
  for (int i = 0; i < 3 * Field::size; ++i) data.push_back(i % 7 == 0 ? 0 : (i * 37 + i / 5) % Field::size);
  // The lengths 0, 1, 10 and the whole list cover empty data, a single symbol and long data.
  for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{10}, data.size()}) {
    const std::vector<int> part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(length));
    // The symbols are narrowed to std::uint8_t, so only fields whose elements fit in a byte are
    // used below.
    std::vector<std::uint8_t> bytes(part.begin(), part.end()), tabled(Count);
    rs::FixedCode<Field, Count, FirstRoot>::template check_symbols<std::uint8_t>(bytes, tabled);
    EXPECT_EQ(std::vector<int>(tabled.begin(), tabled.end()), check_of<Field>(part, Count, FirstRoot))
        << Count << " check symbols of " << length;
  }
}

TEST(ReedSolomon, FixedCodeEqualsTheGeneralDivision) {
  expect_fixed_code_equal<rs::Gf64, 10, 1>();
  expect_fixed_code_equal<rs::Gf64, 20, 1>();
  expect_fixed_code_equal<rs::Gf64, 28, 1>();
  expect_fixed_code_equal<rs::Gf16, 5, 1>();
  expect_fixed_code_equal<rs::Gf256Qr, 30, 0>();
}

}  // namespace
