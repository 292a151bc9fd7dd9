// One symbol form, QR Code or Micro QR, at one version and level: what the
// steps after the segmentation need to know of it.
#pragma once

#include "engine/matrix/qr/micro_qr_tables.h"
#include "engine/matrix/qr/qr_modes.h"
#include "engine/matrix/qr/qr_tables.h"

struct QrForm {
  bool micro = false;
  int version = 1;
  int level = 0;  // 0 L, 1 M, 2 Q, 3 H

  constexpr int size() const { return micro ? micro_qr_size(version) : qr_size(version); }
  constexpr int mode_class() const { return qr_mode_class(micro, version); }
  constexpr int data_bits() const {
    return micro ? micro_qr_symbol(version, level).data_bits() : 8 * qr_blocks(version, level).data_codewords();
  }
  // Micro QR has one block; its data codewords count a 4-bit last codeword.
  constexpr QrBlocks blocks() const {
    if (!micro) return qr_blocks(version, level);
    const MicroQrSymbol& s = micro_qr_symbol(version, level);
    return {static_cast<std::uint8_t>(s.ec_codewords), 1, static_cast<std::uint8_t>(s.data_codewords), 0};
  }
  // M1 and M3 end their data with a codeword of 4 bits.
  constexpr bool short_last_codeword() const { return micro && micro_qr_symbol(version, level).short_last_codeword; }
  constexpr int masks() const { return micro ? MICRO_QR_MASKS : QR_MASKS; }
};
