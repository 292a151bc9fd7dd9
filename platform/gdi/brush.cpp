// CreateSolidBrush: brushes are released with DeleteObject.
#include "platform/gdi/brush.h"

#include "platform/gdi/gdi.h"

HBRUSH CreateSolidBrush(COLORREF color) {
  GdiLock lock;
  return to_handle<HBRUSH>(object_table().add(std::make_unique<Brush>(color)));
}
