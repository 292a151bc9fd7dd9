// The data codewords of an encodation plan: latches, values packed into
// codewords, unlatches as the symbol's remaining space asks.
#pragma once

#include <span>
#include <vector>

#include "engine/matrix/datamatrix/dm_encodation.h"

namespace datamatrix {

// Appends the codewords of the plan's runs to codewords (which may hold the
// FNC1 and ECI codewords before the data), for a symbol of capacity data
// codewords, capacity at least what the plan needs. Pads come later.
void write_data_codewords(std::span<const int> units, const EncodationPlan& plan, int capacity,
                          std::vector<int>& codewords);

// The ECI codeword and the one to three codewords of the designator.
void write_eci(int eci, std::vector<int>& codewords);

}  // namespace datamatrix
