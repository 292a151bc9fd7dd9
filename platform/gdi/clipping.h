// What drawing on a context may reach: the pixels of its bitmap inside its
// clip region. The blits and DIB transfers paint through these runs.
#pragma once

#include <algorithm>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"

// A box of pixels in 64 bits, right and bottom exclusive.
struct DrawBox {
  long long left;
  long long top;
  long long right;
  long long bottom;
};

// Calls paint(y, left, right) for each run of pixels of box (columns left
// to right - 1 of row y) that lies inside target and the context's clip
// region, row by row from the top. The caller holds a GdiLock.
template <class Paint>
void for_each_visible_run(const DeviceContext& dc, const Bitmap& target, DrawBox box, Paint paint) {
  const int left = static_cast<int>(std::max(box.left, 0LL));
  const int top = static_cast<int>(std::max(box.top, 0LL));
  const int right = static_cast<int>(std::min<long long>(box.right, target.width()));
  const int bottom = static_cast<int>(std::min<long long>(box.bottom, target.height()));
  if (left >= right || top >= bottom) return;
  if (!dc.clip) {
    for (int y = top; y < bottom; ++y) paint(y, left, right);
    return;
  }
  for (const Band& band : *dc.clip) {
    const int last = std::min(band.bottom, bottom);
    for (int y = std::max(band.top, top); y < last; ++y) {
      for (const Run& run : band.runs) {
        const int run_left = std::max(run.left, left);
        const int run_right = std::min(run.right, right);
        if (run_left < run_right) paint(y, run_left, run_right);
      }
    }
  }
}
