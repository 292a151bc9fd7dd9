// QR Code (symbology 58) and Micro QR (120) on the symbol record.
#pragma once

#include "engine/barcode_symbol.h"

int encode_qr_code(BarcodeSymbol& symbol, char* data);
int encode_micro_qr(BarcodeSymbol& symbol, char* data);
