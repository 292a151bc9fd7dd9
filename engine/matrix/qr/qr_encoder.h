// QR Code (versions 1-40, levels L, M, Q, H) and Micro QR (M1-M4):
// ISO/IEC 18004. Data in, module matrix out.
#pragma once

#include <string>

#include "engine/matrix/module_grid.h"
#include "engine/matrix/symbol_data.h"

struct QrSettings {
  int level = -1;     // 0 L, 1 M, 2 Q, 3 H; -1: M for QR Code, L for Micro QR
  int version = 0;    // 0: the smallest that holds the data; QR 1-40, Micro QR 1-4 (M1-M4)
  int mask = -1;      // -1: the best by the penalty rules; QR 0-7, Micro QR 0-3
  bool boost = true;  // raise the level while the data still fits the same version
  bool micro = false;
};

struct QrSymbol {
  ModuleGrid grid;  // the matrix without quiet zone, every row height 1
  int version = 0;  // 1-40, or 1-4 for M1-M4
  int level = 0;    // 0-3 (M1 reported as L)
  int mask = 0;
  bool micro = false;
};

// Empty on success; else an "error: ..." message naming the rule and the
// limit, and out is unspecified.
std::string encode_qr(const SymbolData& data, const QrSettings& settings, QrSymbol& out);
