// The data masks and the choice among them: QR Code by the four penalty
// rules (the lowest total wins), Micro QR by the dark modules on its right
// and bottom edges (the highest score wins); the lower mask on a tie.
#pragma once

#include "engine/matrix/qr/qr_layout.h"
#include "engine/matrix/qr/qr_penalty.h"

// The QR Code masks that Micro QR masks 0-3 use.
constexpr int micro_qr_mask_as_qr[MICRO_QR_MASKS] = {1, 4, 6, 7};

// True where QR Code mask 0-7 flips the module at (row, column).
constexpr bool qr_mask_flips(int mask, int row, int column) {
  switch (mask) {
    case 0: return (row + column) % 2 == 0;
    case 1: return row % 2 == 0;
    case 2: return column % 3 == 0;
    case 3: return (row + column) % 3 == 0;
    case 4: return (row / 2 + column / 3) % 2 == 0;
    case 5: return row * column % 2 + row * column % 3 == 0;
    case 6: return (row * column % 2 + row * column % 3) % 2 == 0;
    default: return ((row + column) % 2 + row * column % 3) % 2 == 0;
  }
}

// Micro QR: with SUM1 the dark modules of the right edge and SUM2 those of
// the bottom edge (the ends of the timing patterns left out), the lesser
// sum times 16 plus the greater.
int micro_qr_edge_score(const QrLines& lines);

// An unmasked symbol as lines, masked on demand.
class QrMasking {
 public:
  QrMasking(const QrMatrix& unmasked, const QrForm& form);

  // The symbol with the mask (QR Code 0-7, Micro QR 0-3) applied to the
  // modules that are not function modules, and the format information
  // written; valid until the next call.
  const QrLines& masked(int mask);

  // The mask the form's rule chooses.
  int best_mask();

 private:
  QrForm form_;
  QrLines unmasked_;
  QrLines data_;  // the modules that are not function modules
  QrLines masked_;
};
