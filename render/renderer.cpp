#include "render/renderer.h"

#include <algorithm>
#include <climits>

#include "engine/dispatch.h"
#include "engine/result.h"
#include "platform/gdi/gdi.h"
#include "render/layout.h"
#include "render/rotation.h"
#include "render/text_measure.h"

namespace {

constexpr char SIZE_MESSAGE[] = "error: image size out of range";

LONG to_long(long long value) { return static_cast<LONG>(std::clamp<long long>(value, LONG_MIN, LONG_MAX)); }

RECT to_rect(long long left, long long top, long long right, long long bottom) {
  return {to_long(left), to_long(top), to_long(right), to_long(bottom)};
}

void fill(HDC context, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(context, &rect, brush);
  DeleteObject(brush);
}

// The background, then each rectangle over it.
void paint_rects(HDC context, const Drawing& drawing) {
  fill(context, to_rect(0, 0, drawing.width, drawing.height), drawing.back_color);
  for (const FilledRect& r : drawing.rects) fill(context, to_rect(r.left, r.top, r.right, r.bottom), r.color);
}

// Runs of one font share it; the record's font is the only one a drawing
// uses.
void paint_texts(HDC context, const BarcodeSymbol& symbol, const Drawing& drawing) {
  if (drawing.texts.empty()) return;
  HFONT font = create_text_font(symbol);
  HFONT previous = SelectObject(context, font);
  SetBkMode(context, TRANSPARENT);
  for (const TextRun& run : drawing.texts) {
    SetTextColor(context, run.color);
    RECT box = to_rect(run.box.left, run.box.top, run.box.right, run.box.bottom);
    DrawTextA(context, run.text.c_str(), static_cast<int>(run.text.size()), &box, run.format);
  }
  SelectObject(context, previous);
  DeleteObject(font);
}

// Paints into a new bitmap selected into context, rotates it when asked,
// and returns the finished bitmap, or null when none could be made.
HBITMAP paint_picture(HDC screen, HDC context, const BarcodeSymbol& symbol, const Drawing& drawing) {
  int width = static_cast<int>(drawing.width);
  int height = static_cast<int>(drawing.height);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  if (bitmap == nullptr) return nullptr;
  HBITMAP stock = SelectObject(context, bitmap);
  paint_rects(context, drawing);
  paint_texts(context, symbol, drawing);
  HBITMAP finished = bitmap;
  if (rotates(drawing.rotate_angle)) finished = rotate_bitmap(context, width, height, drawing.rotate_angle);
  SelectObject(context, stock);
  if (finished != bitmap) DeleteObject(bitmap);
  return finished;
}

}  // namespace

HBITMAP render_symbol(BarcodeSymbol& symbol) {
  encode_symbol(symbol, symbol.data_text);
  return paint_symbol(symbol);
}

HBITMAP paint_symbol(BarcodeSymbol& symbol) {
  Drawing drawing;
  if (!lay_out_symbol(symbol, drawing)) return nullptr;

  HDC screen = GetDC(nullptr);
  workspace.memory_context = CreateCompatibleDC(screen);
  HBITMAP bitmap = paint_picture(screen, workspace.memory_context, symbol, drawing);
  ReleaseDC(nullptr, screen);
  DeleteDC(workspace.memory_context);
  workspace.memory_context = nullptr;
  if (bitmap == nullptr) {
    fail(symbol, RESULT_UNSUPPORTED, SIZE_MESSAGE);
    return nullptr;
  }

  if (workspace.symbol_bitmap != nullptr) DeleteObject(workspace.symbol_bitmap);
  workspace.symbol_bitmap = bitmap;
  return bitmap;
}
