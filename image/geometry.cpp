// TxPoint2 and TxRect2: the float points and rectangles of the area averaging.
#include <algorithm>
#include <cmath>

#include "image/tximage.h"

TxPoint2::TxPoint2() : x(0), y(0) {}
TxPoint2::TxPoint2(float x, float y) : x(x), y(y) {}
TxPoint2::TxPoint2(const TxPoint2& p) = default;
TxPoint2& TxPoint2::operator=(const TxPoint2& p) = default;

float TxPoint2::Distance(TxPoint2 p) const { return Distance(p.x, p.y); }

float TxPoint2::Distance(float px, float py) const {
  return std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
}

TxRect2::TxRect2() = default;
TxRect2::TxRect2(float x1, float y1, float x2, float y2) : MinCorner(x1, y1), MaxCorner(x2, y2) {}
TxRect2::TxRect2(const TxRect2& r) = default;
TxRect2& TxRect2::operator=(const TxRect2& r) = default;

float TxRect2::Width() const { return MaxCorner.x - MinCorner.x; }
float TxRect2::Height() const { return MaxCorner.y - MinCorner.y; }
float TxRect2::Surface() const { return Width() * Height(); }

TxPoint2 TxRect2::Center() const {
  return TxPoint2((MinCorner.x + MaxCorner.x) / 2, (MinCorner.y + MaxCorner.y) / 2);
}

TxRect2 TxRect2::CrossSection(const TxRect2& r) const {
  const TxRect2 cross(std::max(MinCorner.x, r.MinCorner.x), std::max(MinCorner.y, r.MinCorner.y),
                      std::min(MaxCorner.x, r.MaxCorner.x), std::min(MaxCorner.y, r.MaxCorner.y));
  // A cross section of no width or height (touching edges) is kept: it still
  // tells the other side's extent.
  if (cross.MaxCorner.x < cross.MinCorner.x || cross.MaxCorner.y < cross.MinCorner.y) return TxRect2();
  return cross;
}
