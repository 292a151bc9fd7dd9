/*
 * Keeps an image as one heap block of bitmap info header, palette and padded pixel rows, with
 * optional selection and alpha planes of one byte per pixel. Create bounds the size with
 * FitsLimits, then allocates and zeroes the block; GetBits finds rows by reading the header size
 * back from the block. Copy builds fresh blocks, Transfer moves another image's blocks in, and
 * Ghost shares them, setting GhostOf. Destroy refuses a ghost, so Create and Transfer fail on it
 * and its destructor frees nothing. Fail stores the last error and returns false.
 */
#include "image/tximage.h"

#include "image/checked_size.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Size of a BITMAPINFOHEADER, written into biSize; GetBits reads it back as the offset to the
// palette.
constexpr DWORD INFO_HEADER_SIZE = 40;
// Width, height and pixel block must fit the header's signed 32-bit fields.
constexpr unsigned long long MAX_DIMENSION = 0x7FFFFFFF;
constexpr unsigned long long MAX_BLOCK = 0x7FFFFFFF;

// Any requested depth rounds up to one of four: 2 becomes 4, 16 or 32 become 24, and 0 becomes 1.
WORD normalised_bpp(DWORD bpp) {
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  return 24;
}

// Bytes of one pixel row, padded to 4 bytes; width is at most MAX_DIMENSION.
size_t row_bytes(DWORD width, WORD depth) { return ((static_cast<size_t>(width) * depth + 31) / 32) * 4; }

DWORD palette_entries(WORD depth) { return depth <= 8 ? (1u << depth) : 0; }

}  // namespace

TxImage::TxImage(DWORD format) { Startup(format); }

TxImage::TxImage(DWORD width, DWORD height, DWORD bpp, DWORD format) {
  Startup(format);
  Create(width, height, bpp, format);
}

TxImage::TxImage(const TxImage& src, bool with_pixels, bool with_selection, bool with_alpha) {
  Startup(src.GetType());
  Copy(src, with_pixels, with_selection, with_alpha);
}

TxImage& TxImage::operator=(const TxImage& src) {
  if (this != &src) Copy(src, true, true, true);
  return *this;
}

TxImage::~TxImage() { Destroy(); }

// Pointers and Header and Info must be zeroed before anything else runs, since Create's first
// step, Destroy, reads GhostOf and frees the pointers.
void TxImage::Startup(DWORD format) {
  DibBlock = nullptr;
  SelectionPlane = nullptr;
  AlphaPlane = nullptr;
  std::memset(&Header, 0, sizeof(Header));
  std::memset(&Info, 0, sizeof(Info));
  Info.Type = format;
  Info.JpegQuality = 90;
  Info.AlphaMax = 255;
  Info.TransIndex = -1;
  Info.Enabled = true;
  SetXDPI(96);
  SetYDPI(96);
}

// Copies at most sizeof(LastError) − 1 bytes and terminates, so long messages are cut; memmove
// allows message to lie inside LastError.
bool TxImage::Fail(const char* message) {
  const size_t length = strnlen(message, sizeof(Info.LastError) - 1);
  std::memmove(Info.LastError, message, length);
  Info.LastError[length] = '\0';
  return false;
}

void* TxImage::Create(DWORD width, DWORD height, DWORD bpp, DWORD format) {
  // A ghost cannot be recreated: Destroy refuses it, and Create returns null without setting an
  // error.
  if (!Destroy()) return nullptr;
  if (width == 0 || height == 0) {
    Fail("TxImage::Create : width and height must be greater than zero");
    return nullptr;
  }
  if (!FitsLimits(width, height, bpp)) {
    Fail("TXIMAGE_MAX_MEMORY exceeded");
    return nullptr;
  }
  const WORD depth = normalised_bpp(bpp);
  const size_t effective_width = row_bytes(width, depth);
  const DWORD colours = palette_entries(depth);

  Info.Type = format;
  Info.EffWidth = static_cast<DWORD>(effective_width);
  Header.biSize = INFO_HEADER_SIZE;
  Header.biWidth = static_cast<LONG>(width);
  Header.biHeight = static_cast<LONG>(height);
  Header.biPlanes = 1;
  Header.biBitCount = depth;
  Header.biCompression = BI_RGB;
  Header.biSizeImage = static_cast<DWORD>(effective_width * height);
  Header.biClrUsed = colours;
  Header.biClrImportant = 0;

  // Zeroed, so that a partial decode never leaves heap contents in the rows.
  DibBlock = std::calloc(1, static_cast<size_t>(GetSize()));
  if (DibBlock == nullptr) {
    Fail("TxImage::Create can't allocate memory");
    return nullptr;
  }
  std::memcpy(DibBlock, &Header, sizeof(Header));
  Info.Bits = GetBits(0);
  InvalidateNearestColor();
  return DibBlock;
}

// Example: 1000 × 1000 at 24 bits gives 24,000,000 bits, whose 1/256 is checked against
// TXIMAGE_MAX_MEMORY; rows of 3000 bytes make 3,000,000 pixel bytes and a 3,000,040-byte block.
// Any false from checked_size or checked_sum rejects the size.
bool TxImage::FitsLimits(DWORD width, DWORD height, DWORD bpp) {
  if (width == 0 || height == 0 || width > MAX_DIMENSION || height > MAX_DIMENSION) return false;
  const WORD depth = normalised_bpp(bpp);
  size_t bits = 0;
  size_t pixel_bytes = 0;
  size_t block = 0;
  return checked_size({width, height, depth}, bits) && bits / 256 <= TXIMAGE_MAX_MEMORY &&
         checked_size({row_bytes(width, depth), height}, pixel_bytes) &&
         checked_sum(pixel_bytes, INFO_HEADER_SIZE + 4ull * palette_entries(depth), block) &&
         block <= MAX_BLOCK;
}

bool TxImage::Destroy() {
  if (Info.GhostOf != nullptr) return false;
  std::free(SelectionPlane);
  std::free(AlphaPlane);
  std::free(DibBlock);
  SelectionPlane = nullptr;
  AlphaPlane = nullptr;
  DibBlock = nullptr;
  Info.Bits = nullptr;
  return true;
}

// On allocation failure the plane is left null and false returned; a null source simply clears it.
bool TxImage::CopyPlane(BYTE*& plane, const BYTE* source) {
  std::free(plane);
  plane = nullptr;
  if (source == nullptr) return true;
  const size_t size = static_cast<size_t>(GetWidth()) * GetHeight();
  plane = static_cast<BYTE*>(std::malloc(size));
  if (plane == nullptr) return false;
  std::memcpy(plane, source, size);
  return true;
}

void TxImage::Copy(const TxImage& src, bool with_pixels, bool with_selection, bool with_alpha) {
  // A ghost shares its blocks with another image and cannot take new ones.
  if (&src == this || Info.GhostOf != nullptr) return;
  // Info is taken over, then cleared of GhostOf and Bits, so Create does not treat this image as a
  // ghost or keep the source's row pointer.
  Info = src.Info;
  Info.GhostOf = nullptr;
  Info.Bits = nullptr;
  if (Create(src.GetWidth(), src.GetHeight(), src.GetBpp(), src.GetType()) == nullptr) return;
  if (with_pixels && src.DibBlock != nullptr) {
    std::memcpy(DibBlock, src.DibBlock, static_cast<size_t>(std::min(GetSize(), src.GetSize())));
  } else {
    SetPalette(src.GetPalette(), 256);
  }
  bool planes_copied = true;
  if (with_selection && src.SelectionPlane != nullptr) {
    planes_copied = CopyPlane(SelectionPlane, src.SelectionPlane) && planes_copied;
  }
  if (with_alpha && src.AlphaPlane != nullptr) {
    planes_copied = CopyPlane(AlphaPlane, src.AlphaPlane) && planes_copied;
  }
  // A failed plane copy leaves that plane null and shows only in LastError; callers such as Flip
  // check the planes afterwards.
  if (!planes_copied) Fail("TxImage::Copy can't allocate memory");
}

void TxImage::CopyInfo(const TxImage& src) {
  // Only an image without a pixel block takes another's Info, and it keeps its own GhostOf.
  if (DibBlock != nullptr) return;
  TxImage* const ghost_of = Info.GhostOf;
  Info = src.Info;
  Info.GhostOf = ghost_of;
  Info.Bits = nullptr;
}

// from is left with zeroed Header and Info and null pointers, so its destructor frees nothing;
// this fails only when this image is a ghost.
bool TxImage::Transfer(TxImage& from) {
  if (&from == this) return true;
  if (!Destroy()) return false;
  Header = from.Header;
  Info = from.Info;
  DibBlock = from.DibBlock;
  SelectionPlane = from.SelectionPlane;
  AlphaPlane = from.AlphaPlane;
  std::memset(&from.Header, 0, sizeof(from.Header));
  std::memset(&from.Info, 0, sizeof(from.Info));
  from.DibBlock = nullptr;
  from.SelectionPlane = nullptr;
  from.AlphaPlane = nullptr;
  return true;
}

// The blocks stay owned by src, so this image is usable only while src keeps them.
void TxImage::Ghost(TxImage* src) {
  if (src == nullptr || src == this) return;
  Destroy();
  Header = src->Header;
  Info = src->Info;
  DibBlock = src->DibBlock;
  SelectionPlane = src->SelectionPlane;
  AlphaPlane = src->AlphaPlane;
  Info.GhostOf = src;
}

// True means encoding must not go ahead, with the reason in LastError; Fail returns false, so
// !Fail gives true.
bool TxImage::EncodeSafeCheck(TxFile* stream) {
  if (stream == nullptr) return !Fail("null file handler");
  if (DibBlock == nullptr) return !Fail("null image!!!");
  return false;
}

void TxImage::Clear(BYTE value) {
  if (DibBlock == nullptr) return;
  // 1-bit rows take all-ones or all-zero bytes; a 4-bit value's low nibble fills both nibbles,
  // e.g. 5 gives 0x55.
  if (Header.biBitCount == 1) value = value != 0 ? 0xFF : 0;
  if (Header.biBitCount == 4) value = static_cast<BYTE>(17 * (value & 15));
  std::memset(Info.Bits, value, Header.biSizeImage);
}

BYTE* TxImage::GetBits(DWORD row) const {
  if (DibBlock == nullptr || row >= GetHeight()) return nullptr;
  DWORD block_header_size = 0;
  // The block's first field is biSize; rows start after header and palette, e.g. 40 + 1024 bytes
  // in for 8 bits.
  std::memcpy(&block_header_size, DibBlock, sizeof(block_header_size));
  return static_cast<BYTE*>(DibBlock) + block_header_size + 4ull * Header.biClrUsed +
         static_cast<size_t>(row) * Info.EffWidth;
}

long TxImage::GetSize() const {
  return static_cast<long>(static_cast<unsigned long long>(Header.biSize) + Header.biSizeImage +
                           4ull * Header.biClrUsed);
}

bool TxImage::IsInside(long x, long y) const {
  return x >= 0 && y >= 0 && x < static_cast<long>(GetWidth()) && y < static_cast<long>(GetHeight());
}

bool TxImage::IsValid() const { return DibBlock != nullptr; }

const char* TxImage::GetVersion() const { return "TxImage 1.5c"; }

float TxImage::GetVersionNumber() const { return 1.5f; }

const char* TxImage::GetLastError() const { return Info.LastError; }
