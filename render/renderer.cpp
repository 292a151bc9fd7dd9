#include "render/renderer.h"

#include <algorithm>
#include <climits>
#include <vector>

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

// Fills with one brush per run of equal colours, as a symbol's bars are.
class Filler {
 public:
  explicit Filler(HDC context) : context_(context) {}
  ~Filler() {
    if (brush_ != nullptr) DeleteObject(brush_);
  }
  Filler(const Filler&) = delete;
  Filler& operator=(const Filler&) = delete;

  void fill(long long left, long long top, long long right, long long bottom, COLORREF color) {
    if (brush_ == nullptr || color != color_) {
      if (brush_ != nullptr) DeleteObject(brush_);
      brush_ = CreateSolidBrush(color);
      color_ = color;
    }
    RECT rect = to_rect(left, top, right, bottom);
    FillRect(context_, &rect, brush_);
  }

 private:
  HDC context_;
  HBRUSH brush_ = nullptr;
  COLORREF color_ = 0;
};

// The rows where a rectangle starts or ends, with the picture's top and
// bottom, in order: between two of them every row looks alike.
std::vector<long long> band_edges(const Drawing& drawing, const std::vector<FilledRect>& rects) {
  std::vector<long long> edges = {0, drawing.height};
  for (const FilledRect& r : rects) {
    edges.push_back(std::clamp<long long>(r.top, 0, drawing.height));
    edges.push_back(std::clamp<long long>(r.bottom, 0, drawing.height));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  return edges;
}

// The background, then each rectangle over it, painted band by band: the
// first row of a band gets the background and the part of every rectangle
// in it (in the drawing's order), and is then copied down the band,
// doubling the rows copied each time. Bars a hundred rows high thus cost a
// row of fills and a few row copies. The rectangles a band crosses are
// found by a sweep down the picture, so drawings of many small shapes
// (matrix symbols, hexagons) cost no more than their shapes.
void paint_rects(HDC context, const Drawing& drawing) {
  Filler filler(context);
  const std::vector<FilledRect> rects = painted_rects(drawing);
  const std::vector<long long> edges = band_edges(drawing, rects);
  std::vector<std::size_t> by_top(rects.size());
  for (std::size_t i = 0; i < rects.size(); ++i) by_top[i] = i;
  std::stable_sort(by_top.begin(), by_top.end(), [&](std::size_t a, std::size_t b) { return rects[a].top < rects[b].top; });
  std::vector<std::size_t> active;  // in the drawing's order
  std::size_t next = 0;
  for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
    const long long top = edges[band];
    const long long rows = edges[band + 1] - top;
    std::erase_if(active, [&](std::size_t i) { return rects[i].bottom <= top; });
    for (; next < by_top.size() && rects[by_top[next]].top <= top; ++next)
      if (rects[by_top[next]].bottom > top)
        active.insert(std::lower_bound(active.begin(), active.end(), by_top[next]), by_top[next]);
    filler.fill(0, top, drawing.width, top + 1, drawing.back_color);
    for (std::size_t i : active) filler.fill(rects[i].left, top, rects[i].right, top + 1, rects[i].color);
    for (long long done = 1; done < rows; done *= 2) {
      BitBlt(context, 0, to_long(top + done), to_long(drawing.width), to_long(std::min(done, rows - done)), context,
             0, to_long(top), SRCCOPY);
    }
  }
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
  return paint_drawing(symbol, drawing);
}

HBITMAP paint_drawing(BarcodeSymbol& symbol, const Drawing& drawing) {
  HDC screen = GetDC(nullptr);
  HDC memory_context = CreateCompatibleDC(screen);
  HBITMAP bitmap = paint_picture(screen, memory_context, symbol, drawing);
  ReleaseDC(nullptr, screen);
  DeleteDC(memory_context);
  if (bitmap == nullptr) fail(symbol, RESULT_UNSUPPORTED, SIZE_MESSAGE);
  return bitmap;
}
