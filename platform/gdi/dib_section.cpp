// DIB sections and CreateDIBitmap: bitmaps made from a device-independent
// format, kept in it (sections) or converted to the context's own.
#include <climits>
#include <cstring>
#include <new>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace {

// These are the sizes of the information, version 4 and version 5 headers.
bool known_header_size(DWORD size) { return size == 40 || size == 108 || size == 124; }

bool known_depth(WORD bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// The handle of a new bitmap, or null when the quota is spent. The caller
// holds a GdiLock.
HBITMAP add(std::unique_ptr<Bitmap> bitmap) { return to_handle<HBITMAP>(object_table().add(std::move(bitmap))); }

}  // namespace

// Validates info and fills layout. The sign of biHeight sets top_down, and the colour table is
// read from just after the header, at offset biSize. A biClrUsed below 2^bits trims the table; for
// example, an 8-bit DIB with biClrUsed 16 copies 16 entries instead of 256.
bool dib_layout_of(const BITMAPINFO& info, DibLayout& layout) {
  const BITMAPINFOHEADER& header = info.bmiHeader;
  if (!known_header_size(header.biSize) || header.biPlanes != 1 || header.biCompression != BI_RGB ||
      !known_depth(header.biBitCount) || header.biHeight == INT_MIN) {
    return false;
  }
  long long height = header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight;
  if (!Bitmap::size_allowed(header.biWidth, height, header.biBitCount, true)) return false;
  layout = {header.biWidth, static_cast<int>(height), header.biBitCount, header.biHeight < 0, {}};
  if (header.biBitCount <= 8) {
    DWORD entries = DWORD{1} << header.biBitCount;
    if (header.biClrUsed != 0 && header.biClrUsed < entries) entries = header.biClrUsed;
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&info) + header.biSize);
    layout.colors.assign(table, table + entries);
  }
  return true;
}

HBITMAP CreateDIBSection(HDC context, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
  (void)offset;  // an offset into a file mapping, which is not offered
  // The out pointer is cleared first, so the caller sees null after every failure path.
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != nullptr) return nullptr;
  GdiLock lock;
  // A null context is allowed; the section's format comes from info alone.
  if (context != nullptr && find_object<DeviceContext>(context) == nullptr) return nullptr;
  DibLayout layout;
  if (!dib_layout_of(*info, layout)) return nullptr;
  try {
    auto bitmap = std::make_unique<Bitmap>(layout);
    // The pixel pointer is taken before ownership moves into the table, and it is reported only if
    // the table accepted the bitmap.
    void* pixels = bitmap->bits();
    HBITMAP handle = add(std::move(bitmap));
    if (handle != nullptr && bits != nullptr) *bits = pixels;
    return handle;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HBITMAP CreateDIBitmap(HDC context, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (header == nullptr || header->biHeight == INT_MIN) return nullptr;
  GdiLock lock;
  const DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return nullptr;
  int width = header->biWidth;
  long long height = header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight;
  // The new bitmap takes the context's depth, not the DIB's.
  int depth = compatible_bits_per_pixel(*dc);
  if (!Bitmap::size_allowed(width, height, depth, false)) return nullptr;
  DibLayout layout;
  bool initialise = (init & CBM_INIT) != 0;
  // With CBM_INIT the described DIB must exist and match the header's width and height, or nothing
  // is created.
  if (initialise && (bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS || !dib_layout_of(*info, layout) ||
                     layout.width != width || layout.height != height)) {
    return nullptr;
  }
  try {
    if (!initialise) return add(std::make_unique<Bitmap>(width, static_cast<int>(height), depth));
    // The caller's bytes are read through a section of their layout.
    Bitmap source(layout);
    // Copies width_bytes times height bytes, so the caller's buffer must hold that many.
    std::memcpy(source.bits(), bits,
                static_cast<std::size_t>(source.width_bytes()) * static_cast<std::size_t>(source.height()));
    // device_copy converts the temporary section into the context's depth, and the section is
    // freed when the function returns.
    return add(Bitmap::device_copy(source, depth));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
