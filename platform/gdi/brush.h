// A solid brush: the one colour FillRect paints with.
#pragma once

#include "platform/gdi/object_table.h"

struct Brush final : GdiObject {
  static constexpr GdiKind object_kind = GdiKind::brush;

  explicit Brush(COLORREF brush_color) : GdiObject(object_kind), color(brush_color & 0x00FFFFFF) {}

  const COLORREF color;
};
