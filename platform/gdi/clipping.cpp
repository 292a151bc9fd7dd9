// Clip regions of device contexts: setting, combining and asking about them.
// A context without a bitmap to draw into (the screen, or a memory context
// holding its stock bitmap) shows nothing: its clip box is empty.
#include "platform/gdi/clipping.h"

#include <new>

#include "platform/gdi/gdi.h"

namespace {

Bands surface_bands(const DeviceContext& dc) {
  if (dc.drawing_target == nullptr) return {};
  return rectangle_bands(0, 0, dc.drawing_target->width(), dc.drawing_target->height());
}

// The pixels the context shows: its clip region inside its bitmap.
Bands visible_bands(const DeviceContext& dc) {
  Bands surface = surface_bands(dc);
  return dc.clip ? combine_bands(*dc.clip, surface, RGN_AND) : surface;
}

}  // namespace

int GetClipBox(HDC context, RECT* box) {
  if (box == nullptr) return RGN_ERROR;
  GdiLock lock;
  const DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return RGN_ERROR;
  try {
    Bands visible = visible_bands(*dc);
    *box = bounding_box(visible);
    return shape_of(visible);
  } catch (const std::bad_alloc&) {
    return RGN_ERROR;
  }
}

int ExtSelectClipRgn(HDC context, HRGN region, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  GdiLock lock;
  DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return RGN_ERROR;
  const Region* given = find_object<Region>(region);
  if (given == nullptr) {
    if (region != nullptr || mode != RGN_COPY) return RGN_ERROR;
    dc->clip.reset();
    return SIMPLEREGION;
  }
  try {
    // Without a clip region the context is clipped to its bitmap.
    Bands current = dc->clip ? *dc->clip : surface_bands(*dc);
    dc->clip = mode == RGN_COPY ? given->bands : combine_bands(current, given->bands, mode);
    return shape_of(*dc->clip);
  } catch (const std::bad_alloc&) {
    return RGN_ERROR;
  }
}

int SelectClipRgn(HDC context, HRGN region) { return ExtSelectClipRgn(context, region, RGN_COPY); }

BOOL RectVisible(HDC context, const RECT* rect) {
  if (rect == nullptr) return FALSE;
  GdiLock lock;
  const DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return FALSE;
  try {
    Bands inside = rectangle_bands(rect->left, rect->top, rect->right, rect->bottom);
    return combine_bands(visible_bands(*dc), inside, RGN_AND).empty() ? FALSE : TRUE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}
