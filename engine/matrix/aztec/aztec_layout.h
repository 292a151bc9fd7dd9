// Aztec Code's matrix (ISO/IEC 24778): the bullseye finder, the orientation
// marks, the reference grid of full-range symbols, the mode message ring and
// the layers, filled as a spiral of two-module dominoes.
#pragma once

#include "engine/matrix/aztec/aztec_encodation.h"
#include "engine/matrix/module_grid.h"

namespace aztec {

// The symbol of the given form and layer count (0 for a rune: the compact
// core alone), its mode message (28 or 40 bits) and the layer_bits(compact,
// layers) bits of its layers, outermost layer first.
ModuleGrid draw_symbol(bool compact, int layers, const BitString& mode_message, const BitString& layer_message);

}  // namespace aztec
