// PDF417 (symbology 55), truncated PDF417 (56) and MicroPDF417 (84) on the
// symbol record.
#pragma once

#include "engine/barcode_symbol.h"

int encode_pdf417_symbol(BarcodeSymbol& symbol, char* data);
