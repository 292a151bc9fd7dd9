// A memory context of the drawing surface with a 24-bit DIB section and a
// font selected into it: the scratch surface of the members that draw onto
// device contexts and that draw text into images. Everything it made is
// deselected and released when it goes.
#pragma once

#include "platform/gdi/gdi.h"

class ScratchContext {
 public:
  // A memory context compatible with dc (the screen when null); valid()
  // says whether it could be made.
  explicit ScratchContext(HDC dc);
  ~ScratchContext();
  ScratchContext(const ScratchContext&) = delete;
  ScratchContext& operator=(const ScratchContext&) = delete;

  bool valid() const { return context_ != nullptr; }
  HDC context() const { return context_; }

  // Selects the font made from attributes, or the stock DEFAULT_GUI_FONT
  // when it cannot be made.
  void select_font(const LOGFONTA& attributes);
  // Makes and selects a zeroed 24-bit bottom-up DIB section of width x
  // height; false when it cannot be made.
  bool select_section(long width, long height);

  // The section's rows, bottom row first, stride() bytes apart, blue, green
  // and red bytes a pixel; and its header, for transfers to a context.
  BYTE* bits() const { return bits_; }
  long stride() const { return (width_ * 3 + 3) / 4 * 4; }
  long width() const { return width_; }
  long height() const { return height_; }
  const BITMAPINFO* info() const { return &info_; }

 private:
  HDC context_ = nullptr;
  HFONT font_ = nullptr;  // made here; null for the stock font
  HFONT previous_font_ = nullptr;
  HBITMAP section_ = nullptr;
  HBITMAP previous_bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  long width_ = 0;
  long height_ = 0;
  BITMAPINFO info_{};
};
