#include "engine/matrix/qr/qr_layout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A place counted from the top left corner, or from the far edge when
// negative (-1 is the last row or column).
struct Place {
  int row;
  int column;
};

// Where format information bit k (bit 0 the least significant) stands.
// QR Code has two copies; Micro QR one.
constexpr Place qr_format_places[2][FORMAT_BITS] = {
    {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {7, 8}, {8, 8},
     {8, 7}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1}, {8, 0}},
    {{8, -1}, {8, -2}, {8, -3}, {8, -4}, {8, -5}, {8, -6}, {8, -7}, {8, -8},
     {-7, 8}, {-6, 8}, {-5, 8}, {-4, 8}, {-3, 8}, {-2, 8}, {-1, 8}},
};
constexpr Place micro_qr_format_places[FORMAT_BITS] = {
    {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8},
    {8, 7}, {8, 6}, {8, 5}, {8, 4}, {8, 3}, {8, 2}, {8, 1},
};

constexpr int ALIGNMENT_RADIUS = 2;
constexpr int SEPARATOR_RING = 4;  // rings counted from a finder's centre

int resolved(int coordinate, int size) { return coordinate < 0 ? size + coordinate : coordinate; }

// A finder pattern (dark rings 0, 1 and 3 round the centre) with its light
// separator, cut at the symbol's edges.
void draw_finder(QrMatrix& m, int centre_row, int centre_column) {
  for (int dr = -SEPARATOR_RING; dr <= SEPARATOR_RING; ++dr)
    for (int dc = -SEPARATOR_RING; dc <= SEPARATOR_RING; ++dc) {
      const int row = centre_row + dr;
      const int column = centre_column + dc;
      if (row < 0 || row >= m.size || column < 0 || column >= m.size) continue;
      const int ring = std::max(std::abs(dr), std::abs(dc));
      m.set_function(row, column, ring != 2 && ring != SEPARATOR_RING);
    }
}

void draw_alignment(QrMatrix& m, int centre_row, int centre_column) {
  for (int dr = -ALIGNMENT_RADIUS; dr <= ALIGNMENT_RADIUS; ++dr)
    for (int dc = -ALIGNMENT_RADIUS; dc <= ALIGNMENT_RADIUS; ++dc)
      m.set_function(centre_row + dr, centre_column + dc, std::max(std::abs(dr), std::abs(dc)) != 1);
}

// The timing patterns along a row and a column of the same number: dark on
// even places (the finders drawn after cover their ends).
void draw_timing(QrMatrix& m, int line) {
  for (int k = 0; k < m.size; ++k) {
    m.set_function(line, k, k % 2 == 0);
    m.set_function(k, line, k % 2 == 0);
  }
}

void draw_alignments(QrMatrix& m, int version) {
  const int n = qr_alignment_count(version);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const bool on_finder = (i == 0 && j == 0) || (i == 0 && j == n - 1) || (i == n - 1 && j == 0);
      if (!on_finder) draw_alignment(m, qr_alignment_centre(version, i), qr_alignment_centre(version, j));
    }
}

// Version information bit k stands at row k / 3 of the three columns left
// of the top right finder's separator, and transposed below the bottom left
// finder.
void draw_version(QrMatrix& m, int version) {
  const std::uint32_t code = qr_version_codes[version];
  for (int k = 0; k < VERSION_BITS; ++k) {
    const bool bit = (code >> k) & 1;
    m.set_function(k / 3, m.size - 11 + k % 3, bit);
    m.set_function(m.size - 11 + k % 3, k / 3, bit);
  }
}

QrMatrix qr_patterns(int version) {
  QrMatrix m(qr_size(version));
  const int far_centre = m.size - 4;
  draw_timing(m, QR_TIMING_LINE);
  draw_finder(m, 3, 3);
  draw_finder(m, 3, far_centre);
  draw_finder(m, far_centre, 3);
  draw_alignments(m, version);
  for (const auto& copy : qr_format_places)
    for (Place p : copy) m.set_function(resolved(p.row, m.size), resolved(p.column, m.size), false);
  m.set_function(m.size - 8, 8, true);  // the dark module
  if (version >= QR_FIRST_VERSION_INFO) draw_version(m, version);
  return m;
}

QrMatrix micro_qr_patterns(int version) {
  QrMatrix m(micro_qr_size(version));
  draw_timing(m, 0);
  draw_finder(m, 3, 3);
  for (Place p : micro_qr_format_places) m.set_function(p.row, p.column, false);
  return m;
}

}  // namespace

QrMatrix qr_function_patterns(const QrForm& form) {
  return form.micro ? micro_qr_patterns(form.version) : qr_patterns(form.version);
}

void qr_place_codewords(QrMatrix& matrix, const std::vector<std::uint8_t>& codewords, const QrForm& form) {
  const std::size_t short_codeword = form.short_last_codeword() ? form.blocks().data_codewords() - 1 : codewords.size();
  std::size_t codeword = 0;
  int bit = 7;
  bool upward = true;
  for (int right = matrix.size - 1; right >= 1 && codeword < codewords.size(); right -= 2) {
    if (!form.micro && right == QR_TIMING_LINE) --right;
    for (int step = 0; step < matrix.size; ++step) {
      const int row = upward ? matrix.size - 1 - step : step;
      for (int column = right; column > right - 2; --column) {
        if (matrix.function(row, column) || codeword >= codewords.size()) continue;
        matrix.at(row, column) |= (codewords[codeword] >> bit) & QrMatrix::DARK;
        if (--bit < (codeword == short_codeword ? 4 : 0)) {
          ++codeword;
          bit = 7;
        }
      }
    }
    upward = !upward;
  }
}

QrFormatModules qr_format_modules(const QrForm& form, int mask) {
  QrFormatModules out{};
  if (form.micro) {
    const int code = micro_qr_format_code(micro_qr_symbol(form.version, form.level).symbol_number, mask);
    for (int k = 0; k < FORMAT_BITS; ++k)
      out.modules[out.count++] = {micro_qr_format_places[k].row, micro_qr_format_places[k].column, ((code >> k) & 1) != 0};
    return out;
  }
  const int code = qr_format_code(form.level, mask);
  const int size = form.size();
  for (const auto& copy : qr_format_places)
    for (int k = 0; k < FORMAT_BITS; ++k)
      out.modules[out.count++] = {resolved(copy[k].row, size), resolved(copy[k].column, size), ((code >> k) & 1) != 0};
  return out;
}
