// The result images of resampling and transforms: built beside the image with
// its info record, depth and palette, and handed over only once complete, so
// that a failed operation leaves the image (and the destination) as it was.
#include <cstdio>

#include "image/tximage.h"

namespace {

constexpr long long MAX_SIDE = 0x7FFFFFFF;

bool valid_sides(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= MAX_SIDE && height <= MAX_SIDE;
}

}  // namespace

bool TxImage::CreateLike(TxImage& result, long width, long height, const char* caller) {
  char message[256];
  if (!valid_sides(width, height)) {
    std::snprintf(message, sizeof(message), "%s: invalid size of the result", caller);
    return Fail(message);
  }
  result.CopyInfo(*this);
  if (result.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), GetBpp(), GetType()) == nullptr) {
    std::snprintf(message, sizeof(message), "%s: %s", caller, result.GetLastError());
    return Fail(message);
  }
  result.SetPalette(GetPalette(), GetNumColors());
  if (AlphaPlane != nullptr) {
    result.AlphaCreate();
    if (!result.AlphaIsValid()) {
      std::snprintf(message, sizeof(message), "%s: can't allocate memory", caller);
      return Fail(message);
    }
  }
  return true;
}

bool TxImage::NewCanvas(TxImage& result, long long width, long long height, const char* caller) {
  if (!valid_sides(width, height)) {
    char message[256];
    std::snprintf(message, sizeof(message), "%s: invalid size of the result", caller);
    return Fail(message);
  }
  if (result.Create(static_cast<DWORD>(width), static_cast<DWORD>(height), GetBpp(), GetType()) == nullptr) {
    char message[256];
    std::snprintf(message, sizeof(message), "%s: %s", caller, result.GetLastError());
    return Fail(message);
  }
  result.SetPalette(GetPalette(), GetNumColors());
  result.Info.TransIndex = Info.TransIndex;
  result.Info.TransColor = Info.TransColor;
  return true;
}

bool TxImage::TransferResult(TxImage& result, TxImage* destination) {
  if (!result.IsValid()) return false;
  return destination != nullptr ? destination->Transfer(result) : Transfer(result);
}
