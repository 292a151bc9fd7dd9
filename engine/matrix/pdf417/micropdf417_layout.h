// The rows of a MicroPDF417 symbol (ISO/IEC 24728): each row is a left row
// address pattern, the data columns (split by a centre pattern for 3 and 4
// columns), a right row address pattern and a one-module bar.
#pragma once

#include <span>

#include "engine/matrix/module_grid.h"
#include "engine/matrix/pdf417/micropdf417_tables.h"

// The symbol's rows, each row_height modules high; the codewords fill them
// in reading order, rows x columns of them.
ModuleGrid micropdf417_rows(std::span<const int> codewords, const MicroPdf417Variant& variant, int row_height);
