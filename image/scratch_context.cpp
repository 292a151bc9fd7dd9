// The scratch memory context of the drawing and text members.
#include "image/scratch_context.h"

#include <climits>

// context_ stays null when CreateCompatibleDC fails; valid() then reports false, and the
// destructor returns at once.
ScratchContext::ScratchContext(HDC dc) : context_(CreateCompatibleDC(dc)) {}

ScratchContext::~ScratchContext() {
  if (context_ == nullptr) return;
  // The objects that were selected before are put back first, because a GDI object still selected
  // into a context cannot be deleted; only then are the section and font made here released.
  if (previous_bitmap_ != nullptr) SelectObject(context_, previous_bitmap_);
  if (previous_font_ != nullptr) SelectObject(context_, previous_font_);
  if (section_ != nullptr) DeleteObject(section_);
  if (font_ != nullptr) DeleteObject(font_);
  DeleteDC(context_);
}

void ScratchContext::select_font(const LOGFONTA& attributes) {
  font_ = CreateFontIndirectA(&attributes);
  HFONT chosen = font_ != nullptr ? font_ : reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HFONT previous = SelectObject(context_, chosen);
  // Only the first call's previous font is kept, so the destructor restores the context's own font
  // rather than one made by an earlier call.
  if (previous_font_ == nullptr) previous_font_ = previous;
}

bool ScratchContext::select_section(long width, long height) {
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return false;
  // A positive height makes the section bottom-up; the check above keeps both sizes within the
  // header's LONG fields.
  info_.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), static_cast<LONG>(height), 1, 24,
                     BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  section_ = CreateDIBSection(context_, &info_, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section_ == nullptr || bits == nullptr) return false;
  previous_bitmap_ = SelectObject(context_, section_);
  if (previous_bitmap_ == nullptr) return false;
  bits_ = static_cast<BYTE*>(bits);
  width_ = width;
  height_ = height;
  return true;
}
