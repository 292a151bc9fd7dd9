// Saving the barcode picture to memory as PNG, GIF and BMP, and the PNG floor.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/barcode_picture.h"
#include "bench/png_floor.h"
#include "bench/summary.h"

namespace {

// One inch is 0.0254 metres, so dots per metre equal dots per inch times 1 / 0.0254.
constexpr double DOTS_PER_METRE_PER_DPI = 39.37007874015748;

// Passes while the codec takes at most 1.2 times the floor's time.
const bool targets = add_ratio_target({"PNG codec, 24-bit picture to memory / libpng floor", "BM_SavePng", "BM_PngFloor", 1.2, false});

void add_picture_label(benchmark::State& state, const TxImage& picture, long bytes) {
  state.SetLabel(std::to_string(picture.GetWidth()) + "x" + std::to_string(picture.GetHeight()) + ", " +
                 std::to_string(bytes) + " bytes");
}

void save_to_memory(benchmark::State& state, DWORD format) {
  TxImage* picture = barcode_picture();
  if (!picture) {
    state.SkipWithError("the barcode picture could not be rendered");
    return;
  }
  long size = 0;
  for (auto _ : state) {
    BYTE* buffer = nullptr;
    // Encode allocates the buffer and sets size, and the label uses the size from the last
    // iteration.
    if (!picture->Encode(buffer, size, format)) {
      state.SkipWithError(picture->GetLastError());
      return;
    }
    benchmark::DoNotOptimize(buffer);
    // Freed inside the loop, so the release is part of each timed save.
    picture->FreeMemory(buffer);
  }
  add_picture_label(state, *picture, size);
}

void BM_SavePng(benchmark::State& state) { save_to_memory(state, FORMAT_PNG); }
void BM_SaveGif(benchmark::State& state) { save_to_memory(state, FORMAT_GIF); }
void BM_SaveBmp(benchmark::State& state) { save_to_memory(state, FORMAT_BMP); }

// The picture's pixels as top-down RGB rows, the form libpng takes.
std::vector<unsigned char> rgb_rows(const TxImage& picture) {
  std::vector<unsigned char> rgb;
  // y runs from GetHeight() - 1 down to 0, so the output holds the top row first.
  for (long y = static_cast<long>(picture.GetHeight()) - 1; y >= 0; --y) {
    for (long x = 0; x < static_cast<long>(picture.GetWidth()); ++x) {
      const RGBQUAD c = picture.GetPixelColor(x, y, false);
      rgb.insert(rgb.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
    }
  }
  return rgb;
}

void BM_PngFloor(benchmark::State& state) {
  TxImage* picture = barcode_picture();
  if (!picture) {
    state.SkipWithError("the barcode picture could not be rendered");
    return;
  }
  const std::vector<unsigned char> rgb = rgb_rows(*picture);
  const PngFloorPicture floor = {rgb.data(),
                                 picture->GetWidth(),
                                 picture->GetHeight(),
                                 static_cast<unsigned>(std::floor(picture->GetXDPI() * DOTS_PER_METRE_PER_DPI + 0.5)),
                                 8,
                                 nullptr,
                                 0};
  // The floor must write the very file the codec writes, or it measures
  // something else.
  std::vector<unsigned char> out;
  BYTE* ours = nullptr;
  long ours_size = 0;
  // The bytes are compared one by one before timing. Any difference skips the benchmark, since the
  // floor would then time different work.
  if (!write_png_floor(floor, &out) || !picture->Encode(ours, ours_size, FORMAT_PNG) ||
      out != std::vector<unsigned char>(ours, ours + ours_size)) {
    picture->FreeMemory(ours);
    state.SkipWithError("the libpng floor does not write the codec's file");
    return;
  }
  picture->FreeMemory(ours);
  for (auto _ : state) {
    // Clearing and releasing the vector makes every iteration grow its output from empty.
    out.clear();
    out.shrink_to_fit();
    write_png_floor(floor, &out);
    benchmark::DoNotOptimize(out.data());
  }
  add_picture_label(state, *picture, static_cast<long>(out.size()));
}

BENCHMARK(BM_SavePng)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PngFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveGif)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveBmp)->Unit(benchmark::kMicrosecond);

}  // namespace
