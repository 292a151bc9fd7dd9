// The selection: a plane of one byte per pixel (255 selected by the
// building operations) and the box that bounds it in the info record.
// Rectangles, ellipses, polygons, colours and pixels add to it; it can be
// inverted, copied, split into an image and turned into a region.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "image/tximage.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr BYTE SELECTED = 255;
constexpr LONG SUBPOLYGON_SEPARATOR = -1;

// The box of an empty selection: every building operation only widens it.
RECT empty_box(DWORD width, DWORD height) {
  return RECT{static_cast<LONG>(width), 0, 0, static_cast<LONG>(height)};
}

// Coordinates clamped to the image: x to 0..width, y to 0..height.
struct ImageClamp {
  long long width;
  long long height;
  LONG x(long long value) const { return static_cast<LONG>(std::clamp(value, 0LL, width)); }
  LONG y(long long value) const { return static_cast<LONG>(std::clamp(value, 0LL, height)); }
};

void widen_box(RECT& box, LONG xmin, LONG xmax, LONG ymin, LONG ymax) {
  box.top = std::max(box.top, ymax);
  box.left = std::min(box.left, xmin);
  box.right = std::max(box.right, xmax);
  box.bottom = std::min(box.bottom, ymin);
}

// Half the ellipse's height at column x, as a fraction of its y radius.
// The ratio takes the radius in single precision.
double ellipse_profile(long long x, long long xcenter, long long x_radius) {
  const double ratio = static_cast<float>(x - xcenter) / static_cast<float>(x_radius);
  return std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
}

// The polygon's scratch plane: 0 untouched, 255 outline, 1 reached from
// outside. Marks outside the image are dropped.
class PolygonMask {
 public:
  static constexpr BYTE OUTLINE = 255;
  static constexpr BYTE OUTSIDE = 1;

  // Throws std::bad_alloc.
  PolygonMask(long long width, long long height)
      : width_(width), height_(height), cells_(static_cast<size_t>(width * height), 0) {}

  BYTE at(long long x, long long y) const { return cells_[index(x, y)]; }

  // Both passes of a segment: one pixel per column, then one per row, so
  // that steep and flat segments are connected. A pass along an axis the
  // segment does not extend over would divide by zero and is skipped; a
  // segment of one point marks that point.
  void DrawSegment(POINT from, POINT to) {
    const long long dx = static_cast<long long>(to.x) - from.x;
    const long long dy = static_cast<long long>(to.y) - from.y;
    if (dx == 0 && dy == 0) Mark(from.x, from.y);
    if (dx != 0) {
      const float slope = static_cast<float>(dy) / static_cast<float>(dx);
      const long long first = std::max<long long>(std::min(from.x, to.x), 0);
      const long long last = std::min<long long>(std::max(from.x, to.x), width_ - 1);
      for (long long x = first; x <= last; ++x) {
        const float y = slope * static_cast<float>(x - from.x) + static_cast<float>(from.y);
        MarkTruncated(static_cast<double>(x), y);
      }
    }
    if (dy != 0) {
      const float inverse_slope = static_cast<float>(dx) / static_cast<float>(dy);
      const long long first = std::max<long long>(std::min(from.y, to.y), 0);
      const long long last = std::min<long long>(std::max(from.y, to.y), height_ - 1);
      for (long long y = first; y <= last; ++y) {
        const float x = inverse_slope * static_cast<float>(y - from.y) + static_cast<float>(from.x);
        MarkTruncated(x, static_cast<double>(y));
      }
    }
  }

  // Marks OUTSIDE every untouched pixel of the box (inclusive edges)
  // 4-connected to its border, a run of a row at a time. The stack of
  // seeds grows as needed; throws std::bad_alloc when it cannot.
  void FillOutside(const RECT& box) {
    std::vector<std::pair<long long, long long>> seeds;
    for (long long x = box.left; x <= box.right; ++x) {
      seeds.emplace_back(x, box.bottom);
      seeds.emplace_back(x, box.top);
    }
    for (long long y = box.bottom; y <= box.top; ++y) {
      seeds.emplace_back(box.left, y);
      seeds.emplace_back(box.right, y);
    }
    while (!seeds.empty()) {
      const auto [x, y] = seeds.back();
      seeds.pop_back();
      if (at(x, y) != 0) continue;
      long long left = x;
      while (left > box.left && at(left - 1, y) == 0) --left;
      long long right = x;
      while (right < box.right && at(right + 1, y) == 0) ++right;
      std::memset(&cells_[index(left, y)], OUTSIDE, static_cast<size_t>(right - left + 1));
      if (y > box.bottom) SeedRuns(seeds, left, right, y - 1);
      if (y < box.top) SeedRuns(seeds, left, right, y + 1);
    }
  }

 private:
  size_t index(long long x, long long y) const { return static_cast<size_t>(y * width_ + x); }

  void Mark(long long x, long long y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) cells_[index(x, y)] = OUTLINE;
  }

  // The pixel at the coordinates truncated towards zero.
  void MarkTruncated(double x, double y) {
    const double column = std::trunc(x);
    const double row = std::trunc(y);
    if (column >= 0 && row >= 0 && column < static_cast<double>(width_) && row < static_cast<double>(height_)) {
      cells_[index(static_cast<long long>(column), static_cast<long long>(row))] = OUTLINE;
    }
  }

  void SeedRuns(std::vector<std::pair<long long, long long>>& seeds, long long left, long long right,
                long long y) const {
    bool in_run = false;
    for (long long x = left; x <= right; ++x) {
      const bool open = at(x, y) == 0;
      if (open && !in_run) seeds.emplace_back(x, y);
      in_run = open;
    }
  }

  long long width_;
  long long height_;
  std::vector<BYTE> cells_;
};

// Joins the points of every sub-polygon (runs of points between
// separators), the last point back to the first.
void DrawOutline(PolygonMask& mask, const POINT* points, long count) {
  long start = 0;
  while (start < count) {
    if (points[start].x == SUBPOLYGON_SEPARATOR) {
      ++start;
      continue;
    }
    long end = start;
    while (end < count && points[end].x != SUBPOLYGON_SEPARATOR) ++end;
    for (long i = start; i < end; ++i) mask.DrawSegment(points[i], points[i + 1 < end ? i + 1 : start]);
    start = end;
  }
}

// The box of the points (separators left out) widened by one pixel and
// clamped to the image's pixels; false when there are no points.
bool WorkingBox(const POINT* points, long count, long long width, long long height, RECT& box) {
  long long left = 0, right = 0, bottom = 0, top = 0;
  bool found = false;
  for (long i = 0; i < count; ++i) {
    if (points[i].x == SUBPOLYGON_SEPARATOR) continue;
    left = found ? std::min<long long>(left, points[i].x) : points[i].x;
    right = found ? std::max<long long>(right, points[i].x) : points[i].x;
    bottom = found ? std::min<long long>(bottom, points[i].y) : points[i].y;
    top = found ? std::max<long long>(top, points[i].y) : points[i].y;
    found = true;
  }
  box.left = static_cast<LONG>(std::clamp(left - 1, 0LL, width - 1));
  box.right = static_cast<LONG>(std::clamp(right + 1, 0LL, width - 1));
  box.bottom = static_cast<LONG>(std::clamp(bottom - 1, 0LL, height - 1));
  box.top = static_cast<LONG>(std::clamp(top + 1, 0LL, height - 1));
  return found;
}

}  // namespace

bool TxImage::SelectionCreate() {
  SelectionDelete();
  if (DibBlock == nullptr) return false;
  SelectionPlane = static_cast<BYTE*>(std::calloc(GetWidth(), GetHeight()));
  return SelectionPlane != nullptr;
}

bool TxImage::SelectionDelete() {
  std::free(SelectionPlane);
  SelectionPlane = nullptr;
  Info.SelectionBox = empty_box(GetWidth(), GetHeight());
  return true;
}

bool TxImage::SelectionClear() {
  if (SelectionPlane == nullptr) return false;
  std::memset(SelectionPlane, 0, static_cast<size_t>(GetWidth()) * GetHeight());
  Info.SelectionBox = empty_box(GetWidth(), GetHeight());
  return true;
}

bool TxImage::SelectionIsValid() const { return SelectionPlane != nullptr; }

void TxImage::SelectionGetBox(RECT& r) const { r = Info.SelectionBox; }

bool TxImage::SelectionIsInside(long x, long y) const {
  if (!IsInside(x, y)) return false;
  return SelectionPlane == nullptr || SelectionPlane[static_cast<size_t>(y) * GetWidth() + x] != 0;
}

bool TxImage::SelectionAddRect(RECT r) {
  if (SelectionPlane == nullptr && !SelectionCreate()) return false;
  const ImageClamp clamp{GetWidth(), GetHeight()};
  const LONG xmin = clamp.x(std::min(r.left, r.right));
  const LONG xmax = clamp.x(std::max(r.left, r.right));
  const LONG ymin = clamp.y(std::min(r.top, r.bottom));
  const LONG ymax = clamp.y(std::max(r.top, r.bottom));
  widen_box(Info.SelectionBox, xmin, xmax, ymin, ymax);
  for (LONG y = ymin; y < ymax; ++y) {
    std::memset(SelectionPlane + static_cast<size_t>(y) * GetWidth() + xmin, SELECTED,
                static_cast<size_t>(xmax - xmin));
  }
  return true;
}

bool TxImage::SelectionAddEllipse(RECT r) {
  if (SelectionPlane == nullptr && !SelectionCreate()) return false;
  const long long x_radius = std::llabs(static_cast<long long>(r.right) - r.left) / 2;
  const long long y_radius = std::llabs(static_cast<long long>(r.top) - r.bottom) / 2;
  if (x_radius == 0 || y_radius == 0) return false;
  const long long xcenter = (static_cast<long long>(r.left) + r.right) / 2;
  const long long ycenter = (static_cast<long long>(r.top) + r.bottom) / 2;
  const ImageClamp clamp{GetWidth(), GetHeight()};
  const LONG xmin = clamp.x(xcenter - x_radius);
  const LONG xmax = clamp.x(xcenter + x_radius);
  const LONG ymin = clamp.y(ycenter - y_radius);
  const LONG ymax = clamp.y(ycenter + y_radius);
  widen_box(Info.SelectionBox, xmin, xmax, ymin, ymax);
  // Below the centre row a pixel lies above the lower arc; from it on,
  // below the upper arc.
  const long long middle = std::clamp<long long>(ycenter, ymin, ymax);
  const double centre = static_cast<double>(ycenter);
  for (long long y = ymin; y < ymax; ++y) {
    BYTE* row = SelectionPlane + static_cast<size_t>(y) * GetWidth();
    for (long long x = xmin; x < xmax; ++x) {
      const double reach = static_cast<double>(y_radius) * ellipse_profile(x, xcenter, x_radius);
      const bool inside = y < middle ? std::trunc(centre - reach) < static_cast<double>(y)
                                     : std::trunc(centre + reach) > static_cast<double>(y);
      if (inside) row[x] = SELECTED;
    }
  }
  return true;
}

bool TxImage::SelectionAddPolygon(POINT* points, long point_count) {
  if (SelectionPlane == nullptr && !SelectionCreate()) return false;
  if (points == nullptr || point_count < 3) return false;
  const long long width = GetWidth();
  const long long height = GetHeight();
  RECT working;
  if (!WorkingBox(points, point_count, width, height, working)) return true;
  try {
    PolygonMask mask(width, height);
    DrawOutline(mask, points, point_count);
    mask.FillOutside(working);
    for (long long y = working.bottom; y <= working.top; ++y) {
      BYTE* row = SelectionPlane + static_cast<size_t>(y * width);
      for (long long x = working.left; x <= working.right; ++x) {
        if (mask.at(x, y) != PolygonMask::OUTSIDE) row[x] = SELECTED;
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  RECT& box = Info.SelectionBox;
  if (box.top < working.top) box.top = working.top + 1;
  box.left = std::min(box.left, working.left);
  if (box.right < working.right) box.right = working.right + 1;
  box.bottom = std::min(box.bottom, working.bottom);
  return true;
}

bool TxImage::SelectionAddColor(RGBQUAD c) {
  if (SelectionPlane == nullptr && !SelectionCreate()) return false;
  const LONG width = static_cast<LONG>(GetWidth());
  const LONG height = static_cast<LONG>(GetHeight());
  // The smallest and largest x and y of the matching pixels.
  LONG left = width, right = -1, bottom = height, top = -1;
  for (LONG y = 0; y < height; ++y) {
    for (LONG x = 0; x < width; ++x) {
      const RGBQUAD pixel = GetPixelColor(x, y, true);
      if (pixel.rgbBlue != c.rgbBlue || pixel.rgbGreen != c.rgbGreen || pixel.rgbRed != c.rgbRed) continue;
      SelectionPlane[static_cast<size_t>(y) * width + x] = SELECTED;
      left = std::min(left, x);
      right = std::max(right, x);
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  }
  if (right >= 0) widen_box(Info.SelectionBox, left, right, bottom, top);
  return true;
}

bool TxImage::SelectionAddPixel(int x, int y) {
  if (SelectionPlane == nullptr && !SelectionCreate()) return false;
  if (!IsInside(x, y)) return false;
  SelectionPlane[static_cast<size_t>(y) * GetWidth() + x] = SELECTED;
  return true;
}

bool TxImage::SelectionInvert() {
  if (SelectionPlane == nullptr) return false;
  const size_t size = static_cast<size_t>(GetWidth()) * GetHeight();
  for (size_t i = 0; i < size; ++i) SelectionPlane[i] = static_cast<BYTE>(255 - SelectionPlane[i]);
  return true;
}

bool TxImage::SelectionCopy(const TxImage& from) {
  if (from.SelectionPlane == nullptr || from.GetWidth() != GetWidth() || from.GetHeight() != GetHeight()) {
    return false;
  }
  if (&from == this) return true;
  if (SelectionPlane == nullptr && !SelectionCreate()) return false;
  std::memcpy(SelectionPlane, from.SelectionPlane, static_cast<size_t>(GetWidth()) * GetHeight());
  Info.SelectionBox = from.Info.SelectionBox;
  return true;
}

bool TxImage::SelectionSplit(TxImage* dest) const {
  if (SelectionPlane == nullptr || dest == nullptr) return false;
  TxImage grey(GetWidth(), GetHeight(), 8);
  if (!grey.IsValid()) return false;
  grey.SetGrayPalette();
  for (DWORD y = 0; y < GetHeight(); ++y) {
    std::memcpy(grey.GetBits(y), SelectionPlane + static_cast<size_t>(y) * GetWidth(), GetWidth());
  }
  return dest->Transfer(grey);
}

bool TxImage::SelectionToHRGN(HRGN& region) const {
  if (SelectionPlane == nullptr || region == nullptr) return false;
  const int width = static_cast<int>(GetWidth());
  const int height = static_cast<int>(GetHeight());
  for (int y = 0; y < height; ++y) {
    const BYTE* row = SelectionPlane + static_cast<size_t>(y) * width;
    int x = 0;
    while (x < width) {
      if (row[x] != SELECTED) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && row[x] == SELECTED) ++x;
      HRGN run = CreateRectRgn(start, y, x, y + 1);
      if (run == nullptr) return false;
      const int shape = CombineRgn(region, region, run, RGN_OR);
      DeleteObject(run);
      if (shape == RGN_ERROR) return false;
    }
  }
  return true;
}
