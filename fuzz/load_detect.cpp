// Loads arbitrary bytes by format detection: every codec of the table tries
// them in turn from the same position. A failure must leave a message and
// the caller's previous picture as it was. The seed corpus (fuzz/corpus/load)
// mixes small BMP, GIF and PNG files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/tximage.h"

namespace {

// Pictures above this many pixels are skipped: the decoders accept them (up
// to the image size limit) but the fuzzer's memory limit would not.
constexpr unsigned long long MAX_FUZZ_PIXELS = 1ull << 20;

unsigned long long be32(const uint8_t* p) {
  return (static_cast<unsigned long long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The BMP and GIF decoders answer a size query; a PNG's size is in its
// header chunk, which must come first.
bool small_enough(std::vector<BYTE>& bytes) {
  for (DWORD format : {FORMAT_BMP, FORMAT_GIF}) {
    TxImage probe;
    probe.SetEscape(-1);
    if (probe.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), format) &&
        static_cast<unsigned long long>(probe.GetWidth()) * probe.GetHeight() > MAX_FUZZ_PIXELS) {
      return false;
    }
  }
  if (bytes.size() >= 24 && std::memcmp(&bytes[12], "IHDR", 4) == 0) {
    return be32(&bytes[16]) * be32(&bytes[20]) <= MAX_FUZZ_PIXELS;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  if (!small_enough(bytes)) return 0;
  TxImage image(3, 2, 8);
  image.SetPixelIndex(2, 1, 9);
  if (image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), FORMAT_UNKNOWN)) {
    if (image.IsValid() && image.GetType() == FORMAT_UNKNOWN) __builtin_trap();
    return 0;
  }
  if (image.GetLastError()[0] == '\0' || image.GetWidth() != 3 || image.GetPixelIndex(2, 1) != 9) __builtin_trap();
  return 0;
}
