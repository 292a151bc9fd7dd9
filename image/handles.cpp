// Conversion between an image and the platform's handles: a bitmap made
// from the image, a movable global memory block holding a packed DIB (the
// clipboard form) and an icon.
#include <algorithm>
#include <cstring>

#include "image/bmp_codec.h"
#include "image/tximage.h"
#include "platform/gdi/gdi.h"

HBITMAP TxImage::MakeBitmap(HDC dc) {
  if (DibBlock == nullptr) return nullptr;
  // The block's own header copy is what the surface reads.
  std::memcpy(DibBlock, &Header, sizeof(Header));
  const auto* info = static_cast<const BITMAPINFO*>(DibBlock);
  if (dc != nullptr) return CreateDIBitmap(dc, &Header, CBM_INIT, Info.Bits, info, DIB_RGB_COLORS);
  HDC memory = CreateCompatibleDC(nullptr);
  if (memory == nullptr) return nullptr;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (section != nullptr) std::memcpy(bits, Info.Bits, Header.biSizeImage);
  DeleteDC(memory);
  return section;
}

HGLOBAL TxImage::CopyToHandle() const {
  if (DibBlock == nullptr) return nullptr;
  const SIZE_T size = static_cast<SIZE_T>(GetSize());
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (block == nullptr) return nullptr;
  void* target = GlobalLock(block);
  if (target == nullptr) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(target, DibBlock, size);
  std::memcpy(target, &Header, sizeof(Header));
  GlobalUnlock(block);
  return block;
}

bool TxImage::CreateFromHANDLE(HGLOBAL handle) {
  if (!Destroy()) return false;
  const SIZE_T size = GlobalSize(handle);
  if (size == 0) return false;
  BYTE* block = static_cast<BYTE*>(GlobalLock(handle));
  if (block == nullptr) return false;
  // The block is read as the BMP decoder reads a headerless DIB, through a
  // stream that ends where the block ends.
  TxMemFile stream(block, static_cast<DWORD>(std::min<SIZE_T>(size, TxMemFile::MAX_LENGTH)));
  TxBmpCodec decoder;
  TxImage& decoded = decoder;
  decoded.CopyInfo(*this);
  decoded.Info.Escape = 0;
  const bool read = decoder.DecodeDib(&stream);
  GlobalUnlock(handle);
  if (!read) return Fail(decoded.GetLastError());
  const LONG escape = Info.Escape;
  Transfer(decoded);
  Info.Escape = escape;
  Info.Type = FORMAT_UNKNOWN;
  // A resolution of 0 (or below) pixels per metre reads as 96 dots per inch.
  SetXDPI(GetXDPI());
  SetYDPI(GetYDPI());
  return true;
}

bool TxImage::CreateFromHICON(HICON icon) {
  if (!Destroy() || icon == nullptr) return false;
  ICONINFO parts{};
  if (!GetIconInfo(icon, &parts)) return false;
  // Where the mask is black the icon is opaque: the mask, in grey and
  // inverted, is the alpha plane.
  TxImage mask;
  const bool made = CreateFromHBITMAP(parts.hbmColor) && mask.CreateFromHBITMAP(parts.hbmMask) &&
                    mask.GrayScale() && mask.Negative() && AlphaSet(mask);
  DeleteObject(parts.hbmColor);
  DeleteObject(parts.hbmMask);
  if (!made) Destroy();
  return made;
}
