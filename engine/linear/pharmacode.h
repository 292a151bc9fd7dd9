// Pharmaceutical codes without text: Pharmacode one-track (symbology 51) and
// two-track (53), and Flattermarken (28). Each empties the data text, so the
// picture carries no text.
#pragma once

#include "engine/barcode_symbol.h"

// A value of 3 to 131070 (at most 6 digits) as narrow and wide bars; one row.
int encode_pharmacode(BarcodeSymbol& symbol, char* data);

// A value of 4 to 64570080 (at most 8 digits) as bars in an upper track, a
// lower track or both; writes rows 0 and 1 and sets the row count to 2.
int encode_pharmacode_two_track(BarcodeSymbol& symbol, char* data);

// At most 90 digits, each a one-module bar at its place in nine modules (none
// for 0); one row.
int encode_flattermarken(BarcodeSymbol& symbol, char* data);
