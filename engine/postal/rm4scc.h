// The Royal Mail four-state customer code (RM4SCC, symbology 70).
#pragma once

#include "engine/barcode_symbol.h"

// At most 120 digits and letters (either case), four bars each, framed by a
// start bar, a check character and a stop bar; five rows from row 0. The data
// text is upper-cased, then emptied on success.
int encode_rm4scc(BarcodeSymbol& symbol, char* data);
