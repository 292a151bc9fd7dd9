/*
 * Builds the stock fonts' attributes and turns a caller's attributes into a font object in the
 * shared object table.
 */
#include "platform/gdi/font.h"

#include <cstring>

#include "platform/gdi/gdi.h"

LOGFONTA default_font() {
  LOGFONTA font{};
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = ANSI_CHARSET;
  std::strcpy(font.lfFaceName, "sans-serif");
  return font;
}

LOGFONTA default_gui_font() {
  LOGFONTA font = default_font();
  font.lfHeight = -11;
  return font;
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  LOGFONTA attributes = *font;
  // Ends the copied face name in its last byte, so a caller's name that fills all LF_FACESIZE
  // characters is still read as a terminated string.
  attributes.lfFaceName[LF_FACESIZE - 1] = '\0';
  GdiLock lock;
  return to_handle<HFONT>(object_table().add(std::make_unique<Font>(attributes)));
}
