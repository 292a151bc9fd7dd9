// The selection plane: which pixels later operations treat as selected.
#include "image/tximage.h"

bool TxImage::SelectionIsInside(long x, long y) {
  if (!IsInside(x, y)) return false;
  if (SelectionPlane == nullptr) return true;
  return SelectionPlane[static_cast<size_t>(y) * GetWidth() + static_cast<size_t>(x)] != 0;
}
