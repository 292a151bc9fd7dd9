// BitBlt: copying a box of pixels between the bitmaps of two contexts (or
// within one), cut at both bitmaps' edges.
#include <algorithm>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int source_x, int source_y, DWORD rop) {
  GdiLock lock;
  Bitmap* to = target_bitmap(target);
  const Bitmap* from = target_bitmap(source);
  if (to == nullptr || from == nullptr || rop != SRCCOPY) return FALSE;
  // The box, in 64 bits, moved in past any edge it crosses, on both sides.
  long long left = 0, top = 0;
  long long right = width, bottom = height;
  left = std::max({left, -static_cast<long long>(x), -static_cast<long long>(source_x)});
  top = std::max({top, -static_cast<long long>(y), -static_cast<long long>(source_y)});
  right = std::min({right, static_cast<long long>(to->width()) - x, static_cast<long long>(from->width()) - source_x});
  bottom = std::min({bottom, static_cast<long long>(to->height()) - y,
                     static_cast<long long>(from->height()) - source_y});
  if (left >= right || top >= bottom) return TRUE;
  to->copy_box(*from, static_cast<int>(source_x + left), static_cast<int>(source_y + top), static_cast<int>(x + left),
               static_cast<int>(y + top), static_cast<int>(right - left), static_cast<int>(bottom - top));
  return TRUE;
}
