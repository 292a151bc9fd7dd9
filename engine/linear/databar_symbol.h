// The GS1 DataBar family on the symbol record: Omnidirectional (29),
// Limited (30), Expanded (31), Truncated (78), Stacked (79), Stacked
// Omnidirectional (80) and Expanded Stacked (81).
#pragma once

#include "engine/barcode_symbol.h"

int encode_databar_symbol(BarcodeSymbol& symbol, char* data);
