// Icons: a mask and an optional colour bitmap, kept as device-dependent
// copies so that the caller's bitmaps and the icon live apart.
#include <new>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/gdi.h"

namespace {

struct Icon final : GdiObject {
  static constexpr GdiKind object_kind = GdiKind::icon;
  Icon() : GdiObject(object_kind) {}

  BOOL is_icon = TRUE;
  DWORD hotspot_x = 0;
  DWORD hotspot_y = 0;
  std::unique_ptr<Bitmap> mask;
  std::unique_ptr<Bitmap> color;  // null for a monochrome icon
};

bool fits_mask(const Bitmap& mask, const Bitmap* color) {
  if (color == nullptr) return mask.height() % 2 == 0;
  return mask.width() == color->width() && mask.height() == color->height();
}

// A table handle for a copy of bitmap, 0 when the quota is spent. The
// caller holds a GdiLock.
std::uintptr_t add_copy(const Bitmap& bitmap) {
  return object_table().add(Bitmap::device_copy(bitmap, bitmap.device_bits_per_pixel()));
}

}  // namespace

HICON CreateIconIndirect(const ICONINFO* info) {
  if (info == nullptr) return nullptr;
  GdiLock lock;
  const Bitmap* mask = find_object<Bitmap>(info->hbmMask);
  const Bitmap* color = find_object<Bitmap>(info->hbmColor);
  if (mask == nullptr || (info->hbmColor != nullptr && color == nullptr) || !fits_mask(*mask, color)) {
    return nullptr;
  }
  try {
    auto icon = std::make_unique<Icon>();
    icon->is_icon = info->fIcon;
    icon->hotspot_x = info->xHotspot;
    icon->hotspot_y = info->yHotspot;
    icon->mask = Bitmap::device_copy(*mask, MONOCHROME_BITS_PER_PIXEL);
    if (color != nullptr) icon->color = Bitmap::device_copy(*color, color->device_bits_per_pixel());
    return to_handle<HICON>(object_table().add(std::move(icon)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  if (info == nullptr) return FALSE;
  GdiLock lock;
  const Icon* found = find_object<Icon>(icon);
  if (found == nullptr) return FALSE;
  ObjectTable& table = object_table();
  std::uintptr_t mask = 0;
  std::uintptr_t color = 0;
  try {
    mask = add_copy(*found->mask);
    if (found->color != nullptr && mask != 0) color = add_copy(*found->color);
  } catch (const std::bad_alloc&) {
  }
  // Either both copies are handed out or neither.
  if (mask == 0 || (found->color != nullptr && color == 0)) {
    table.remove(mask);
    return FALSE;
  }
  *info = {found->is_icon, found->hotspot_x, found->hotspot_y, to_handle<HBITMAP>(mask), to_handle<HBITMAP>(color)};
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  GdiLock lock;
  if (find_object<Icon>(icon) == nullptr) return FALSE;
  return object_table().remove(handle_value(icon)) ? TRUE : FALSE;
}
