#include "engine/matrix/datamatrix/dm_placement.h"

#include <array>
#include <utility>

namespace datamatrix {
namespace {

constexpr std::uint8_t LIGHT = 0;
constexpr std::uint8_t DARK = 1;
constexpr std::uint8_t UNSET = 2;  // none left when the placement ends

struct Spot {
  int row;
  int column;
};
// The eight modules of a symbol character, its most significant bit first.
using Shape = std::array<Spot, 8>;

// The usual character, relative to its bottom-right module.
constexpr Shape UTAH = {{{-2, -2}, {-2, -1}, {-1, -2}, {-1, -1}, {-1, 0}, {0, -2}, {0, -1}, {0, 0}}};

// The four corner characters; a negative row or column counts back from
// one past the matrix's last.
constexpr Shape CORNER_1 = {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}};
constexpr Shape CORNER_2 = {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}};
constexpr Shape CORNER_3 = {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}};
constexpr Shape CORNER_4 = {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}};

class Placer {
 public:
  Placer(std::span<const int> codewords, int rows, int columns)
      : codewords_(codewords),
        rows_(rows),
        columns_(columns),
        modules_(static_cast<std::size_t>(rows) * columns, UNSET) {}

  // ISO/IEC 16022's placement: characters go along diagonals running up and
  // to the right, then down and to the left, each corner character placed
  // when the walk reaches its starting point.
  std::vector<std::uint8_t> place() {
    int row = 4;
    int column = 0;
    do {
      if (row == rows_ && column == 0) place_corner(CORNER_1);
      if (row == rows_ - 2 && column == 0 && columns_ % 4 != 0) place_corner(CORNER_2);
      if (row == rows_ - 2 && column == 0 && columns_ % 8 == 4) place_corner(CORNER_3);
      if (row == rows_ + 4 && column == 2 && columns_ % 8 == 0) place_corner(CORNER_4);
      do {
        if (row < rows_ && column >= 0 && unset(row, column)) place_utah(row, column);
        row -= 2;
        column += 2;
      } while (row >= 0 && column < columns_);
      row += 1;
      column += 3;
      do {
        if (row >= 0 && column < columns_ && unset(row, column)) place_utah(row, column);
        row += 2;
        column -= 2;
      } while (row < rows_ && column >= 0);
      row += 3;
      column += 1;
    } while (row < rows_ || column < columns_);
    fill_unused_corner();
    return std::move(modules_);
  }

 private:
  std::uint8_t& at(int row, int column) { return modules_[static_cast<std::size_t>(row) * columns_ + column]; }
  bool unset(int row, int column) { return at(row, column) == UNSET; }

  // A module of the next character; one beyond the top or left edge wraps
  // to the other side. In 26x40 and 26x48 (24 mapping rows, columns 4 past
  // a multiple of 8) the shift of a wrapped column can pass the bottom row;
  // the module goes on from the top, as ISO/IEC 21471 symbols have it.
  void place_module(int row, int column, int bit) {
    if (row < 0) {
      row += rows_;
      column += 4 - (rows_ + 4) % 8;
    }
    if (column < 0) {
      column += columns_;
      row += 4 - (columns_ + 4) % 8;
      if (row >= rows_) row -= rows_;
    }
    at(row, column) = (codewords_[next_] >> (7 - bit)) & 1 ? DARK : LIGHT;
  }

  void place_utah(int row, int column) {
    for (int bit = 0; bit < 8; ++bit) place_module(row + UTAH[bit].row, column + UTAH[bit].column, bit);
    ++next_;
  }

  void place_corner(const Shape& shape) {
    for (int bit = 0; bit < 8; ++bit) {
      const int row = shape[bit].row < 0 ? rows_ + shape[bit].row : shape[bit].row;
      const int column = shape[bit].column < 0 ? columns_ + shape[bit].column : shape[bit].column;
      place_module(row, column, bit);
    }
    ++next_;
  }

  // Where 4 modules are left over (at the bottom-right), two are dark.
  void fill_unused_corner() {
    if (!unset(rows_ - 1, columns_ - 1)) return;
    at(rows_ - 1, columns_ - 1) = DARK;
    at(rows_ - 2, columns_ - 2) = DARK;
    at(rows_ - 2, columns_ - 1) = LIGHT;
    at(rows_ - 1, columns_ - 2) = LIGHT;
  }

  std::span<const int> codewords_;
  int rows_;
  int columns_;
  std::vector<std::uint8_t> modules_;
  std::size_t next_ = 0;
};

}  // namespace

std::vector<std::uint8_t> place_codewords(std::span<const int> codewords, int rows, int columns) {
  return Placer(codewords, rows, columns).place();
}

}  // namespace datamatrix
