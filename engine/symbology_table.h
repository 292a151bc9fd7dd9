// The symbology table: one row per encoded number with everything about it
// that the dispatcher, the renderer, the command line and the C interface
// need: its names, its encoder, its kind and module shape, the settings it
// forces, its row heights and quiet zone, its retail layout and the data it
// takes. The substitutions and refusals of requested numbers are the
// dispatcher's own table (dispatch.cpp).
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/barcode_symbol.h"

// An encoder validates the data, appends its rows to the record and leaves
// the text to be shown in data_text; on failure it writes its message and
// leaves the rows as they were. Returns a result code.
using Encoder = int (*)(BarcodeSymbol& symbol, char* data);

// Bars: linear symbols, their rows sharing the bar height or of fixed
// heights, quiet zones left and right. Postal: height-modulated bars.
// Stacked and matrix: rows of their own heights, with quiet zones on all
// four sides.
enum class SymbolKind { BARS, POSTAL, STACKED, MATRIX };

// How the renderer draws a dark module.
enum class ModuleShape { BARS, SQUARES, HEXAGONS };

// Layout settings that overwrite the caller's values.
struct ForcedLayout {
  int white_space_width;
  int border_width;
  int output_options;
};

struct Symbology {
  int number;
  const char* name;                      // canonical: "code128"
  std::span<const char* const> aliases = {};  // "code-128", ...
  const char* title;                     // "Code 128"
  const char* data;                      // the data it takes, one line
  Encoder encoder;
  SymbolKind kind = SymbolKind::BARS;
  ModuleShape shape = ModuleShape::BARS;
  // Each module row's height in modules when the symbology fixes it; 0
  // shares the bar height among the rows.
  int row_modules = 0;
  bool row_separators = false;  // a line at the top of every row
  std::optional<ForcedLayout> forced = std::nullopt;
  // Modules of quiet zone the standard asks for: left and right of bars,
  // on all four sides of stacked and matrix symbols.
  int quiet_zone = DEFAULT_QUIET_ZONE;
  bool retail = false;  // EAN and UPC digits under the bars
  // Lengths of data given in full with its check digit (EAN-13 and EAN-8,
  // UPC-A, UPC-E).
  std::span<const int> full_lengths = {};
  // Names that choose the symbology with the GS1 setting on ("gs1-128").
  std::span<const char* const> gs1_names = {};
};

// Every encoded number, in ascending order.
std::span<const Symbology> symbology_table();

// The row of an encoded number; nullptr when the number has none.
const Symbology* find_symbology(int number);

// The row whose canonical name, alias or GS1 name (any case, with or
// without "-", "_" or " ") matches; nullptr when none does. gs1, when
// given, tells whether a GS1 name matched.
const Symbology* find_symbology_name(std::string_view name, bool* gs1 = nullptr);

// The quiet zone the record is drawn with: the caller's for bars and postal
// symbols and whenever the caller set one, else the standard's.
int effective_quiet_zone(const BarcodeSymbol& symbol);
