// The matrix of a symbol: its function patterns (finders, separators,
// timing and alignment patterns, format and version information) and the
// codeword bits placed around them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/matrix/qr/qr_form.h"

struct QrMatrix {
  static constexpr std::uint8_t DARK = 1;
  static constexpr std::uint8_t FUNCTION = 2;  // not data: masks leave it as it is

  int size = 0;
  std::vector<std::uint8_t> cells;  // row by row, top row first

  explicit QrMatrix(int side = 0) : size(side), cells(static_cast<std::size_t>(side) * side, 0) {}
  std::uint8_t& at(int row, int column) { return cells[static_cast<std::size_t>(row) * size + column]; }
  std::uint8_t at(int row, int column) const { return cells[static_cast<std::size_t>(row) * size + column]; }
  bool dark(int row, int column) const { return (at(row, column) & DARK) != 0; }
  bool function(int row, int column) const { return (at(row, column) & FUNCTION) != 0; }
  void set_function(int row, int column, bool is_dark) { at(row, column) = FUNCTION | (is_dark ? DARK : 0); }
};

// The function patterns of the form, with the version information written
// and the places of the format information taken (light until written).
QrMatrix qr_function_patterns(const QrForm& form);

// The codewords' bits, most significant first, placed upwards and
// downwards in two-module columns from the bottom right corner over the
// modules that are not function modules; a short last data codeword (M1,
// M3) places its high 4 bits. Modules left over (the remainder bits) stay
// light.
void qr_place_codewords(QrMatrix& matrix, const std::vector<std::uint8_t>& codewords, const QrForm& form);

struct QrPlacedBit {
  int row;
  int column;
  bool dark;
};

// The modules of the format information of the form's level and the mask
// (QR Code mask 0-7, Micro QR mask 0-3): QR Code has two copies, Micro QR
// one.
struct QrFormatModules {
  std::array<QrPlacedBit, 2 * FORMAT_BITS> modules;
  int count;
};
QrFormatModules qr_format_modules(const QrForm& form, int mask);
