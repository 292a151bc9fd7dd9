#include "engine/matrix/pdf417/pdf417_codewords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/matrix/pdf417/micropdf417_tables.h"
#include "engine/reed_solomon.h"

namespace {

TEST(Pdf417Codewords, EciDesignators) {
  struct Case {
    int eci;
    std::vector<int> codewords;
  } cases[] = {
      {0, {927, 0}},          {26, {927, 26}},           {899, {927, 899}},     {900, {926, 0, 0}},
      {901, {926, 0, 1}},     {810899, {926, 899, 899}}, {810900, {925, 0}},    {811799, {925, 899}},
  };
  for (const Case& c : cases) {
    std::vector<int> out;
    append_eci(c.eci, out);
    EXPECT_EQ(out, c.codewords) << "ECI " << c.eci;
  }
}

// The recommended level by data codewords, and above 863 the highest that
// leaves room for them within 928 codewords.
TEST(Pdf417Codewords, RecommendedLevels) {
  const int cases[][2] = {{1, 2},   {40, 2},  {41, 3},  {160, 3}, {161, 4}, {320, 4}, {321, 5},
                          {863, 5}, {864, 4}, {895, 4}, {896, 3}, {911, 3}, {912, 2}, {919, 2},
                          {920, 1}, {923, 1}, {924, 0}, {925, 0}, {926, -1}};
  for (const auto& [data, level] : cases) EXPECT_EQ(recommended_ec_level(data), level) << data << " data codewords";
}

// The check codewords make every codeword a multiple of the generator
// whose roots are 3^1 .. 3^count, for each level's count and each
// MicroPDF417 variant's.
TEST(Pdf417Codewords, ErrorCorrectionOfEveryCount) {
  std::vector<int> counts;
  for (int level = 0; level < EC_LEVEL_COUNT; ++level) counts.push_back(ec_codeword_count(level));
  for (const MicroPdf417Variant& v : micropdf417_variants) counts.push_back(v.ec_codewords);
  std::vector<int> data(400);
  std::iota(data.begin(), data.end(), 500);
  for (int count : counts) {
    std::vector<int> codeword = data;
    const std::vector<int> check = error_correction(data, count);
    ASSERT_EQ(check.size(), static_cast<std::size_t>(count));
    codeword.insert(codeword.end(), check.begin(), check.end());
    EXPECT_TRUE((reed_solomon::syndromes_vanish<reed_solomon::Gf929, int>(codeword, count, 1))) << count;
    codeword[7] = (codeword[7] + 1) % 929;
    EXPECT_FALSE((reed_solomon::syndromes_vanish<reed_solomon::Gf929, int>(codeword, count, 1))) << count;
  }
}

// The length descriptor counts itself, the data and the pads.
TEST(Pdf417Codewords, LengthDescriptorAndPads) {
  const std::vector<int> data = {1, 2, 3};
  const std::vector<int> symbol = pdf417_codewords(data, 7, 1);
  const std::vector<int> expected_data = {7, 1, 2, 3, 900, 900, 900};
  ASSERT_EQ(symbol.size(), 7u + 4);
  EXPECT_TRUE(std::equal(expected_data.begin(), expected_data.end(), symbol.begin()));
  const std::vector<int> micro = micropdf417_codewords(data, 4, 7);
  ASSERT_EQ(micro.size(), 4u + 7);
  EXPECT_EQ(micro[3], 900);
}

}  // namespace
