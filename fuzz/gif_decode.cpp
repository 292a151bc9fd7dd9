// Decodes arbitrary bytes as a GIF file through a memory stream, the first
// frames and the last one each on its own. Every decoded frame is encoded
// again and decoded once more: the second decoding must give the same size
// and the same colour in every pixel. The seed corpus (fuzz/corpus/gif) is
// the crafted GIFs of the test data and two files of our encoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/gif_encoder.h"

namespace {

// Screens above this many pixels are skipped: the decoder accepts them (up
// to the image size limit), but the fuzzer's memory and the speed of the
// round trip would not (the mosaic encoder looks up every pixel's colour).
constexpr unsigned long long MAX_FUZZ_PIXELS = 1ull << 16;
// Frames after the first are decoded only when the frames times the screen's
// pixels stay under this: each decoding composes up to every frame (all of
// them in a mosaic), and files of many frames on a wide screen otherwise
// take seconds each and starve the search.
constexpr unsigned long long MAX_FUZZ_COMPOSED_PIXELS = 1ull << 17;
// Frames decoded from the start; each decoding composes every frame before
// it, so the last frame alone stands for the rest.
constexpr long FIRST_FRAMES = 8;

// The screen's pixels; 0 when the screen descriptor is refused, which
// happens before any allocation.
unsigned long long screen_pixels(std::vector<BYTE>& bytes) {
  TxMemFile stream(bytes.data(), static_cast<DWORD>(bytes.size()));
  TxImageGIF probe;
  probe.SetEscape(-1);
  if (!probe.Decode(&stream)) return 0;
  return static_cast<unsigned long long>(probe.GetWidth()) * probe.GetHeight();
}

bool same_colors(const TxImage& a, const TxImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (long y = 0; y < static_cast<long>(a.GetHeight()); ++y) {
    for (long x = 0; x < static_cast<long>(a.GetWidth()); ++x) {
      const RGBQUAD p = a.GetPixelColor(x, y, false);
      const RGBQUAD q = b.GetPixelColor(x, y, false);
      if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue) return false;
    }
  }
  return true;
}

// Decodes one frame; false when the file has no such frame.
bool check_frame(std::vector<BYTE>& bytes, long frame, long* frames) {
  TxMemFile input(bytes.data(), static_cast<DWORD>(bytes.size()));
  TxImageGIF decoded;
  decoded.SetFrame(frame);
  const bool ok = decoded.Decode(&input);
  *frames = decoded.GetNumFrames();
  if (!ok) {
    if (decoded.GetLastError()[0] == '\0') __builtin_trap();
    return false;
  }
  TxMemFile output;
  output.Open();
  if (!decoded.Encode(&output)) __builtin_trap();
  output.Seek(0, SEEK_SET);
  TxImageGIF again;
  if (!again.Decode(&output) || !same_colors(decoded, again)) __builtin_trap();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<BYTE> bytes(data, data + size);
  const unsigned long long pixels = screen_pixels(bytes);
  if (pixels > MAX_FUZZ_PIXELS) return 0;
  long frames = 0;
  check_frame(bytes, 0, &frames);
  if (static_cast<unsigned long long>(frames) * pixels > MAX_FUZZ_COMPOSED_PIXELS) return 0;
  for (long frame = 1; frame < frames && frame < FIRST_FRAMES; ++frame) check_frame(bytes, frame, &frames);
  if (frames > FIRST_FRAMES) check_frame(bytes, frames - 1, &frames);
  return 0;
}
