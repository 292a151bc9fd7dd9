// Reads arbitrary bytes as a global memory block holding a packed DIB. A
// decoded image is copied to a block of its own and read once more, which
// must give back every pixel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/bmp_codec.h"
#include "platform/gdi/gdi.h"

namespace {

// Images above this many pixels are skipped: they are read (up to the
// image's own size limit) but the fuzzer's memory limit would not allow it.
constexpr unsigned long long MAX_FUZZ_PIXELS = 1ull << 20;

bool small_enough(std::vector<BYTE>& bytes) {
  TxMemFile stream(bytes.data(), static_cast<DWORD>(bytes.size()));
  TxBmpCodec probe;
  probe.SetEscape(-1);
  if (!probe.DecodeDib(&stream)) return true;  // refused before any allocation
  return static_cast<unsigned long long>(probe.GetWidth()) * probe.GetHeight() <= MAX_FUZZ_PIXELS;
}

HGLOBAL block_of(const uint8_t* data, size_t size) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (block == nullptr) return nullptr;
  if (size != 0) std::memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  if (!small_enough(bytes)) return 0;
  HGLOBAL block = block_of(data, size);
  TxImage image;
  const bool read = image.CreateFromHANDLE(block);
  if (GlobalFree(block) != nullptr) __builtin_trap();  // left locked
  if (!read) return 0;

  HGLOBAL copy = image.CopyToHandle();
  if (copy == nullptr) __builtin_trap();
  TxImage again;
  if (!again.CreateFromHANDLE(copy)) __builtin_trap();
  GlobalFree(copy);
  for (long y = 0; y < static_cast<long>(image.GetHeight()); ++y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
      const RGBQUAD a = image.GetPixelColor(x, y, false);
      const RGBQUAD b = again.GetPixelColor(x, y, false);
      if (a.rgbBlue != b.rgbBlue || a.rgbGreen != b.rgbGreen || a.rgbRed != b.rgbRed) __builtin_trap();
    }
  }
  return 0;
}
