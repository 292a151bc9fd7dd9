// The data of a 2D or stacked symbol as the caller gave it, whole: text or
// bytes of any length, not the Windows-1252 text the linear encoders read.
#pragma once

#include <string_view>

struct SymbolData {
  std::string_view bytes;  // UTF-8 text, or raw bytes when raw
  bool raw = false;        // bytes given as bytes (hex on the command line, a length in C): no character set applies
  bool gs1 = false;        // a GS1 element string: FNC1 first, and each GS (0x1D) in bytes stands for an FNC1 separator
  int eci = -1;            // the ECI designator asked for; -1 lets the encoder choose it from the text
};

// The GS byte that stands for FNC1 as a field separator in GS1 data.
constexpr char GS1_SEPARATOR = '\x1D';
