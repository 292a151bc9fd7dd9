// Flipping, mirroring and rotating: exact right-angle turns, and turns by any
// angle sampled through the interpolation entry points.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "image/tximage.h"

namespace {

// Side of the square tiles QuarterTurn walks; one tile of a 24-bit result is 64 × 64 × 3 = 12288
// bytes.
constexpr long TILE = 64;
constexpr RGBQUAD WHITE_CLEAR = {255, 255, 255, 0};

// Copies pixel (fx, fy) of from to (tx, ty) of to, both of from's depth and
// palette, with alpha when both have a plane.
void copy_pixel(const TxImage& from, long fx, long fy, TxImage& to, long tx, long ty) {
  // 24-bit pixels move as three raw bytes; every other depth goes through the index getter and
  // setter, so pixels packed several to a byte are never addressed by hand here.
  if (from.GetBpp() == 24) {
    std::memcpy(to.GetBits(static_cast<DWORD>(ty)) + 3 * tx, from.GetBits(static_cast<DWORD>(fy)) + 3 * fx, 3);
  } else {
    to.SetPixelIndex(tx, ty, from.GetPixelIndex(fx, fy));
  }
  if (from.AlphaIsValid()) to.AlphaSet(tx, ty, from.AlphaGet(fx, fy));
}

}  // namespace

bool TxImage::Flip() {
  if (!IsValid()) return Fail("Flip: empty image");
  // Copies size, palette and alpha plane but not pixels or selection, so every row is written
  // below; the alpha plane is then flipped on the copy alone.
  TxImage flipped(*this, false, false, true);
  // Copy returns nothing, so its failures show here: no pixel block, or an alpha plane the copy
  // lacks, means an allocation failed.
  if (!flipped.IsValid() || (AlphaPlane != nullptr && !flipped.AlphaIsValid())) {
    return Fail("Flip: can't allocate memory");
  }
  const DWORD height = GetHeight();
  // Each whole row, padding included, moves in one memcpy of EffWidth bytes: with 4 rows, row 0
  // goes to 3 and row 3 to 0.
  for (DWORD y = 0; y < height; ++y) std::memcpy(flipped.GetBits(height - 1 - y), GetBits(y), Info.EffWidth);
  if (flipped.AlphaIsValid() && !flipped.AlphaFlip()) return Fail("Flip: can't allocate memory");
  // The result replaces this image only now, so any earlier failure leaves it untouched.
  return Transfer(flipped);
}

bool TxImage::Mirror() {
  if (!IsValid()) return Fail("Mirror: empty image");
  TxImage mirrored(*this, false, false, true);
  if (!mirrored.IsValid() || (AlphaPlane != nullptr && !mirrored.AlphaIsValid())) {
    return Fail("Mirror: can't allocate memory");
  }
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  for (long y = 0; y < height; ++y) {
    const BYTE* from = GetBits(static_cast<DWORD>(y));
    BYTE* to = mirrored.GetBits(static_cast<DWORD>(y));
    for (long x = 0; x < width; ++x) {
      // Column x lands on width − 1 − x: with width 5, column 0 goes to 4 and column 2 stays put.
      const long target = width - 1 - x;
      if (GetBpp() == 24) {
        std::memcpy(to + 3 * target, from + 3 * x, 3);
      } else if (GetBpp() == 8) {
        to[target] = from[x];
      } else {
        mirrored.SetPixelIndex(target, y, BlindGetPixelIndex(x, y));
      }
    }
  }
  if (mirrored.AlphaIsValid() && !mirrored.AlphaMirror()) return Fail("Mirror: can't allocate memory");
  return Transfer(mirrored);
}

bool TxImage::QuarterTurn(TxImage* destination, bool left, const char* caller) {
  if (!IsValid()) {
    char message[64];
    std::snprintf(message, sizeof(message), "%s: empty image", caller);
    return Fail(message);
  }
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  TxImage turned;
  if (!CreateLike(turned, height, width, caller)) return false;
  const long new_width = height;
  const long new_height = width;
  // Tiles of the result keep the rows read and written few at a time.
  for (long tile_x = 0; tile_x < new_width; tile_x += TILE) {
    Info.Progress = static_cast<LONG>(100 * tile_x / new_width);
    for (long tile_y = 0; tile_y < new_height; tile_y += TILE) {
      // The last tile is clipped: for a new width of 150, tiles start at 0, 64 and 128, and the
      // last ends at 150.
      const long x_end = std::min(tile_x + TILE, new_width);
      const long y_end = std::min(tile_y + TILE, new_height);
      for (long y = tile_y; y < y_end; ++y) {
        for (long x = tile_x; x < x_end; ++x) {
          // For a 3 × 2 source turned left, result (0, 0) comes from source (0, 1) and result (1,
          // 2) from source (2, 0).
          if (left) {
            copy_pixel(*this, y, height - 1 - x, turned, x, y);
          } else {
            copy_pixel(*this, width - 1 - y, x, turned, x, y);
          }
        }
      }
    }
  }
  return TransferResult(turned, destination);
}

bool TxImage::RotateLeft(TxImage* destination) { return QuarterTurn(destination, true, "RotateLeft"); }

bool TxImage::RotateRight(TxImage* destination) { return QuarterTurn(destination, false, "RotateRight"); }

bool TxImage::Rotate180(TxImage* destination) {
  if (!IsValid()) return Fail("Rotate180: empty image");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  TxImage turned;
  if (!CreateLike(turned, width, height, "Rotate180")) return false;
  for (long y = 0; y < height; ++y) {
    Info.Progress = static_cast<LONG>(100 * y / height);
    // In a 4 × 3 image, source (0, 0) goes to (3, 2) and source (3, 2) to (0, 0).
    for (long x = 0; x < width; ++x) copy_pixel(*this, x, y, turned, width - 1 - x, height - 1 - y);
  }
  return TransferResult(turned, destination);
}

bool TxImage::Rotate(float angle, TxImage* destination) {
  if (!IsValid()) return Fail("Rotate: empty image");
  if (!std::isfinite(angle)) return Fail("Rotate: invalid angle");
  // acos(0) is π/2, so a is the angle in radians with its sign flipped: 90 degrees gives −π/2.
  const double a = -(std::acos(0.0) * angle / 90);
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double width = GetWidth();
  const double height = GetHeight();
  const double corner_x[4] = {0, std::floor(width * c), std::floor(-height * s),
                              std::floor((width - 1) * c - height * s)};
  const double corner_y[4] = {0, std::floor(width * s), std::floor(height * c),
                              std::floor((width - 1) * s + height * c)};
  const long x0 = static_cast<long>(*std::min_element(corner_x, corner_x + 4));
  const long x1 = static_cast<long>(*std::max_element(corner_x, corner_x + 4));
  const long y0 = static_cast<long>(*std::min_element(corner_y, corner_y + 4));
  const long y1 = static_cast<long>(*std::max_element(corner_y, corner_y + 4));
  TxImage turned;
  // Two pixels are added past the corner span: at angle 0 a 10 × 5 image spans x 0..10 and y 0..5,
  // giving a 12 × 7 result.
  if (!CreateLike(turned, x1 - x0 + 2, y1 - y0 + 2, "Rotate")) return false;
  turned.AlphaClear();
  const long new_width = static_cast<long>(turned.GetWidth());
  const long new_height = static_cast<long>(turned.GetHeight());
  for (long r = 0; r < new_height; ++r) {
    Info.Progress = static_cast<LONG>(100 * r / new_height);
    // Escape ends the rows early, and the partly filled result is still passed on to
    // TransferResult.
    if (Info.Escape != 0) break;
    const double y = static_cast<double>(y0 + r);
    for (long k = 0; k < new_width; ++k) {
      const double x = static_cast<double>(x0 + k);
      // Each result pixel is mapped back into the source by the inverse turn; the casts truncate
      // toward zero, so −0.7 becomes 0.
      const long sx = static_cast<long>(x * c + y * s - 0.5);
      const long sy = static_cast<long>(y * c - x * s - 0.5);
      if (IsIndexed()) {
        turned.SetPixelIndex(k, r, GetPixelIndex(sx, sy));
      } else {
        turned.SetPixelColor(k, r, GetPixelColor(sx, sy, true));
      }
      if (AlphaPlane != nullptr) turned.AlphaSet(k, r, AlphaGet(sx, sy));
    }
  }
  return TransferResult(turned, destination);
}

bool TxImage::Rotate2(float angle, TxImage* destination, InterpolationMethod interpolation, OverflowMethod overflow,
                      RGBQUAD* replacement, bool exact_right_angles, bool keep_size) {
  if (!IsValid()) return Fail("Rotate2: empty image");
  if (!std::isfinite(angle)) return Fail("Rotate2: invalid angle");
  const float a = -(std::acos(0.0f) * angle / 90);
  const float c = std::cos(a);
  const float s = std::sin(a);
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // Corners sit on pixel edges, half a pixel beyond the outer pixel centres, so the four points
  // span exactly w by h.
  TxPoint2 corners[4] = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};
  if (!keep_size) {
    for (TxPoint2& p : corners) p = TxPoint2(p.x * c - p.y * s, p.x * s + p.y * c);
    // At 90 degrees c is about 0 and s is −1, so the far corner (w − 0.5, h − 0.5) lands on (h −
    // 0.5, 0.5 − w), which is the RotateRight test; within 0.25 of such a spot the exact copy is
    // used.
    if (exact_right_angles) {
      const TxPoint2& last = corners[3];
      if (last.Distance(h - 0.5f, 0.5f - w) < 0.25f) return RotateRight(destination);
      if (last.Distance(0.5f - h, w - 0.5f) < 0.25f) return RotateLeft(destination);
      if (last.Distance(0.5f - w, 0.5f - h) < 0.25f) return Rotate180(destination);
      if (last.Distance(w - 0.5f, h - 0.5f) < 0.25f) {
        // With no turn, destination gets a copy, or nothing changes when there is none.
        if (destination != nullptr) destination->Copy(*this);
        return true;
      }
    }
  }
  float x_start = corners[0].x, x_end = corners[0].x, y_start = corners[0].y, y_end = corners[0].y;
  for (const TxPoint2& p : corners) {
    x_start = std::min(x_start, p.x);
    x_end = std::max(x_end, p.x);
    y_start = std::min(y_start, p.y);
    y_end = std::max(y_end, p.y);
  }
  // Size rounds the corner span to the nearest whole pixel: unturned, a 10 × 5 image spans
  // −0.5..9.5 by −0.5..4.5 and stays 10 × 5.
  const long new_width = static_cast<long>(std::floor(x_end - x_start + 0.5f));
  const long new_height = static_cast<long>(std::floor(y_end - y_start + 0.5f));
  // Offsets centre the result on the span: in that case x_offset is (9.5 − 0.5 − 9) / 2 = 0, so
  // column k samples source x k.
  float x_offset = (x_end + x_start - static_cast<float>(new_width - 1)) / 2;
  float y_offset = (y_end + y_start - static_cast<float>(new_height - 1)) / 2;
  // With keep_size the corners were not turned, so the result keeps the source size and the turn
  // runs about (width / 2, height / 2) in whole pixels, e.g. 4 for a width of 9.
  if (keep_size) {
    x_offset -= static_cast<float>(width / 2);
    y_offset -= static_cast<float>(height / 2);
  }
  TxImage turned;
  if (!CreateLike(turned, new_width, new_height, "Rotate2")) return false;
  RGBQUAD fill = replacement != nullptr ? *replacement : WHITE_CLEAR;
  const bool alpha = AlphaPlane != nullptr;
  for (long row = 0; row < new_height; ++row) {
    Info.Progress = static_cast<LONG>(100 * row / new_height);
    if (Info.Escape != 0) break;
    const float y = y_offset + static_cast<float>(row);
    BYTE* out = turned.GetBits(static_cast<DWORD>(row));
    for (long column = 0; column < new_width; ++column) {
      const float x = x_offset + static_cast<float>(column);
      float sx = x * c + y * s;
      float sy = y * c - x * s;
      if (keep_size) {
        sx += static_cast<float>(width / 2);
        sy += static_cast<float>(height / 2);
      }
      const RGBQUAD colour = GetPixelColorInterpolated(sx, sy, interpolation, overflow, &fill);
      // Indexed results take the colour through SetPixelColor; other results have their blue,
      // green and red bytes written directly into the row.
      if (turned.IsIndexed()) {
        turned.SetPixelColor(column, row, colour, alpha);
        continue;
      }
      out[3 * column] = colour.rgbBlue;
      out[3 * column + 1] = colour.rgbGreen;
      out[3 * column + 2] = colour.rgbRed;
      if (alpha) turned.AlphaSet(column, row, colour.rgbReserved);
    }
  }
  return TransferResult(turned, destination);
}
