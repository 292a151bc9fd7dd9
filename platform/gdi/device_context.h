// A device context: the screen, or a memory context with the bitmap and the
// font selected into it and its text settings.
#pragma once

#include <optional>

#include "platform/gdi/object_table.h"
#include "platform/gdi/region.h"

constexpr COLORREF WHITE_BRUSH_COLOR = 0x00FFFFFF;

class Bitmap;

struct DeviceContext final : GdiObject {
  static constexpr GdiKind object_kind = GdiKind::device_context;

  explicit DeviceContext(bool screen_context)
      : GdiObject(object_kind), screen(screen_context) {}

  const bool screen;
  std::uintptr_t bitmap = 0;
  // The selected bitmap unless it is the stock one: what drawing reaches.
  Bitmap* drawing_target = nullptr;
  std::uintptr_t font = 0;
  int background_mode = OPAQUE;
  COLORREF text_color = 0x00000000;
  COLORREF background_color = 0x00FFFFFF;
  COLORREF brush_color = WHITE_BRUSH_COLOR;
  int stretch_mode = BLACKONWHITE;
  // The clip region in bitmap pixels; none clips to the bitmap's edges only.
  std::optional<Bands> clip;
};

// The bitmap a context draws into, or null when the context is invalid or
// holds no drawable bitmap (the screen, or the stock bitmap). The caller
// holds a GdiLock.
inline Bitmap* target_bitmap(HDC context) {
  DeviceContext* dc = find_object<DeviceContext>(context);
  return dc == nullptr ? nullptr : dc->drawing_target;
}

// The format (bits per pixel) of the bitmaps made compatible with dc. The
// caller holds a GdiLock.
int compatible_bits_per_pixel(const DeviceContext& dc);

// Releases a memory context, deselecting its objects; FALSE for any other
// handle. The caller holds a GdiLock.
BOOL delete_memory_context(HDC context);
