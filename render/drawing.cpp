// The rectangles a drawing paints, and placing a text run as the drawing
// surface places it.
#include "render/drawing.h"

#include "platform/gdi/gdi_types.h"

// As the drawing surface places a single line: DT_CENTER and DT_VCENTER
// round towards the box's top left.
TextOrigin text_origin(const TextRun& run) {
  const TextBox& box = run.box;
  long long x = box.left;
  if (run.format & DT_CENTER) {
    x = box.left + (box.right - box.left - run.width) / 2;
  } else if (run.format & DT_RIGHT) {
    x = box.right - run.width;
  }
  long long y = box.top;
  if (run.format & DT_VCENTER) {
    y = box.top + (box.bottom - box.top - run.height) / 2;
  } else if (run.format & DT_BOTTOM) {
    y = box.bottom - run.height;
  }
  return {x, y};
}

std::vector<FilledRect> painted_rects(const Drawing& drawing) {
  std::vector<FilledRect> rects;
  if (drawing.hexagons) {
    const HexagonShapes& h = *drawing.hexagons;
    const std::vector<PixelRun> runs = picture_runs(h.picture);
    rects.reserve(runs.size() + drawing.rects.size());
    for (const PixelRun& run : runs)
      rects.push_back({h.left + run.first, h.top + run.row, h.left + run.last + 1, h.top + run.row + 1, h.color});
  }
  rects.insert(rects.end(), drawing.rects.begin(), drawing.rects.end());
  return rects;
}
