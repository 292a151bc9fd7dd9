// Drawing an image onto a device context: composited with its transparent
// colour and alpha (Draw), keyed through a monochrome mask (Draw2), with
// raster operations (Draw3, Stretch) and tiled over a rectangle (Tile).
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "image/scratch_context.h"
#include "image/tximage.h"
#include "platform/gdi/gdi.h"

// Which image pixel a pixel (sx, sy) of the destination box shows, and in
// what colour, alpha and transparency.
struct TxImage::DrawSampling {
  const TxImage& image;
  long x;
  long y;
  long cx;
  long cy;
  bool smooth;

  struct Sample {
    long column;
    long row;  // bottom-up
    RGBQUAD color;
  };

  bool scaled() const { return cx != static_cast<long>(image.GetWidth()) || cy != static_cast<long>(image.GetHeight()); }

  Sample at(long sx, long sy) const {
    const long width = static_cast<long>(image.GetWidth());
    const long height = static_cast<long>(image.GetHeight());
    if (!scaled()) {
      const long column = sx - x;
      const long row = height - 1 - (sy - y);
      return {column, row, image.BlindGetPixelColor(column, row)};
    }
    const float scale_x = static_cast<float>(width) / static_cast<float>(cx);
    const float scale_y = static_cast<float>(height) / static_cast<float>(cy);
    const float exact_x = static_cast<float>(sx - x) * scale_x;
    const float exact_y = static_cast<float>(height) - static_cast<float>(sy + 1 - y) * scale_y;
    // Clamped on both sides: single precision may round onto the far edge.
    const long column = std::clamp(static_cast<long>(std::floor(exact_x)), 0L, width - 1);
    const long row = std::clamp(static_cast<long>(std::floor(exact_y)), 0L, height - 1);
    if (!smooth) return {column, row, image.BlindGetPixelColor(column, row)};
    return {column, row,
            image.GetPixelColorInterpolated(exact_x - 0.5f, exact_y - 0.5f, INTERP_BILINEAR, OVERFLOW_CLAMP)};
  }

  // The weight of the image's colour, 0 to 255: the alpha plane, scaled by
  // AlphaMax and, for indexed images, by the palette entry's alpha.
  int alpha(const Sample& sample) const {
    int level = image.AlphaPlane != nullptr ? image.BlindAlphaGet(sample.column, sample.row) : 255;
    level = level * (image.Info.AlphaMax + 1) / 256;
    if (image.Info.AlphaPaletteEnabled && image.IsIndexed()) {
      const RGBQUAD entry = image.GetPaletteColor(image.BlindGetPixelIndex(sample.column, sample.row));
      level = level * (entry.rgbReserved + 1) / 256;
    }
    return level;
  }

  // Whether the pixel has the transparent index or colour.
  bool keyed_out(const Sample& sample) const {
    if (!image.IsTransparent()) return false;
    if (image.IsIndexed()) return image.BlindGetPixelIndex(sample.column, sample.row) == image.Info.TransIndex;
    RGBQUAD color = image.BlindGetPixelColor(sample.column, sample.row);
    color.rgbReserved = 0;
    const RGBQUAD key = image.GetTransColor();
    return std::memcmp(&color, &key, sizeof color) == 0;
  }
};

namespace {

bool fits_int(long long value) { return value >= INT_MIN && value <= INT_MAX; }

// Whether the surface can be handed the box: every edge in 32 bits.
bool drawable_box(long x, long y, long cx, long cy) {
  return fits_int(x) && fits_int(y) && fits_int(cx) && fits_int(cy) && fits_int(static_cast<long long>(x) + cx) &&
         fits_int(static_cast<long long>(y) + cy);
}

// The destination box clamped into the context's clip box.
RECT paint_box(HDC dc, long x, long y, long cx, long cy) {
  RECT clip{};
  GetClipBox(dc, &clip);
  return {static_cast<LONG>(std::min<long>(std::max<long>(x, clip.left), clip.right)),
          static_cast<LONG>(std::min<long>(std::max<long>(y, clip.top), clip.bottom)),
          static_cast<LONG>(std::max<long>(std::min<long>(x + cx, clip.right), clip.left)),
          static_cast<LONG>(std::max<long>(std::min<long>(y + cy, clip.bottom), clip.top))};
}

// Narrows the context's clip region to clip, remembering its clip box.
RECT narrow_clip(HDC dc, const RECT& clip) {
  RECT saved{};
  GetClipBox(dc, &saved);
  HRGN region = CreateRectRgnIndirect(&clip);
  ExtSelectClipRgn(dc, region, RGN_AND);
  DeleteObject(region);
  return saved;
}

// Adds the remembered clip box back to the clip region.
void widen_clip(HDC dc, const RECT& saved) {
  HRGN region = CreateRectRgnIndirect(&saved);
  ExtSelectClipRgn(dc, region, RGN_OR);
  DeleteObject(region);
}

BYTE blend(BYTE old, BYTE color, int alpha) { return static_cast<BYTE>((old * (255 - alpha) + color * alpha) >> 8); }

// A box's width and height, given to the surface.
long box_width(const RECT& box) { return static_cast<long>(box.right) - box.left; }
long box_height(const RECT& box) { return static_cast<long>(box.bottom) - box.top; }

}  // namespace

bool TxImage::DrawComposited(HDC dc, const RECT& box, const DrawSampling& sampling) const {
  ScratchContext scratch(dc);
  if (!scratch.valid() || !scratch.select_section(box_width(box), box_height(box))) return false;
  BitBlt(scratch.context(), 0, 0, box.right - box.left, box.bottom - box.top, dc, box.left, box.top, SRCCOPY);
  for (long sy = box.top; sy < box.bottom; ++sy) {
    BYTE* pixel = scratch.bits() + (box.bottom - 1 - sy) * scratch.stride();
    for (long sx = box.left; sx < box.right; ++sx, pixel += 3) {
      const DrawSampling::Sample sample = sampling.at(sx, sy);
      const int alpha = sampling.alpha(sample);
      if (alpha == 0 || sampling.keyed_out(sample)) continue;
      const RGBQUAD& c = sample.color;
      if (alpha == 255) {
        pixel[0] = c.rgbBlue;
        pixel[1] = c.rgbGreen;
        pixel[2] = c.rgbRed;
      } else {
        pixel[0] = blend(pixel[0], c.rgbBlue, alpha);
        pixel[1] = blend(pixel[1], c.rgbGreen, alpha);
        pixel[2] = blend(pixel[2], c.rgbRed, alpha);
      }
    }
  }
  SetDIBitsToDevice(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, 0,
                    box.bottom - box.top, scratch.bits(), scratch.info(), DIB_RGB_COLORS);
  return true;
}

bool TxImage::DrawSampled(HDC dc, const RECT& box, const DrawSampling& sampling) const {
  ScratchContext scratch(dc);
  if (!scratch.valid() || !scratch.select_section(box_width(box), box_height(box))) return false;
  for (long sy = box.top; sy < box.bottom; ++sy) {
    BYTE* pixel = scratch.bits() + (box.bottom - 1 - sy) * scratch.stride();
    for (long sx = box.left; sx < box.right; ++sx, pixel += 3) {
      const RGBQUAD c = sampling.at(sx, sy).color;
      pixel[0] = c.rgbBlue;
      pixel[1] = c.rgbGreen;
      pixel[2] = c.rgbRed;
    }
  }
  SetDIBitsToDevice(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0, 0,
                    box.bottom - box.top, scratch.bits(), scratch.info(), DIB_RGB_COLORS);
  return true;
}

long TxImage::Draw(HDC dc, long x, long y, long cx, long cy, RECT* clip, bool smooth) {
  if (!IsValid() || dc == nullptr || cx == 0 || cy == 0 || !Info.Enabled) return 0;
  if (cx < 0) cx = static_cast<long>(GetWidth());
  if (cy < 0) cy = static_cast<long>(GetHeight());
  if (!drawable_box(x, y, cx, cy)) return 0;
  RECT saved{};
  if (clip != nullptr) saved = narrow_clip(dc, *clip);
  const RECT box = paint_box(dc, x, y, cx, cy);
  const DrawSampling sampling{*this, x, y, cx, cy, smooth};
  const bool composite = Info.TransIndex != -1 || AlphaPlane != nullptr || Info.AlphaPaletteEnabled;
  bool drawn = true;
  if (!composite && !sampling.scaled()) {
    // The block's own header copy is what the surface reads.
    std::memcpy(DibBlock, &Header, sizeof(Header));
    SetStretchBltMode(dc, COLORONCOLOR);
    SetDIBitsToDevice(dc, static_cast<int>(x), static_cast<int>(y), static_cast<DWORD>(cx), static_cast<DWORD>(cy),
                      0, 0, 0, static_cast<UINT>(cy), Info.Bits, static_cast<const BITMAPINFO*>(DibBlock),
                      DIB_RGB_COLORS);
  } else if (box.left < box.right && box.top < box.bottom) {
    drawn = composite ? DrawComposited(dc, box, sampling) : DrawSampled(dc, box, sampling);
  }
  if (clip != nullptr) widen_clip(dc, saved);
  return drawn ? 1 : 0;
}

long TxImage::Draw(HDC dc, const RECT& rect, RECT* clip, bool smooth) {
  return Draw(dc, rect.left, rect.top, static_cast<long>(rect.right) - rect.left,
              static_cast<long>(rect.bottom) - rect.top, clip, smooth);
}

long TxImage::Draw2(HDC dc, long x, long y, long cx, long cy) {
  if (!IsValid() || dc == nullptr || cx == 0 || cy == 0 || !Info.Enabled) return 0;
  if (cx < 0) cx = static_cast<long>(GetWidth());
  if (cy < 0) cy = static_cast<long>(GetHeight());
  if (!drawable_box(x, y, cx, cy)) return 0;
  const int left = static_cast<int>(x);
  const int top = static_cast<int>(y);
  const int width = static_cast<int>(cx);
  const int height = static_cast<int>(cy);
  const int image_width = static_cast<int>(GetWidth());
  const int image_height = static_cast<int>(GetHeight());
  std::memcpy(DibBlock, &Header, sizeof(Header));
  const auto* info = static_cast<const BITMAPINFO*>(DibBlock);
  if (Info.TransIndex == -1) {
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, left, top, width, height, 0, 0, image_width, image_height, Info.Bits, info, DIB_RGB_COLORS,
                  SRCCOPY);
    return 1;
  }
  const RECT destination{left, top, left + width, top + height};
  if (!RectVisible(dc, &destination)) return 1;

  // The image unscaled in the context's format, and a mask that is white
  // where it has the transparent colour.
  HDC image_dc = CreateCompatibleDC(dc);
  HDC mask_dc = CreateCompatibleDC(dc);
  HBITMAP image_bitmap = CreateCompatibleBitmap(dc, image_width, image_height);
  HBITMAP mask = CreateBitmap(image_width, image_height, 1, 1, nullptr);
  HBITMAP old_image = image_dc != nullptr && image_bitmap != nullptr ? SelectObject(image_dc, image_bitmap) : nullptr;
  HBITMAP old_mask = mask_dc != nullptr && mask != nullptr ? SelectObject(mask_dc, mask) : nullptr;
  const bool made = old_image != nullptr && old_mask != nullptr;
  if (made) {
    SetStretchBltMode(image_dc, COLORONCOLOR);
    StretchDIBits(image_dc, 0, 0, image_width, image_height, 0, 0, image_width, image_height, Info.Bits, info,
                  DIB_RGB_COLORS, SRCCOPY);
    const RGBQUAD key = GetBpp() > 23 ? Info.TransColor : GetPaletteColor(static_cast<BYTE>(Info.TransIndex));
    SetBkColor(image_dc, RGBQUADtoRGB(key));
    BitBlt(mask_dc, 0, 0, image_width, image_height, image_dc, 0, 0, SRCCOPY);
    // The mask reaches the destination through its text colour (for black)
    // and background colour (for white): black and white for these blits,
    // and the caller's own colours again after them.
    const COLORREF caller_text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF caller_background = SetBkColor(dc, RGB(255, 255, 255));
    // Inverting with the image, clearing outside the mask and inverting
    // again leaves the destination where the mask is white and the image
    // elsewhere.
    StretchBlt(dc, left, top, width, height, image_dc, 0, 0, image_width, image_height, SRCINVERT);
    StretchBlt(dc, left, top, width, height, mask_dc, 0, 0, image_width, image_height, SRCAND);
    StretchBlt(dc, left, top, width, height, image_dc, 0, 0, image_width, image_height, SRCINVERT);
    SetTextColor(dc, caller_text);
    SetBkColor(dc, caller_background);
  }
  if (old_image != nullptr) SelectObject(image_dc, old_image);
  if (old_mask != nullptr) SelectObject(mask_dc, old_mask);
  if (image_bitmap != nullptr) DeleteObject(image_bitmap);
  if (mask != nullptr) DeleteObject(mask);
  if (image_dc != nullptr) DeleteDC(image_dc);
  if (mask_dc != nullptr) DeleteDC(mask_dc);
  return made ? 1 : 0;
}

long TxImage::Draw2(HDC dc, const RECT& rect) {
  return Draw2(dc, rect.left, rect.top, static_cast<long>(rect.right) - rect.left,
               static_cast<long>(rect.bottom) - rect.top);
}

long TxImage::Draw3(HDC dc, long x, long y, long cx, long cy) {
  if (!IsValid() || dc == nullptr || cx == 0 || cy == 0 || !Info.Enabled) return 0;
  if (cx < 0) cx = static_cast<long>(GetWidth());
  if (cy < 0) cy = static_cast<long>(GetHeight());
  if (!drawable_box(x, y, cx, cy)) return 0;
  return Stretch(dc, x, y, cx, cy, SRCAND);
}

long TxImage::Draw3(HDC dc, const RECT& rect) {
  return Draw3(dc, rect.left, rect.top, static_cast<long>(rect.right) - rect.left,
               static_cast<long>(rect.bottom) - rect.top);
}

long TxImage::Stretch(HDC dc, long x, long y, long cx, long cy, DWORD raster_op) {
  if (!IsValid() || dc == nullptr || !drawable_box(x, y, cx, cy)) return 0;
  std::memcpy(DibBlock, &Header, sizeof(Header));
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, static_cast<int>(x), static_cast<int>(y), static_cast<int>(cx), static_cast<int>(cy), 0, 0,
                static_cast<int>(GetWidth()), static_cast<int>(GetHeight()), Info.Bits,
                static_cast<const BITMAPINFO*>(DibBlock), DIB_RGB_COLORS, raster_op);
  return 1;
}

long TxImage::Stretch(HDC dc, const RECT& rect, DWORD raster_op) {
  return Stretch(dc, rect.left, rect.top, static_cast<long>(rect.right) - rect.left,
                 static_cast<long>(rect.bottom) - rect.top, raster_op);
}

long TxImage::Tile(HDC dc, RECT* rc) {
  if (!IsValid() || dc == nullptr || rc == nullptr) return 0;
  const long long width = GetWidth();
  const long long height = GetHeight();
  // Tiles outside the clip box would draw nothing: the loops start at the
  // first tile that reaches it, so that a vast rectangle costs no more than
  // the context's area.
  RECT shown{};
  GetClipBox(dc, &shown);
  const long long first_column = std::max(0LL, (static_cast<long long>(shown.left) - rc->left) / width);
  const long long first_row = std::max(0LL, (static_cast<long long>(shown.top) - rc->top) / height);
  const long long right = std::min<long long>(rc->right, shown.right);
  const long long bottom = std::min<long long>(rc->bottom, shown.bottom);
  for (long long top = rc->top + first_row * height; top < bottom; top += height) {
    for (long long left = rc->left + first_column * width; left < right; left += width) {
      RECT tile{static_cast<LONG>(left), static_cast<LONG>(top),
                static_cast<LONG>(std::min<long long>(left + width, rc->right)),
                static_cast<LONG>(std::min<long long>(top + height, rc->bottom))};
      Draw(dc, static_cast<long>(left), static_cast<long>(top), -1, -1, &tile, false);
    }
  }
  return 1;
}
