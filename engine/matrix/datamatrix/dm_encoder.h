// Data Matrix ECC 200 (ISO/IEC 16022), with the rectangular extensions
// (DMRE, ISO/IEC 21471): data in, module matrix out.
#pragma once

#include <string>
#include <vector>

#include "engine/matrix/module_grid.h"
#include "engine/matrix/symbol_data.h"

enum class DataMatrixShape { SQUARE, RECTANGLE, ANY };

struct DataMatrixSettings {
  int rows = 0, columns = 0;  // a fixed size (both set), overriding shape
  DataMatrixShape shape = DataMatrixShape::SQUARE;
  bool dmre = false;  // allow the DMRE sizes
};

struct DataMatrixSymbol {
  ModuleGrid grid;  // the matrix without quiet zone, every row height 1
  int rows = 0, columns = 0;
  std::vector<int> data_codewords;  // before the pads
};

// Empty on success; else an "error: ..." message naming the rule and the limit.
std::string encode_datamatrix(const SymbolData& data, const DataMatrixSettings& settings, DataMatrixSymbol& out);
