// The check codewords of a block, worked by logarithms, against the plain
// remainder of the shared Reed-Solomon code, for every size's generator.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/matrix/datamatrix/dm_check_codewords.h"
#include "engine/reed_solomon.h"

namespace {

using namespace datamatrix;

TEST(DataMatrixCodewords, BlockCheckCodewordsEqualThePlainRemainder) {
  std::mt19937 random(16022);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const DataMatrixSize& size : datamatrix_sizes) {
    const int count = size.ec_codewords_per_block();
    const std::vector<int> generator = reed_solomon::generator<reed_solomon::Gf256>(count, 1);
    const int block_data = (size.data_codewords + size.blocks - 1) / size.blocks;
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<int> data(block_data);
      for (int& codeword : data) codeword = trial == 0 ? 0 : byte(random);
      if (trial == 1) data[0] = 0;  // a leading zero leaves the remainder to shift
      std::vector<int> fast(count);
      std::vector<int> plain(count);
      block_check_codewords(data, size, fast);
      reed_solomon::check_symbols<reed_solomon::Gf256, int>(generator, data, plain);
      EXPECT_EQ(fast, plain) << size.rows << "x" << size.columns << ", trial " << trial;
    }
  }
}

}  // namespace
