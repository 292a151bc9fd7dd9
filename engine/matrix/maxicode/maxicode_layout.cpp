#include "engine/matrix/maxicode/maxicode_layout.h"

#include <algorithm>
#include <cstdint>

#include "engine/matrix/maxicode/maxicode_map.h"

namespace {

// The codewords followed by one that is all dark bits and one that is all
// light, so that every module reads a bit of some codeword.
constexpr int ALL_DARK = MAXI_CODEWORDS;
constexpr int ALL_LIGHT = MAXI_CODEWORDS + 1;
using ReadCodewords = std::array<std::uint8_t, MAXI_CODEWORDS + 2>;

// The codeword and bit a module shows.
struct ModuleBit {
  std::uint8_t codeword;
  std::uint8_t bit;
};

constexpr ModuleBit bit_of(const MaxiModule& module) {
  switch (module.kind) {
    case MaxiModuleKind::data:
      return {static_cast<std::uint8_t>(module.codeword), static_cast<std::uint8_t>(module.bit)};
    case MaxiModuleKind::orientation_dark:
    case MaxiModuleKind::fixed_dark:
      return {ALL_DARK, 0};
    default:
      return {ALL_LIGHT, 0};
  }
}

// Made from the module map (constant-initialised) before any symbol is made.
const std::array<std::array<ModuleBit, MAXI_COLUMNS>, MAXI_ROWS> module_bits = [] {
  std::array<std::array<ModuleBit, MAXI_COLUMNS>, MAXI_ROWS> bits{};
  for (int row = 0; row < MAXI_ROWS; ++row)
    for (int column = 0; column < MAXI_COLUMNS; ++column) bits[row][column] = bit_of(maxi_module(row, column));
  return bits;
}();

}  // namespace

ModuleGrid maxi_grid(const MaxiCodewords& codewords) {
  ReadCodewords read{};
  std::copy(codewords.begin(), codewords.end(), read.begin());
  read[ALL_DARK] = 0xFF;
  ModuleGrid grid;
  grid.rows.reserve(MAXI_ROWS);
  grid.row_heights.reserve(MAXI_ROWS);
  for (const std::array<ModuleBit, MAXI_COLUMNS>& row : module_bits) {
    std::string modules(MAXI_COLUMNS, '0');
    for (int column = 0; column < MAXI_COLUMNS; ++column)
      modules[column] = static_cast<char>('0' + (read[row[column].codeword] >> row[column].bit & 1));
    grid.add_row(std::move(modules));
  }
  return grid;
}
