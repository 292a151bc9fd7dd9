// The GS1 DataBar family (ISO/IEC 24724): DataBar Omnidirectional and its
// Truncated, Stacked and Stacked Omnidirectional forms, DataBar Limited,
// DataBar Expanded and Expanded Stacked.
#pragma once

#include <string>
#include <string_view>

#include "engine/matrix/module_grid.h"

enum class DataBarKind { OMNI, TRUNCATED, STACKED, STACKED_OMNI, LIMITED, EXPANDED, EXPANDED_STACKED };

struct DataBarSymbol {
  // Rows of modules with their heights: data rows at the standard's minimum
  // heights, separator rows one module.
  ModuleGrid grid;
  // "(01)" and the GTIN, or the element string in parentheses.
  std::string shown;
};

struct DataBarSettings {
  int segments = 4;  // Expanded Stacked: segments (symbol characters) per row, even, 2 to 22
};

// Encodes data: for the GTIN forms (all but Expanded) a GTIN of 13 digits
// (the check digit is added) or 14 digits, or "(01)" and the 14 digits;
// DataBar Limited takes only GTINs whose 14 digits begin with 0 or 1. The
// Expanded forms take a GS1 element string in bracket syntax. Empty on
// success; else "error: ..." naming the rule, with out untouched.
std::string encode_databar(DataBarKind kind, std::string_view data, const DataBarSettings& settings,
                           DataBarSymbol& out);
