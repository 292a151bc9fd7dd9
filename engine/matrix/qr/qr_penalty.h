// The four penalty rules of QR Code (ISO/IEC 18004), scored on the
// matrix as lines of bits (its rows and its columns, dark 1) so that a
// rule looks at 64 modules in one step.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/matrix/qr/qr_tables.h"

constexpr int QR_LINE_WORDS = 3;  // 192 bits: the widest symbol (177) with room for 4 modules past its edge

// The words a symbol's lines use: its modules and 4 past its edge.
constexpr int qr_line_words(int size) { return (size + 4 + 63) / 64; }
static_assert(qr_line_words(qr_size(QR_MAX_VERSION)) == QR_LINE_WORDS);

// A row or column: bit k is module k along it, dark 1; bits past the
// symbol's edge are 0.
struct QrLine {
  std::array<std::uint64_t, QR_LINE_WORDS> words{};

  constexpr void set(int k) { words[k / 64] |= std::uint64_t{1} << (k % 64); }
  constexpr bool test(int k) const { return (words[k / 64] >> (k % 64)) & 1; }
};

struct QrLines {
  int size = 0;
  std::vector<QrLine> rows;
  std::vector<QrLine> columns;
};

// The weights of the four rules.
constexpr int PENALTY_N1 = 3;
constexpr int PENALTY_N2 = 3;
constexpr int PENALTY_N3 = 40;
constexpr int PENALTY_N4 = 10;

// Rule 1: each run of 5 or more modules of one colour in a row or column
// scores N1 plus 1 for each module beyond 5.
int qr_penalty_runs(const QrLines& lines);
// Rule 2: each 2 x 2 block of one colour scores N2 (a block of m x n
// modules counts as its (m-1)(n-1) blocks of 2 x 2).
int qr_penalty_blocks(const QrLines& lines);
// Rule 3: each dark-light-dark-dark-dark-light-dark pattern (1:1:3:1:1) in
// a row or column with 4 light modules before or after it scores N3, once;
// the quiet zone outside the symbol counts as light.
int qr_penalty_finder_like(const QrLines& lines);
// Rule 4: N4 for each whole 5 % by which the dark modules' share departs
// from 50 %.
int qr_penalty_balance(const QrLines& lines);

int qr_penalty(const QrLines& lines);
