// GetObjectA and DeleteObject, the calls that take an object of any kind,
// and GetStockObject.
#include <algorithm>
#include <cstring>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"

namespace {

// A null buffer asks for the size of a LOGFONTA. Otherwise at most size bytes are copied, so a
// 10-byte buffer gets the first 10 bytes of the font's LOGFONTA.
int describe_font(const Font& font, int size, LPVOID buffer) {
  if (buffer == nullptr) return sizeof(LOGFONTA);
  int copied = std::min(size, static_cast<int>(sizeof(LOGFONTA)));
  // A zero or negative size copies nothing and returns 0.
  if (copied <= 0) return 0;
  std::memcpy(buffer, &font.logfont, copied);
  return copied;
}

int describe_bitmap(Bitmap& bitmap, int size, LPVOID buffer) {
  if (buffer == nullptr) return sizeof(BITMAP);
  // Unlike a font, a bitmap is described whole or not at all: a short buffer gets nothing.
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP description{};
  description.bmWidth = bitmap.width();
  description.bmHeight = bitmap.height();
  description.bmWidthBytes = bitmap.width_bytes();
  description.bmPlanes = 1;
  description.bmBitsPixel = static_cast<WORD>(bitmap.bits_per_pixel());
  description.bmBits = bitmap.bits();
  std::memcpy(buffer, &description, sizeof description);
  return sizeof description;
}

}  // namespace

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  GdiLock lock;
  // find_object checks the kind, so at most one of these lookups matches the handle.
  if (const Font* font = find_object<Font>(object)) return describe_font(*font, size, buffer);
  if (Bitmap* bitmap = find_object<Bitmap>(object)) {
    return describe_bitmap(*bitmap, size, buffer);
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiLock lock;
  GdiObject* found = object_table().find(handle_value(object));
  if (found == nullptr) return FALSE;
  if (found->kind == GdiKind::device_context) {
    // Contexts are released through delete_memory_context rather than directly from the table.
    return delete_memory_context(to_handle<HDC>(handle_value(object)));
  }
  // Icons are released with DestroyIcon only.
  if (found->kind == GdiKind::icon) return FALSE;
  // Stock objects report success but stay in the table.
  if (found->stock) return TRUE;
  // An object still selected into a context is refused until it is deselected.
  if (found->selections > 0) return FALSE;
  return object_table().remove(handle_value(object)) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int kind) {
  GdiLock lock;
  switch (kind) {
    case SYSTEM_FONT: return to_handle<HGDIOBJ>(object_table().stock_font());
    case DEFAULT_GUI_FONT: return to_handle<HGDIOBJ>(object_table().stock_gui_font());
    // Every other stock kind, including the stock bitmap, gives null.
    default: return nullptr;
  }
}
