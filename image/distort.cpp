// Distortions inside the selection: shearing (Skew) and the polar
// distortions of CircleTransform.
#include <algorithm>
#include <cmath>

#include "image/interpolation.h"

using namespace interpolation;

namespace {

constexpr double TWO_PI = 6.283185307179586;

// trunc(v), or −1 (outside every image) when v is not a usable coordinate.
long source_coordinate(double v) {
  // NaN fails both comparisons and also yields -1. Truncation toward zero means -0.5 maps to 0.
  return v > -COORDINATE_LIMIT && v < COORDINATE_LIMIT ? static_cast<long>(v) : -1;
}

}  // namespace

RECT TxImage::SelectionRegion() const {
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  // The rectangle is in bottom-up rows: bottom is the first row and top is one past the last.
  // Without a selection it covers the whole image, for example {0, 100, 200, 0} for a 200x100
  // image.
  if (SelectionPlane == nullptr) return RECT{0, static_cast<LONG>(height), static_cast<LONG>(width), 0};
  const RECT& box = Info.SelectionBox;
  return RECT{static_cast<LONG>(std::clamp<long>(box.left, 0, width)),
              static_cast<LONG>(std::clamp<long>(box.top, 0, height)),
              static_cast<LONG>(std::clamp<long>(box.right, 0, width)),
              static_cast<LONG>(std::clamp<long>(box.bottom, 0, height))};
}

void TxImage::CopyPixelInto(TxImage& to, long x, long y, long from_x, long from_y) const {
  if (IsIndexed()) {
    to.SetPixelIndex(x, y, GetPixelIndex(from_x, from_y));
  } else {
    to.SetPixelColor(x, y, GetPixelColor(from_x, from_y, true));
  }
  if (AlphaPlane != nullptr) to.AlphaSet(x, y, AlphaGet(from_x, from_y));
}

// Each selected pixel (x, y) reads from (x + x_shear*(y - y_pivot), y + y_shear*(x - x_pivot)).
// For example, with x_shear 0.5 and y_pivot 0, pixel (10, 4) reads from (12, 4).
bool TxImage::Skew(float x_shear, float y_shear, long x_pivot, long y_pivot, bool interpolate) {
  if (!IsValid()) return Fail("Skew: empty image");
  if (!std::isfinite(x_shear) || !std::isfinite(y_shear)) return Fail("Skew: invalid shear");
  TxImage sheared(*this, SelectionPlane != nullptr, true, true);
  if (!sheared.IsValid()) return Fail("Skew: can't allocate memory");
  const RECT region = SelectionRegion();
  // An empty region never enters the loop, so the progress division below never divides by zero.
  for (long y = region.bottom; y < region.top; ++y) {
    Info.Progress = static_cast<LONG>(100 * (y - region.bottom) / (region.top - region.bottom));
    if (Info.Escape != 0) break;
    for (long x = region.left; x < region.right; ++x) {
      // Unselected pixels keep the value they have in the copy.
      if (!SelectionIsInside(x, y)) continue;
      const float nx = static_cast<float>(x) + x_shear * static_cast<float>(y - y_pivot);
      const float ny = static_cast<float>(y) + y_shear * static_cast<float>(x - x_pivot);
      if (interpolate) {
        sheared.SetPixelColor(x, y, GetPixelColorInterpolated(nx, ny, INTERP_BILINEAR, OVERFLOW_BACKGROUND), true);
      } else {
        CopyPixelInto(sheared, x, y, source_coordinate(nx), source_coordinate(ny));
      }
    }
  }
  return Transfer(sheared);
}

bool TxImage::CircleTransform(int type, long max_radius, float coefficient) {
  if (!IsValid()) return Fail("CircleTransform: empty image");
  if (!std::isfinite(coefficient)) return Fail("CircleTransform: invalid coefficient");
  TxImage distorted(*this, SelectionPlane != nullptr, true, true);
  if (!distorted.IsValid()) return Fail("CircleTransform: can't allocate memory");
  const RECT region = SelectionRegion();
  const long x_mid = static_cast<long>(GetWidth() / 2);
  const long y_mid = static_cast<long>(GetHeight() / 2);
  if (max_radius == 0) {
    // The default radius is the distance from the centre to the region's left-bottom corner. For
    // example, a whole 200x100 image gives sqrt(100² + 50²) = 111.8, which truncates to 111.
    max_radius = static_cast<long>(std::sqrt(std::pow(x_mid - region.left, 2.0) + std::pow(y_mid - region.bottom, 2.0)));
  }
  // Turning a zero coefficient into 1 keeps the twist below from dividing by zero.
  if (coefficient == 0) coefficient = 1;
  const double radius_limit = static_cast<double>(max_radius);
  for (long y = region.bottom; y < region.top; ++y) {
    Info.Progress = static_cast<LONG>(100 * (y - region.bottom) / (region.top - region.bottom));
    if (Info.Escape != 0) break;
    for (long x = region.left; x < region.right; ++x) {
      if (!SelectionIsInside(x, y)) continue;
      const double dx = static_cast<double>(x_mid - x);
      const double dy = static_cast<double>(y_mid - y);
      const double r = std::sqrt(dx * dx + dy * dy);
      long source_x = -1;
      long source_y = -1;
      if (r < radius_limit) {
        double angle = std::atan2(dy, dx);
        double new_radius = r;
        switch (type) {
          case 0:
            // With R = 100, r = 50 gives 25, so each pixel shows one nearer the centre and the
            // middle is enlarged. Type 1 does the reverse: r = 25 gives 50.
            new_radius = r * r / radius_limit;
            break;
          case 1:
            new_radius = std::sqrt(radius_limit * r);
            break;
          case 2:
            // Type 2 twirls: the source turns by r / coefficient radians, so turning grows with
            // distance.
            angle += r / coefficient;
            break;
          default:
            break;
        }
        if (type >= 0 && type <= 2) {
          // For example, type 0 with centre (100, 50) and R = 100: pixel (100, 0) has r = 50 and
          // angle π/2, so new_radius is 25 and it reads from (100, 25).
          source_x = source_coordinate(std::cos(angle) * new_radius) + x_mid;
          source_y = y_mid - source_coordinate(new_radius * std::sin(angle));
        } else if (type == 3) {
          // Type 3 maps one full turn of angle onto columns 0 to region.right, and the radius onto
          // rows 0 to region.top. For example, angle π/2 with region.right 200 gives column 50.
          source_x = source_coordinate(std::fabs(angle * region.right / TWO_PI));
          source_y = source_coordinate(std::fabs(region.top * r / radius_limit));
        } else {
          // This shifts columns by -16 to +15, repeating every 32 columns. For example, x = 40
          // reads from 40 + 8 - 16 = 32.
          source_x = x + (x % 32) - 16;
          source_y = y;
        }
      }
      // A pixel at or beyond max_radius is copied from (-1, -1).
      CopyPixelInto(distorted, x, y, source_x, source_y);
    }
  }
  return Transfer(distorted);
}
