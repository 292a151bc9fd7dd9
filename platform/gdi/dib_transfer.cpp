// StretchDIBits and SetDIBitsToDevice: pixels in the caller's memory, laid
// out as a DIB, painted onto a context. The caller's rows are read through
// a DIB section of their layout.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"

namespace {

// The caller's rows (the first `rows` of layout's order) as a bitmap.
std::unique_ptr<Bitmap> read_rows(DibLayout layout, int rows, const void* bits) {
  layout.height = rows;
  auto copy = std::make_unique<Bitmap>(layout);
  std::memcpy(copy->bits(), bits, static_cast<std::size_t>(copy->width_bytes()) * static_cast<std::size_t>(rows));
  return copy;
}

// Paints from the caller's rows; the number of rows, 0 on failure.
int transfer(HDC context, SignedBox to, const DibLayout& layout, int rows, const void* bits, SignedBox from,
             DWORD raster_op) {
  const DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return 0;
  if (dc->drawing_target == nullptr) return rows;
  try {
    std::unique_ptr<Bitmap> source = read_rows(layout, rows, bits);
    paint_stretched(*dc, *dc->drawing_target, to, {source.get(), false, 0}, from, raster_op);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return rows;
}

bool valid_dib(const void* bits, const BITMAPINFO* info, UINT usage, DibLayout& layout) {
  return bits != nullptr && info != nullptr && usage == DIB_RGB_COLORS && dib_layout_of(*info, layout);
}

}  // namespace

int StretchDIBits(HDC context, int x, int y, int width, int height, int source_x, int source_y,
                  int source_width, int source_height, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD raster_op) {
  DibLayout layout;
  if (!valid_dib(bits, info, usage, layout)) return 0;
  // A bottom-up DIB counts source rows from its bottom row.
  long long top = layout.top_down ? source_y
                                  : static_cast<long long>(layout.height) - source_y - source_height;
  GdiLock lock;
  return transfer(context, {x, y, width, height}, layout, layout.height, bits,
                  {source_x, top, source_width, source_height}, raster_op);
}

int SetDIBitsToDevice(HDC context, int x, int y, DWORD width, DWORD height, int source_x, int source_y,
                      UINT first_row, UINT rows, const void* bits, const BITMAPINFO* info, UINT usage) {
  DibLayout layout;
  if (!valid_dib(bits, info, usage, layout) || first_row >= static_cast<UINT>(layout.height)) return 0;
  const int given = static_cast<int>(std::min<UINT>(rows, static_cast<UINT>(layout.height) - first_row));
  if (given == 0) return 0;
  // The buffer holds DIB rows first_row to first_row + given - 1, numbered
  // from the bottom for a bottom-up DIB; the source box's top in the
  // buffer's own top-down order follows.
  long long top = layout.top_down ? static_cast<long long>(source_y) - first_row
                                  : static_cast<long long>(first_row) + given - source_y - height;
  GdiLock lock;
  return transfer(context, {x, y, width, height}, layout, given, bits,
                  {source_x, top, width, height}, SRCCOPY);
}
