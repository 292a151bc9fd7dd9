// The mask rules: each penalty rule on small matrices with scores worked
// by hand, the line-at-a-time rules equal to the plain module-by-module
// rules on random matrices, and masking by lines equal to masking module by
// module.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/matrix/qr/qr_bits.h"
#include "engine/matrix/qr/qr_characters.h"
#include "engine/matrix/qr/qr_masks.h"
#include "engine/matrix/qr/qr_penalty.h"

namespace {

using Grid = std::vector<std::string>;  // rows of '0' and '1'

QrLines lines_of(const Grid& grid) {
  const int size = static_cast<int>(grid.size());
  QrLines lines{size, std::vector<QrLine>(size), std::vector<QrLine>(size)};
  for (int row = 0; row < size; ++row)
    for (int column = 0; column < size; ++column)
      if (grid[row][column] == '1') {
        lines.rows[row].set(column);
        lines.columns[column].set(row);
      }
  return lines;
}

// The plain rules, one module at a time, on every row and column.
std::vector<std::string> rows_and_columns(const Grid& grid) {
  std::vector<std::string> lines = grid;
  for (std::size_t column = 0; column < grid.size(); ++column) {
    std::string line;
    for (const std::string& row : grid) line += row[column];
    lines.push_back(line);
  }
  return lines;
}

int plain_runs(const Grid& grid) {
  int score = 0;
  for (const std::string& line : rows_and_columns(grid))
    for (std::size_t start = 0; start < line.size();) {
      std::size_t end = start;
      while (end < line.size() && line[end] == line[start]) ++end;
      if (end - start >= 5) score += 3 + static_cast<int>(end - start) - 5;
      start = end;
    }
  return score;
}

int plain_blocks(const Grid& grid) {
  int score = 0;
  for (std::size_t r = 0; r + 1 < grid.size(); ++r)
    for (std::size_t c = 0; c + 1 < grid.size(); ++c)
      if (grid[r][c] == grid[r][c + 1] && grid[r][c] == grid[r + 1][c] && grid[r][c] == grid[r + 1][c + 1]) score += 3;
  return score;
}

int plain_finder_like(const Grid& grid) {
  int score = 0;
  for (const std::string& line : rows_and_columns(grid)) {
    const int n = static_cast<int>(line.size());
    auto light = [&](int from) {
      for (int k = from; k < from + 4; ++k)
        if (k >= 0 && k < n && line[k] == '1') return false;
      return true;
    };
    for (int start = 0; start + 7 <= n; ++start)
      if (line.compare(start, 7, "1011101") == 0 && (light(start - 4) || light(start + 7))) score += 40;
  }
  return score;
}

int plain_balance(const Grid& grid) {
  int dark = 0;
  for (const std::string& row : grid)
    for (char c : row) dark += c == '1' ? 1 : 0;
  const int total = static_cast<int>(grid.size() * grid.size());
  return 10 * (std::abs(20 * dark - 10 * total) / total);
}

TEST(QrPenalty, RulesOnHandMadeMatrices) {
  // Row runs of 6 (4) and 5 (3); the columns have none.
  const Grid runs = {"111111", "000001", "010101", "101010", "010101", "101010"};
  EXPECT_EQ(qr_penalty_runs(lines_of(runs)), 7);
  // Three 2 x 2 blocks; a 3 x 3 block counts as four.
  EXPECT_EQ(qr_penalty_blocks(lines_of({"1100", "1100", "0011", "0001"})), 9);
  EXPECT_EQ(qr_penalty_blocks(lines_of({"111", "111", "111"})), 12);
  // 1:1:3:1:1 with light before (row 1), after or before past the edge
  // (row 5), and with dark modules too near on both sides (row 3: none).
  Grid finder(11, std::string(11, '0'));
  finder[1] = "00001011101";
  finder[3] = "10101110101";
  finder[5] = "10111010000";
  EXPECT_EQ(qr_penalty_finder_like(lines_of(finder)), 80);
  // The pattern filling a row, the quiet zone on both sides.
  Grid whole(7, std::string(7, '0'));
  whole[3] = "1011101";
  EXPECT_EQ(qr_penalty_finder_like(lines_of(whole)), 40);
  // 46, 45, 40 and 0 dark modules of 100: within 5 %, 5 %, 10 %, 50 % off.
  for (auto [dark, score] : {std::pair{46, 0}, {45, 10}, {40, 20}, {0, 100}}) {
    Grid balance(10, std::string(10, '0'));
    for (int k = 0; k < dark; ++k) balance[k / 10][k % 10] = '1';
    EXPECT_EQ(qr_penalty_balance(lines_of(balance)), score) << dark;
  }
}

TEST(QrPenalty, LineRulesEqualPlainRules) {
  std::mt19937 random(18004);
  for (int size : {5, 11, 21, 57, 60, 61, 64, 65, 120, 124, 125, 177}) {
    for (int trial = 0; trial < 6; ++trial) {
      std::bernoulli_distribution dark(0.15 + 0.14 * trial);
      Grid grid(size, std::string(size, '0'));
      for (std::string& row : grid)
        for (char& module : row) module = dark(random) ? '1' : '0';
      const QrLines lines = lines_of(grid);
      EXPECT_EQ(qr_penalty_runs(lines), plain_runs(grid)) << size;
      EXPECT_EQ(qr_penalty_blocks(lines), plain_blocks(grid)) << size;
      EXPECT_EQ(qr_penalty_finder_like(lines), plain_finder_like(grid)) << size;
      EXPECT_EQ(qr_penalty_balance(lines), plain_balance(grid)) << size;
    }
  }
}

TEST(MicroQrPenalty, EdgeScore) {
  struct Case {
    Grid grid;
    int score;
  };
  const Case cases[] = {
      {{"00000", "00001", "00001", "00000", "01011"}, 3 * 16 + 3},
      {{"00001", "00000", "00000", "00000", "01111"}, 1 * 16 + 4},  // the timing end (0, 4) left out
      {{"00000", "00001", "00001", "00001", "10101"}, 2 * 16 + 4},
  };
  for (const Case& c : cases) EXPECT_EQ(micro_qr_edge_score(lines_of(c.grid)), c.score);
}

// An unmasked symbol of the form, its codewords from some text.
QrMatrix unmasked_symbol(const QrForm& form, const std::string& data) {
  SymbolData symbol_data;
  symbol_data.bytes = data;
  std::string error;
  const QrText text = qr_texts(symbol_data, form.micro, error).front();
  QrSegmentation segmentation;
  qr_segment(text, form.mode_class(), segmentation);
  QrMatrix m = qr_function_patterns(form);
  qr_place_codewords(m, qr_final_codewords(qr_data_codewords(text, segmentation, form), form), form);
  return m;
}

Grid plain_masked(const QrMatrix& unmasked, const QrForm& form, int mask) {
  QrMatrix m = unmasked;
  const int qr_mask = form.micro ? micro_qr_mask_as_qr[mask] : mask;
  for (int row = 0; row < m.size; ++row)
    for (int column = 0; column < m.size; ++column)
      if (!m.function(row, column) && qr_mask_flips(qr_mask, row, column)) m.at(row, column) ^= QrMatrix::DARK;
  const QrFormatModules format = qr_format_modules(form, mask);
  for (int k = 0; k < format.count; ++k)
    m.at(format.modules[k].row, format.modules[k].column) = format.modules[k].dark ? QrMatrix::DARK : 0;
  Grid grid(m.size, std::string(m.size, '0'));
  for (int row = 0; row < m.size; ++row)
    for (int column = 0; column < m.size; ++column) grid[row][column] = m.dark(row, column) ? '1' : '0';
  return grid;
}

Grid grid_of(const QrLines& lines) {
  Grid grid(lines.size, std::string(lines.size, '0'));
  for (int row = 0; row < lines.size; ++row)
    for (int column = 0; column < lines.size; ++column) {
      grid[row][column] = lines.rows[row].test(column) ? '1' : '0';
      EXPECT_EQ(lines.columns[column].test(row), lines.rows[row].test(column));
    }
  return grid;
}

// Masking by lines gives the matrix masking module by module gives, and
// the mask chosen scores best by the plain rules.
TEST(QrMasks, LinesEqualPlainMaskingAndTheBestIsChosen) {
  const QrForm forms[] = {{false, 1, 1}, {false, 7, 0}, {false, 22, 2}, {false, 40, 3}, {true, 2, 0}, {true, 4, 2}};
  for (const QrForm& form : forms) {
    const QrMatrix unmasked = unmasked_symbol(form, "MASKS 0123456789");
    QrMasking masking(unmasked, form);
    int best = -1;
    int best_score = INT_MAX;
    for (int mask = 0; mask < form.masks(); ++mask) {
      const Grid plain = plain_masked(unmasked, form, mask);
      ASSERT_EQ(grid_of(masking.masked(mask)), plain) << "version " << form.version << " mask " << mask;
      const int score = form.micro ? -micro_qr_edge_score(lines_of(plain))
                                   : plain_runs(plain) + plain_blocks(plain) + plain_finder_like(plain) + plain_balance(plain);
      if (score < best_score) {
        best = mask;
        best_score = score;
      }
    }
    EXPECT_EQ(masking.best_mask(), best) << "version " << form.version;
  }
}

}  // namespace
