/*
 * Applies the data masks and scores them. The constructor turns the unmasked matrix into bit
 * lines, kept both by row and by column, with a second set of lines marking the data modules.
 * masked XORs each line with a precomputed mask line ANDed with the data line, so function modules
 * stay as they are, then sets the dark format modules. best_mask calls masked once per mask and
 * keeps the lowest score. masked_ is reused, so each call to masked overwrites the result of the
 * last.
 */
#include "engine/matrix/qr/qr_masks.h"

namespace {

// Every mask repeats every 12 rows and every 12 columns: the table holds
// 12 rows and 12 columns of each, the full width of the widest symbol.
constexpr int MASK_PERIOD = 12;
constexpr int LINE_BITS = 64 * QR_LINE_WORDS;

// Checks at compile time, over 36 by 36 places, that each mask gives the same value at row r as at
// r mod 12, and likewise for columns. That is what lets a table of only 12 lines serve every row
// and column index.
constexpr bool masks_repeat_every_period() {
  for (int mask = 0; mask < QR_MASKS; ++mask)
    for (int row = 0; row < 3 * MASK_PERIOD; ++row)
      for (int column = 0; column < 3 * MASK_PERIOD; ++column)
        if (qr_mask_flips(mask, row, column) != qr_mask_flips(mask, row % MASK_PERIOD, column) ||
            qr_mask_flips(mask, row, column) != qr_mask_flips(mask, row, column % MASK_PERIOD))
          return false;
  return true;
}
static_assert(masks_repeat_every_period());

struct MaskLines {
  std::array<std::array<QrLine, MASK_PERIOD>, QR_MASKS> rows;
  std::array<std::array<QrLine, MASK_PERIOD>, QR_MASKS> columns;
};

// Row table k holds mask flips along row k across the full LINE_BITS width; column table k holds
// flips down column k. Example: for mask 1, row table 2 is all set because 2 is even, and row 14
// of any symbol uses row table 2.
constexpr MaskLines build_mask_lines() {
  MaskLines lines{};
  for (int mask = 0; mask < QR_MASKS; ++mask)
    for (int k = 0; k < MASK_PERIOD; ++k)
      for (int along = 0; along < LINE_BITS; ++along) {
        if (qr_mask_flips(mask, k, along)) lines.rows[mask][k].set(along);
        if (qr_mask_flips(mask, along, k)) lines.columns[mask][k].set(along);
      }
  return lines;
}
constexpr MaskLines mask_lines = build_mask_lines();

QrLines empty_lines(int size) { return {size, std::vector<QrLine>(size), std::vector<QrLine>(size)}; }

void set_module(QrLines& lines, int row, int column) {
  lines.rows[row].set(column);
  lines.columns[column].set(row);
}

// A mask bit ANDed with a zero data bit leaves the unmasked bit, so only data modules can flip.
void mask_line(QrLine& out, const QrLine& unmasked, const QrLine& mask, const QrLine& data, int words) {
  for (int w = 0; w < words; ++w) out.words[w] = unmasked.words[w] ^ (mask.words[w] & data.words[w]);
}

int bits_in(const QrLine& line, int from, int to) {
  int n = 0;
  for (int k = from; k < to; ++k) n += line.test(k) ? 1 : 0;
  return n;
}

}  // namespace

int micro_qr_edge_score(const QrLines& lines) {
  // Both sums start at place 1, leaving out the timing pattern's end at place 0. Example: right 3
  // and bottom 5 give 3*16+5 = 53.
  const int right = bits_in(lines.columns[lines.size - 1], 1, lines.size);
  const int bottom = bits_in(lines.rows[lines.size - 1], 1, lines.size);
  return right <= bottom ? right * 16 + bottom : bottom * 16 + right;
}

QrMasking::QrMasking(const QrMatrix& unmasked, const QrForm& form)
    : form_(form), unmasked_(empty_lines(unmasked.size)), data_(empty_lines(unmasked.size)),
      masked_(empty_lines(unmasked.size)) {
  for (int row = 0; row < unmasked.size; ++row)
    for (int column = 0; column < unmasked.size; ++column) {
      const std::uint8_t cell = unmasked.at(row, column);
      const std::uint64_t dark = cell & QrMatrix::DARK;
      // Function modules get 0 here, which shields them from every mask.
      const std::uint64_t data = (cell & QrMatrix::FUNCTION) == 0 ? 1 : 0;
      unmasked_.rows[row].words[column / 64] |= dark << (column % 64);
      unmasked_.columns[column].words[row / 64] |= dark << (row % 64);
      data_.rows[row].words[column / 64] |= data << (column % 64);
      data_.columns[column].words[row / 64] |= data << (row % 64);
    }
}

const QrLines& QrMasking::masked(int mask) {
  // Example: Micro QR mask 2 flips modules by QR mask 6, but the format information below is still
  // written for mask 2.
  const int qr_mask = form_.micro ? micro_qr_mask_as_qr[mask] : mask;
  const int words = qr_line_words(masked_.size);
  for (int k = 0; k < masked_.size; ++k) {
    mask_line(masked_.rows[k], unmasked_.rows[k], mask_lines.rows[qr_mask][k % MASK_PERIOD], data_.rows[k], words);
    mask_line(masked_.columns[k], unmasked_.columns[k], mask_lines.columns[qr_mask][k % MASK_PERIOD],
              data_.columns[k], words);
  }
  // The places of the format information are light before it is written.
  const QrFormatModules format = qr_format_modules(form_, mask);
  for (int k = 0; k < format.count; ++k)
    if (format.modules[k].dark) set_module(masked_, format.modules[k].row, format.modules[k].column);
  return masked_;
}

int QrMasking::best_mask() {
  int best = 0;
  int best_score = 0;
  for (int mask = 0; mask < form_.masks(); ++mask) {
    // Lower is better: the penalty, or the edge score negated.
    const int score = form_.micro ? -micro_qr_edge_score(masked(mask)) : qr_penalty(masked(mask));
    // Testing mask == 0 seeds the best with the first real score instead of the initial 0, which a
    // positive QR penalty could never beat. Strict less-than keeps the lower mask on a tie.
    if (mask == 0 || score < best_score) {
      best = mask;
      best_score = score;
    }
  }
  return best;
}
