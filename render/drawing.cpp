// Placing a text run as the drawing surface places it.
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
