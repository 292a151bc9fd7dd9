// The record's text font, made and measured on a context of its own.
#include "render/text_measure.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char DEFAULT_FONT_NAME[] = "arial";

}  // namespace

std::string text_font_name(const BarcodeSymbol& symbol) {
  // strnlen stops at FONT_NAME_SIZE, so a font_name that fills its field with no terminator is
  // still read only within the field; a length of 0 gives the default face.
  std::size_t length = strnlen(symbol.font_name, FONT_NAME_SIZE);
  if (length == 0) return DEFAULT_FONT_NAME;
  // The name is cut to LF_FACESIZE - 1 characters so that, with the terminator, it fits
  // lfFaceName; the memcpy in create_text_font depends on this bound.
  return std::string(symbol.font_name, std::min<std::size_t>(length, LF_FACESIZE - 1));
}

// The attributes of a new context's current font with the record's own.
HFONT create_text_font(const BarcodeSymbol& symbol) {
  HDC screen = GetDC(nullptr);
  HDC context = CreateCompatibleDC(screen);
  LOGFONTA font{};
  // A fresh memory context's current font is read only as a template, so every field not set below
  // keeps that font's value; the context is released at once because only the copied attributes
  // are needed.
  GetObjectA(GetCurrentObject(context, OBJ_FONT), sizeof font, &font);
  DeleteDC(context);
  ReleaseDC(nullptr, screen);
  font.lfWeight = FW_NORMAL;
  font.lfItalic = 0;
  font.lfUnderline = 0;
  font.lfHeight = symbol.char_size;
  std::string name = text_font_name(symbol);
  // Zeroing the whole face name before the copy leaves a terminator after any name shorter than
  // the field.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  std::memcpy(font.lfFaceName, name.data(), name.size());
  return CreateFontIndirectA(&font);
}

TextMeasure measure_text(const BarcodeSymbol& symbol, const std::string& text) {
  HDC screen = GetDC(nullptr);
  HDC context = CreateCompatibleDC(screen);
  HFONT font = create_text_font(symbol);
  HFONT previous = SelectObject(context, font);
  TextMeasure measure{};
  SIZE extent{};
  TEXTMETRICA metrics{};
  // Both calls must succeed, or measure stays all zero, as the header promises for a face that
  // cannot be had.
  if (GetTextExtentPoint32A(context, text.data(), static_cast<int>(text.size()), &extent) &&
      GetTextMetricsA(context, &metrics)) {
    // em is the cell height less the internal leading, the character height that the vector
    // writers size text by.
    measure = {extent.cx, static_cast<int>(extent.cy), static_cast<int>(metrics.tmAscent),
               static_cast<double>(metrics.tmHeight - metrics.tmInternalLeading)};
  }
  // The previous font goes back into the context before DeleteObject, because a GDI object must
  // not be deleted while it is selected.
  SelectObject(context, previous);
  DeleteObject(font);
  DeleteDC(context);
  ReleaseDC(nullptr, screen);
  return measure;
}
