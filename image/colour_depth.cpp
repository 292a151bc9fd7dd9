// Colour depth and tone: conversion to grey, inversion, and raising or
// lowering the bits per pixel. Each conversion builds a second image that
// takes over this image's settings, selection and alpha plane, and hands it
// back with Transfer, so a failure leaves this image as it was.
#include <algorithm>

#include "image/tximage.h"

namespace {

constexpr BYTE grey_of(BYTE red, BYTE green, BYTE blue) {
  return static_cast<BYTE>((601 * green + 117 * blue + 306 * red) / 1024);
}

BYTE grey_of(const RGBQUAD& c) { return grey_of(c.rgbRed, c.rgbGreen, c.rgbBlue); }

RGBQUAD inverted(RGBQUAD c) {
  return RGBQUAD{static_cast<BYTE>(255 - c.rgbBlue), static_cast<BYTE>(255 - c.rgbGreen),
                 static_cast<BYTE>(255 - c.rgbRed), c.rgbReserved};
}

BYTE channel_with_error(BYTE value, int error, int weight) {
  return static_cast<BYTE>(std::clamp(value + error * weight / 16, 0, 255));
}

// Pixel (x, y) of image gains weight / 16 of the error of each channel;
// positions outside the image are skipped.
void spread_error(TxImage& image, long x, long y, const int error[3], int weight) {
  if (!image.IsInside(x, y)) return;
  const RGBQUAD c = image.GetPixelColor(x, y, false);
  image.SetPixelColor(x, y,
                      RGBQUAD{channel_with_error(c.rgbBlue, error[0], weight),
                              channel_with_error(c.rgbGreen, error[1], weight),
                              channel_with_error(c.rgbRed, error[2], weight), c.rgbReserved});
}

// The error of one pixel spread ahead of it: 7/16 to the right, 2/16, 4/16
// and 1/16 to the row above (the next one processed), 14/16 in all.
void diffuse(TxImage& image, long x, long y, RGBQUAD wanted, RGBQUAD chosen) {
  const int error[3] = {wanted.rgbBlue - chosen.rgbBlue, wanted.rgbGreen - chosen.rgbGreen,
                        wanted.rgbRed - chosen.rgbRed};
  spread_error(image, x + 1, y, error, 7);
  spread_error(image, x - 1, y + 1, error, 2);
  spread_error(image, x, y + 1, error, 4);
  spread_error(image, x + 1, y + 1, error, 1);
}

}  // namespace

bool TxImage::CreateConverted(TxImage& result, DWORD bits) {
  result.CopyInfo(*this);
  if (result.Create(GetWidth(), GetHeight(), bits, GetType()) == nullptr) return Fail(result.GetLastError());
  result.SelectionCopy(*this);
  result.AlphaCopy(*this);
  return true;
}

bool TxImage::GrayScale() {
  if (DibBlock == nullptr) return false;
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  if (GetBpp() > 8) {
    TxImage grey;
    if (!CreateConverted(grey, 8)) return false;
    grey.SetGrayPalette();
    for (long y = 0; y < height; ++y) {
      const BYTE* source = GetBits(y);
      BYTE* target = grey.GetBits(y);
      for (long x = 0; x < width; ++x) target[x] = grey_of(source[3 * x + 2], source[3 * x + 1], source[3 * x]);
    }
    return Transfer(grey);
  }

  // Indexed: every entry's grey value becomes the index of its pixels.
  BYTE entry_grey[256] = {};
  const DWORD entries = GetNumColors();
  for (DWORD i = 0; i < entries; ++i) entry_grey[i] = grey_of(GetPalette()[i]);
  // A transparent index that names no entry marks nothing as transparent.
  const LONG trans_index = HasPaletteEntry(Info.TransIndex) ? entry_grey[Info.TransIndex] : -1;
  if (GetBpp() == 8) {
    for (long y = 0; y < height; ++y) {
      BYTE* row = GetBits(y);
      for (long x = 0; x < width; ++x) row[x] = entry_grey[row[x]];
    }
    Info.TransIndex = trans_index;
    SetGrayPalette();
    return true;
  }
  TxImage grey;
  if (!CreateConverted(grey, 8)) return false;
  grey.SetGrayPalette();
  grey.Info.TransIndex = trans_index;
  for (long y = 0; y < height; ++y) {
    BYTE* target = grey.GetBits(y);
    for (long x = 0; x < width; ++x) target[x] = entry_grey[BlindGetPixelIndex(x, y)];
  }
  return Transfer(grey);
}

bool TxImage::Negative() {
  if (DibBlock == nullptr) return false;
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  if (GetBpp() <= 8 && !IsGrayScale()) {
    RGBQUAD* palette = GetPalette();
    for (DWORD i = 0; i < GetNumColors(); ++i) palette[i] = inverted(palette[i]);
    InvalidateNearestColor();
    return true;
  }
  if (GetBpp() > 8 && SelectionPlane == nullptr) {
    // Every byte of the rows, padding included.
    BYTE* bytes = Info.Bits;
    for (DWORD i = 0; i < Header.biSizeImage; ++i) bytes[i] = static_cast<BYTE>(~bytes[i]);
  } else {
    // The selected pixels inside the selection box, or every pixel.
    const RECT& box = Info.SelectionBox;
    const bool selected_only = SelectionPlane != nullptr;
    const long left = selected_only ? std::clamp<long>(box.left, 0, width) : 0;
    const long right = selected_only ? std::clamp<long>(box.right, 0, width) : width;
    const long bottom = selected_only ? std::clamp<long>(box.bottom, 0, height) : 0;
    const long top = selected_only ? std::clamp<long>(box.top, 0, height) : height;
    const BYTE index_mask = static_cast<BYTE>((1u << std::min<WORD>(GetBpp(), 8)) - 1);
    for (long y = bottom; y < top; ++y) {
      for (long x = left; x < right; ++x) {
        if (!SelectionIsInside(x, y)) continue;
        if (GetBpp() > 8) {
          BYTE* pixel = static_cast<BYTE*>(BlindGetPixelPointer(x, y));
          for (int channel = 0; channel < 3; ++channel) pixel[channel] = static_cast<BYTE>(255 - pixel[channel]);
        } else {
          BlindSetPixelIndex(x, y, static_cast<BYTE>(~BlindGetPixelIndex(x, y) & index_mask));
        }
      }
    }
  }
  if (GetBpp() > 8) Info.TransColor = inverted(Info.TransColor);
  return true;
}

bool TxImage::IncreaseBpp(DWORD bits) {
  if (DibBlock == nullptr) return false;
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  if (bits == 4 || bits == 8) {
    if (GetBpp() == bits) return true;
    if (GetBpp() > bits) return false;
    TxImage wider;
    if (!CreateConverted(wider, bits)) return false;
    wider.SetPalette(GetPalette(), GetNumColors());
    for (long y = 0; y < height; ++y) {
      for (long x = 0; x < width; ++x) wider.BlindSetPixelIndex(x, y, BlindGetPixelIndex(x, y));
    }
    return Transfer(wider);
  }
  if (bits != 24) return false;
  if (GetBpp() == 24) return true;
  TxImage wider;
  if (!CreateConverted(wider, 24)) return false;
  if (HasPaletteEntry(Info.TransIndex)) wider.Info.TransColor = GetPalette()[Info.TransIndex];
  // The palette's alpha lands in a plane of its own.
  if (AlphaPaletteIsValid() && wider.AlphaPlane == nullptr) wider.AlphaCreate();
  for (long y = 0; y < height; ++y) {
    if (Info.Escape != 0) return false;
    for (long x = 0; x < width; ++x) wider.SetPixelColor(x, y, GetPixelColor(x, y, true), true);
  }
  return Transfer(wider);
}

bool TxImage::DecreaseBpp(DWORD bits, bool diffusion, RGBQUAD* palette, DWORD important) {
  if (DibBlock == nullptr || bits > GetBpp()) return false;
  if (bits == GetBpp() &&
      (important == 0 || (Header.biClrImportant != 0 && Header.biClrImportant < important))) {
    return true;
  }
  if (bits != 1 && bits != 4 && bits != 8) return false;
  TxImage narrower;
  if (!CreateConverted(narrower, bits)) return false;
  if (important != 0) narrower.SetClrImportant(important);
  if (palette != nullptr) {
    narrower.SetPalette(palette, DWORD{1} << bits);
  } else if (bits == 1) {
    narrower.SetPaletteColor(0, 0, 0, 0);
    narrower.SetPaletteColor(1, 255, 255, 255);
  } else {
    narrower.SetStdPalette();
  }

  // The error is spread onto a copy of the pixels, so that this image stays
  // as it was until the result replaces it.
  TxImage spread;
  if (diffusion) {
    spread.Copy(*this, true, false, false);
    if (!spread.IsValid()) return Fail(spread.GetLastError());
  }
  TxImage& source = diffusion ? spread : *this;
  const long width = static_cast<long>(GetWidth());
  const long height = static_cast<long>(GetHeight());
  for (long y = 0; y < height; ++y) {
    if (Info.Escape != 0) return false;
    Info.Progress = static_cast<LONG>(100LL * y / height);
    for (long x = 0; x < width; ++x) {
      const RGBQUAD wanted = source.GetPixelColor(x, y, true);
      narrower.SetPixelColor(x, y, wanted);
      if (diffusion) diffuse(spread, x, y, wanted, narrower.GetPixelColor(x, y, false));
    }
  }
  if (GetBpp() == 1) {
    narrower.SetPaletteColor(0, 0, 0, 0);
    narrower.SetPaletteColor(1, 255, 255, 255);
  }
  return Transfer(narrower);
}
