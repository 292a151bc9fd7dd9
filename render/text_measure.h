// Measuring the human-readable text in the record's font, so that the layout
// can place it and the vector writers can size it as the bitmap draws it.
#pragma once

#include <string>

#include "engine/barcode_symbol.h"
#include "platform/gdi/gdi.h"

// The record's text font: weight 400, upright, not underlined, the face
// font_name ("arial" when empty) at height char_size.
HFONT create_text_font(const BarcodeSymbol& symbol);

// The face name create_text_font asks for.
std::string text_font_name(const BarcodeSymbol& symbol);

struct TextMeasure {
  long long width;
  int height;
  int ascent;
  double em;
};

// The text in the record's font; all 0 when no face can be had.
TextMeasure measure_text(const BarcodeSymbol& symbol, const std::string& text);
