/*
 * Turns data codewords into a symbol's full codeword sequence: pads with the 253-state
 * randomising, the 255-state randomising used for Base 256, and check codewords computed per
 * interleaved block and placed in turn after the data.
 */
#include "engine/matrix/datamatrix/dm_codewords.h"

#include "engine/matrix/datamatrix/dm_check_codewords.h"
#include "engine/matrix/datamatrix/dm_modes.h"

namespace datamatrix {
namespace {

constexpr int RANDOMISING_FACTOR = 149;
constexpr int PAD_STATES = 253;
constexpr int BASE256_STATES = 255;
constexpr int HIGHEST_PAD_VALUE = 254;

// The largest symbol takes its check codewords from block 8 first.
constexpr int UNEVEN_BLOCKS_FIRST_CHECK_BLOCK = 8;

}  // namespace

int randomise_255(int value, int position) {
  // The product is reduced before the add: value 10 at position 1 gives 10 + 149 + 1 = 160.
  const int randomised = value + RANDOMISING_FACTOR * position % BASE256_STATES + 1;
  return randomised <= 255 ? randomised : randomised - 256;
}

void add_pads(std::vector<int>& codewords, int capacity) {
  // The first pad is a plain 129; at or past capacity nothing is added.
  if (static_cast<int>(codewords.size()) < capacity) codewords.push_back(PAD);
  while (static_cast<int>(codewords.size()) < capacity) {
    const int position = static_cast<int>(codewords.size()) + 1;
    // At position 2: 298 % 253 = 45, so 129 + 45 + 1 = 175.
    const int pad = PAD + RANDOMISING_FACTOR * position % PAD_STATES + 1;
    codewords.push_back(pad <= HIGHEST_PAD_VALUE ? pad : pad - HIGHEST_PAD_VALUE);
  }
}

std::vector<int> add_error_correction(std::span<const int> data, const DataMatrixSize& size) {
  const int blocks = size.blocks;
  const int per_block = size.ec_codewords_per_block();
  // With 10 blocks, block 8 fills slot 0 and block 0 slot 2.
  const int first_check_block = size.rows == UNEVEN_BLOCKS_ROWS ? UNEVEN_BLOCKS_FIRST_CHECK_BLOCK : 0;
  std::vector<int> out(data.begin(), data.end());
  out.resize(size.total_codewords());
  std::vector<int> block_data;
  std::vector<int> check(per_block);
  for (int block = 0; block < blocks; ++block) {
    block_data.clear();
    // Block b takes data codewords b, b + blocks, b + 2 blocks, and so on.
    for (int k = block; k < size.data_codewords; k += blocks) block_data.push_back(data[k]);
    block_check_codewords(block_data, size, check);
    const int slot = (block - first_check_block + blocks) % blocks;
    // Check codeword j of a slot lands j strides of blocks after the data, interleaving the
    // blocks' checks.
    for (int j = 0; j < per_block; ++j) out[size.data_codewords + slot + j * blocks] = check[j];
  }
  return out;
}

}  // namespace datamatrix
