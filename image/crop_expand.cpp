// Cutting out and enlarging the canvas: Crop, CropRotatedRectangle, Expand
// and Thumbnail.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/tximage.h"

namespace {

constexpr long long MAX_SIDE = 0x7FFFFFFF;

// trunc(v) into out when v is finite and no larger than any image side.
bool side_offset(double v, long& out) {
  // The negated test also rejects NaN, since every comparison with NaN is false, and it rejects
  // both infinities; anything that passes fits a long, so the cast below cannot overflow.
  if (!(std::fabs(v) <= static_cast<double>(MAX_SIDE))) return false;
  // The cast truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
  out = static_cast<long>(v);
  return true;
}

bool beyond_any_image(long v) { return v < -MAX_SIDE || v > MAX_SIDE; }

}  // namespace

// At 8 bits per pixel or more, a span is one memcpy of count * bytes per pixel. For example, at 24
// bpp with from_x 10 and count 5, it copies 15 bytes starting at byte 30. Below 8 bpp several
// pixels share a byte, so indices are copied one at a time. Callers must keep both spans inside
// their images.
void TxImage::CopyRowSpan(TxImage& to, long from_x, long from_y, long to_x, long to_y, long count) const {
  if (GetBpp() >= 8) {
    const long bytes_per_pixel = GetBpp() / 8;
    std::memcpy(to.GetBits(static_cast<DWORD>(to_y)) + to_x * bytes_per_pixel,
                GetBits(static_cast<DWORD>(from_y)) + from_x * bytes_per_pixel,
                static_cast<size_t>(count * bytes_per_pixel));
    return;
  }
  for (long i = 0; i < count; ++i) to.SetPixelIndex(to_x + i, to_y, BlindGetPixelIndex(from_x + i, from_y));
}

bool TxImage::Crop(long left, long top, long right, long bottom, TxImage* destination) {
  if (!IsValid()) return Fail("Crop: empty image");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  // Clamping pulls a rectangle into the image. For example, on width 100, left -5 becomes 0 and
  // right 150 becomes 100.
  left = std::clamp(left, 0L, width);
  right = std::clamp(right, 0L, width);
  top = std::clamp(top, 0L, height);
  bottom = std::clamp(bottom, 0L, height);
  // A rectangle wholly outside collapses here. For example, left 200 and right 300 on width 100
  // both clamp to 100.
  if (left == right || top == bottom) return Fail("Crop: empty rectangle");
  const long x_low = std::min(left, right);
  const long x_high = std::max(left, right);
  // Rows are given from the top: turn them into bottom-up rows.
  const long y_low = std::min(height - top, height - bottom);
  // For example, with height 100, top 10 and bottom 30 become bottom-up rows 70 up to 90, which is
  // 20 rows. The min and max also accept top and bottom given in either order.
  const long y_high = std::max(height - top, height - bottom);
  TxImage cut;
  if (!NewCanvas(cut, x_high - x_low, y_high - y_low, "Crop")) return false;
  for (long y = y_low; y < y_high; ++y) {
    // Progress is the percentage of rows copied. The check above guarantees y_high > y_low, so the
    // division is never by zero.
    Info.Progress = static_cast<LONG>(100 * (y - y_low) / (y_high - y_low));
    CopyRowSpan(cut, x_low, y, 0, y - y_low, x_high - x_low);
  }
  // The alpha plane holds one byte per pixel, so each row is one memcpy of the crop width.
  if (AlphaPlane != nullptr) {
    cut.AlphaCreate();
    // Returning here drops cut, which leaves this image unchanged.
    if (!cut.AlphaIsValid()) return Fail("Crop: can't allocate memory");
    for (long y = y_low; y < y_high; ++y) {
      std::memcpy(cut.AlphaGetPointer(0, y - y_low), AlphaGetPointer(x_low, y), static_cast<size_t>(x_high - x_low));
    }
  }
  // The result goes into destination when one is given; otherwise it replaces this image.
  return TransferResult(cut, destination);
}

bool TxImage::Crop(const RECT& rect, TxImage* destination) {
  return Crop(rect.left, rect.top, rect.right, rect.bottom, destination);
}

bool TxImage::CropRotatedRectangle(long x, long y, long width, long height, float angle, TxImage* destination) {
  if (!IsValid()) return Fail("CropRotatedRectangle: empty image");
  if (!std::isfinite(angle)) return Fail("CropRotatedRectangle: invalid angle");
  // Sides and positions beyond any image cannot describe a part of it.
  if (beyond_any_image(x) || beyond_any_image(y) || beyond_any_image(width) || beyond_any_image(height)) {
    return Fail("CropRotatedRectangle: rectangle outside the image");
  }
  // An angle below 0.0002 radians is handled as a plain crop, with right = x + width and bottom =
  // y + height.
  if (std::fabs(angle) < 0.0002f) return Crop(x, y, x + width, y + height, destination);
  const double sine = std::sin(angle);
  const double cosine = std::cos(angle);
  long lean = 0, run = 0, rise = 0;
  // These are the rotated rectangle's extents. With width 100, height 50 and angle 0.5, lean =
  // trunc(23.97) = 23, run = trunc(87.76) = 87 and rise = trunc(47.94 + 43.88) = 91.
  if (!side_offset(sine * static_cast<double>(height), lean) || !side_offset(cosine * static_cast<double>(width), run) ||
      !side_offset(sine * static_cast<double>(width) + cosine * static_cast<double>(height), rise)) {
    return Fail("CropRotatedRectangle: rectangle outside the image");
  }
  // A positive angle leans the rectangle left, so the bounding box starts lean pixels before x. In
  // the example with x = 200, the box spans columns 177 to 287.
  const long x_start = std::min(x, x - lean);
  const long x_end = x + run;
  const long y_end = y + rise;
  // Both corners must lie inside the image. Otherwise Crop's clamping would cut a different box
  // from the one the rotation expects.
  if (!IsInside(x_start, y) || !IsInside(x_end, y_end)) return Fail("CropRotatedRectangle: rectangle outside the image");
  // The cut and the rotation work on a copy, so a failure leaves this image as it was.
  TxImage work(*this, true, false, true);
  if (!work.IsValid() || !work.Crop(x_start, y, x_end, y_end) ||
      !work.Rotate(static_cast<float>(-angle * 57.29577951308232))) {
    return Fail("CropRotatedRectangle: the rectangle could not be cut out");
  }
  const long turned_width = static_cast<long>(work.GetWidth());
  const long turned_height = static_cast<long>(work.GetHeight());
  // A centred crop of width by height follows. For example, after rotating to 150x120 with a
  // 100x50 rectangle, the bounds are left 25, right 125, top 85 and bottom 35, which gives 50
  // rows.
  if (!work.Crop((turned_width - width) / 2, (height + turned_height) / 2, (width + turned_width) / 2,
                 (turned_height - height) / 2)) {
    return Fail("CropRotatedRectangle: the rectangle could not be cut out");
  }
  return TransferResult(work, destination);
}

// The margins are in pixels. Because rows are stored bottom-up, the source lands at column left
// and at row bottom of the canvas.
bool TxImage::Expand(long left, long top, long right, long bottom, RGBQUAD canvas_color, TxImage* destination) {
  if (!IsValid()) return Fail("Expand: empty image");
  if (left < 0 || top < 0 || right < 0 || bottom < 0) return Fail("Expand: negative margin");
  // Each margin fits 32 bits, so that the sums cannot wrap.
  if (left > MAX_SIDE || top > MAX_SIDE || right > MAX_SIDE || bottom > MAX_SIDE) return Fail("Expand: size too large");
  const long long new_width = static_cast<long long>(left) + GetWidth() + right;
  const long long new_height = static_cast<long long>(bottom) + GetHeight() + top;
  if (new_width > MAX_SIDE || new_height > MAX_SIDE) return Fail("Expand: size too large");
  TxImage canvas;
  if (!NewCanvas(canvas, new_width, new_height, "Expand")) return false;
  // An indexed canvas is cleared with the palette index nearest to canvas_color. Any other canvas
  // is filled with three bytes per pixel, in blue, green, red order.
  if (IsIndexed()) {
    canvas.Clear(canvas.GetNearestIndex(canvas_color));
  } else {
    for (DWORD y = 0; y < canvas.GetHeight(); ++y) {
      BYTE* row = canvas.GetBits(y);
      for (DWORD x = 0; x < canvas.GetWidth(); ++x) {
        row[3 * x] = canvas_color.rgbBlue;
        row[3 * x + 1] = canvas_color.rgbGreen;
        row[3 * x + 2] = canvas_color.rgbRed;
      }
    }
  }
  const long height = static_cast<long>(GetHeight());
  for (long y = 0; y < height; ++y) {
    Info.Progress = static_cast<LONG>(100 * y / height);
    // For example, with left 10 and bottom 5, source row 0 is copied to canvas row 5, starting at
    // column 10.
    CopyRowSpan(canvas, 0, y, left, bottom + y, static_cast<long>(GetWidth()));
  }
  return TransferResult(canvas, destination);
}

bool TxImage::Expand(long new_width, long new_height, RGBQUAD canvas_color, TxImage* destination) {
  if (!IsValid()) return Fail("Expand: empty image");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  if (new_width < width || new_height < height) return Fail("Expand: the new size is smaller than the image");
  const long left = (new_width - width) / 2;
  const long top = (new_height - height) / 2;
  // Any odd surplus goes to the right and bottom margins. For example, width 100 expanded to 105
  // gives left 2 and right 3.
  return Expand(left, top, new_width - width - left, new_height - height - top, canvas_color, destination);
}

bool TxImage::Thumbnail(long new_width, long new_height, RGBQUAD canvas_color, TxImage* destination) {
  if (!IsValid()) return Fail("Thumbnail: empty image");
  if (new_width <= 0 || new_height <= 0) return Fail("Thumbnail: invalid size");
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  TxImage thumbnail(*this);
  if (!thumbnail.IsValid()) return Fail("Thumbnail: can't allocate memory");
  // The image is resampled only when it is larger than the box in some dimension; a smaller image
  // is only padded.
  if (new_width < width || new_height < height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float nw = static_cast<float>(new_width);
    const float nh = static_cast<float>(new_height);
    // The wider shape decides the scale. For example, 400x200 into 100x100: 100/100*200 = 200,
    // which is not above 400, so scale = 100/400 = 0.25. That gives 100x50, and Expand then pads
    // 25 rows above and below.
    const float scale = nw / nh * h > w ? nh / h : nw / w;
    // Extreme shapes keep at least one pixel on each side.
    const long fit_width = std::clamp(static_cast<long>(scale * w), 1L, new_width);
    // For example, 10000x1 into 100x100 gives a scaled height of 0.01, which truncates to 0 and is
    // raised to 1.
    const long fit_height = std::clamp(static_cast<long>(scale * h), 1L, new_height);
    if (!thumbnail.Resample(fit_width, fit_height, 0)) return Fail(thumbnail.GetLastError());
  }
  // Errors come from the copy, so their messages are passed on.
  if (!thumbnail.Expand(new_width, new_height, canvas_color)) return Fail(thumbnail.GetLastError());
  return TransferResult(thumbnail, destination);
}
