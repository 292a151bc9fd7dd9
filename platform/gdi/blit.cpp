// BitBlt and StretchBlt: boxes of one context's bitmap painted onto
// another's (or the same) through a raster operation.
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace {

BOOL blit(HDC target, SignedBox to, HDC source, SignedBox from, DWORD raster_op) {
  GdiLock lock;
  const DeviceContext* dc = find_object<DeviceContext>(target);
  if (dc == nullptr) return FALSE;
  RasterSource reading;
  if (reads_source(raster_op)) {
    const DeviceContext* source_dc = find_object<DeviceContext>(source);
    if (source_dc == nullptr) return FALSE;
    reading = {source_dc->drawing_target, true, source_dc->background_color};
    // A context without a bitmap (the screen) gives no pixels.
    if (reading.bitmap == nullptr) return TRUE;
  }
  if (dc->drawing_target == nullptr) return TRUE;
  try {
    paint_stretched(*dc, *dc->drawing_target, to, reading, from, raster_op);
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD raster_op) {
  return blit(target, {x, y, width, height}, source, {source_x, source_y, width, height}, raster_op);
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y,
                int source_width, int source_height, DWORD raster_op) {
  return blit(target, {x, y, width, height}, source, {source_x, source_y, source_width, source_height},
              raster_op);
}
