#include "engine/matrix/qr/qr_penalty.h"

#include <cstdlib>

namespace {

// The bits set in a word, counted in registers: without a popcount
// instruction in the target std::popcount is a library call, and the rules
// count bits several times a line.
constexpr int bits_set(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555;
  x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
  return static_cast<int>((x * 0x0101010101010101) >> 56);
}
static_assert(bits_set(0) == 0 && bits_set(~std::uint64_t{0}) == 64 && bits_set(0x8000000000000001) == 2);

// Lines of Words 64-bit words, enough for most symbols in one or two: the
// rules run on as many words as the symbol needs.
template <int Words>
struct Bits {
  std::uint64_t w[Words];

  static Bits of(const QrLine& line) {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = line.words[i];
    return b;
  }
  // Bits 0 .. count - 1 set.
  static Bits first(int count) {
    Bits b;
    for (int i = 0; i < Words; ++i) {
      const int bits = count - 64 * i;
      b.w[i] = bits >= 64 ? ~std::uint64_t{0} : bits <= 0 ? 0 : (std::uint64_t{1} << bits) - 1;
    }
    return b;
  }
  Bits operator&(const Bits& o) const {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = w[i] & o.w[i];
    return b;
  }
  Bits operator|(const Bits& o) const {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = w[i] | o.w[i];
    return b;
  }
  Bits operator^(const Bits& o) const {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = w[i] ^ o.w[i];
    return b;
  }
  Bits operator~() const {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = ~w[i];
    return b;
  }
  // Bit j of the result is bit j + k (0 < k < 64): the line k modules on.
  Bits ahead(int k) const {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = w[i] >> k | (i + 1 < Words ? w[i + 1] << (64 - k) : 0);
    return b;
  }
  // Bit j of the result is bit j - k (0 < k < 64), 0 before the start: the
  // line k modules back.
  Bits behind(int k) const {
    Bits b;
    for (int i = 0; i < Words; ++i) b.w[i] = w[i] << k | (i > 0 ? w[i - 1] >> (64 - k) : 0);
    return b;
  }
  // The same with 1 before the start: light modules, the quiet zone.
  Bits behind_or_light(int k) const {
    Bits b = behind(k);
    b.w[0] |= (std::uint64_t{1} << k) - 1;
    return b;
  }
  int count() const {
    int n = 0;
    for (int i = 0; i < Words; ++i) n += bits_set(w[i]);
    return n;
  }
};

// Modules equal to the next one, at positions 0 .. size - 2.
template <int Words>
Bits<Words> same_as_next(const Bits<Words>& line, int size) {
  return ~(line ^ line.ahead(1)) & Bits<Words>::first(size - 1);
}

// A run of L >= 5 modules holds L - 4 uniform windows of 5 modules and
// scores N1 + L - 5: the windows, plus N1 - 1 for the first of each run.
template <int Words>
int runs_in(const QrLine& line, int size) {
  const Bits<Words> bits = Bits<Words>::of(line);
  const Bits<Words> same = same_as_next(bits, size);
  const Bits<Words> windows = same & same.ahead(1) & same.ahead(2) & same.ahead(3);
  const Bits<Words> first_windows = windows & ~windows.behind(1);
  return windows.count() + (PENALTY_N1 - 1) * first_windows.count();
}

template <int Words>
int runs(const QrLines& lines) {
  int score = 0;
  for (int k = 0; k < lines.size; ++k)
    score += runs_in<Words>(lines.rows[k], lines.size) + runs_in<Words>(lines.columns[k], lines.size);
  return score;
}

template <int Words>
int blocks(const QrLines& lines) {
  int count = 0;
  Bits<Words> above = Bits<Words>::of(lines.rows[0]);
  Bits<Words> above_same = same_as_next(above, lines.size);
  for (int row = 1; row < lines.size; ++row) {
    const Bits<Words> below = Bits<Words>::of(lines.rows[row]);
    const Bits<Words> below_same = same_as_next(below, lines.size);
    count += (above_same & below_same & ~(above ^ below)).count();
    above = below;
    above_same = below_same;
  }
  return count;
}

// Patterns 1011101 starting at positions 0 .. size - 7, with 4 light
// modules (or the quiet zone) just before or just after.
template <int Words>
int finder_like_in(const QrLine& line, int size) {
  const Bits<Words> dark = Bits<Words>::of(line);
  const Bits<Words> light = ~dark;  // light past the far edge too
  const Bits<Words> pattern = dark & light.ahead(1) & dark.ahead(2) & dark.ahead(3) & dark.ahead(4) &
                              light.ahead(5) & dark.ahead(6) & Bits<Words>::first(size - 6);
  const Bits<Words> light_after = light.ahead(7) & light.ahead(8) & light.ahead(9) & light.ahead(10);
  const Bits<Words> light_before =
      light.behind_or_light(1) & light.behind_or_light(2) & light.behind_or_light(3) & light.behind_or_light(4);
  return (pattern & (light_before | light_after)).count();
}

template <int Words>
int finder_like(const QrLines& lines) {
  int count = 0;
  for (int k = 0; k < lines.size; ++k)
    count += finder_like_in<Words>(lines.rows[k], lines.size) + finder_like_in<Words>(lines.columns[k], lines.size);
  return count;
}

template <template <int> class Rule>
int on_words(const QrLines& lines) {
  switch (qr_line_words(lines.size)) {
    case 1: return Rule<1>::score(lines);
    case 2: return Rule<2>::score(lines);
    default: return Rule<3>::score(lines);
  }
}

template <int Words>
struct RunsRule {
  static int score(const QrLines& lines) { return runs<Words>(lines); }
};
template <int Words>
struct BlocksRule {
  static int score(const QrLines& lines) { return blocks<Words>(lines); }
};
template <int Words>
struct FinderLikeRule {
  static int score(const QrLines& lines) { return finder_like<Words>(lines); }
};

}  // namespace

int qr_penalty_runs(const QrLines& lines) { return on_words<RunsRule>(lines); }

int qr_penalty_blocks(const QrLines& lines) { return PENALTY_N2 * on_words<BlocksRule>(lines); }

int qr_penalty_finder_like(const QrLines& lines) { return PENALTY_N3 * on_words<FinderLikeRule>(lines); }

int qr_penalty_balance(const QrLines& lines) {
  int dark = 0;
  for (const QrLine& row : lines.rows)
    for (int w = 0; w < qr_line_words(lines.size); ++w) dark += bits_set(row.words[w]);
  const int total = lines.size * lines.size;
  return PENALTY_N4 * (std::abs(20 * dark - 10 * total) / total);
}

int qr_penalty(const QrLines& lines) {
  return qr_penalty_runs(lines) + qr_penalty_blocks(lines) + qr_penalty_finder_like(lines) +
         qr_penalty_balance(lines);
}
