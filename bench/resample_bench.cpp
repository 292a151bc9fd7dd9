// Resample2 bilinear and bicubic of a 2048 × 2048 24-bit picture to
// 1024 × 1024 (area averaging) and 4096 × 4096, beside Pillow's resize of the
// same picture timed in one Python process (best and median of its runs).
// Each row's label gives the ratio to Pillow with its target.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "image/tximage.h"

namespace {

// Must match the 2048 written into the Python script, or Pillow would read a different picture.
constexpr long SIDE = 2048;
constexpr double RATIO_TARGET = 2.0;
constexpr int RUNS = 7;

// A picture with smooth gradients and fine detail, so that every kernel tap
// matters.
const TxImage& source_picture() {
  // A function-local static, so the picture is built once, on the first call.
  static const TxImage picture = [] {
    TxImage image(SIDE, SIDE, 24);
    for (long y = 0; y < SIDE; ++y) {
      BYTE* row = image.GetBits(static_cast<DWORD>(y));
      for (long x = 0; x < SIDE; ++x) {
        // The casts to BYTE wrap, so the first two channels repeat their ramps across the picture.
        // The third channel alternates between 230 and 20 from each pixel to the next.
        row[3 * x] = static_cast<BYTE>(x / 8 + y / 16);
        row[3 * x + 1] = static_cast<BYTE>((x * y) >> 7);
        row[3 * x + 2] = static_cast<BYTE>(((x ^ y) & 1) != 0 ? 230 : 20);
      }
    }
    return image;
  }();
  return picture;
}

struct Seconds {
  double best = 0;
  double median = 0;
};

// With RUNS = 7, the median is times[3] after sorting. An empty vector gives zeros, which the
// caller treats as having no Pillow figure.
Seconds summary(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? Seconds{} : Seconds{times.front(), times[times.size() / 2]};
}

// Pillow's times per "method size", measured once for all rows.
const std::map<std::string, Seconds>& pillow_times() {
  static const std::map<std::string, Seconds> times = [] {
    std::map<std::string, Seconds> found;
    char path[] = "/tmp/tresslin-resample-XXXXXX";
    const int fd = ::mkstemp(path);
    // If no temporary file can be made, the map is empty and every row reports that no ratio is
    // available.
    if (fd < 0) return found;
    ::close(fd);
    const TxImage& picture = source_picture();
    std::vector<BYTE> rgb;
    rgb.reserve(SIDE * SIDE * 3);
    // Rows are walked from index SIDE - 1 down and each pixel's three bytes are reversed, giving
    // the top-down RGB that Image.frombytes reads.
    for (long y = SIDE - 1; y >= 0; --y) {
      const BYTE* row = picture.GetBits(static_cast<DWORD>(y));
      for (long x = 0; x < SIDE; ++x) rgb.insert(rgb.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
    if (FILE* file = std::fopen(path, "wb")) {
      std::fwrite(rgb.data(), 1, rgb.size(), file);
      std::fclose(file);
    }
    // The script prints one "name size best median" line per method and size, which the fscanf
    // below parses.
    const std::string command =
        "/usr/bin/python3 -c '\n"
        "import sys, time, statistics\n"
        "from PIL import Image\n"
        "im = Image.frombytes(\"RGB\", (2048, 2048), open(sys.argv[1], \"rb\").read())\n"
        "for name, method in ((\"bilinear\", Image.Resampling.BILINEAR), (\"bicubic\", Image.Resampling.BICUBIC)):\n"
        "    for size in (1024, 4096):\n"
        "        times = []\n"
        "        for _ in range(" +
        std::to_string(RUNS) +
        "):\n"
        "            start = time.perf_counter()\n"
        "            im.resize((size, size), method)\n"
        "            times.append(time.perf_counter() - start)\n"
        "        print(name, size, min(times), statistics.median(times))\n"
        "' " +
        path + " 2>/dev/null";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char name[16];
      long size = 0;
      Seconds s;
      // %15s leaves room for the terminator in name[16]. Keys take the form "bilinear 1024", the
      // same form the benchmark builds to look them up.
      while (std::fscanf(pipe, "%15s %ld %lf %lf", name, &size, &s.best, &s.median) == 4) {
        found[std::string(name) + " " + std::to_string(size)] = s;
      }
      ::pclose(pipe);
    }
    // The temporary file is removed whether or not Python ran.
    std::remove(path);
    return found;
  }();
  return times;
}

void BM_Resample2VsPillow(benchmark::State& state, TxImage::InterpolationMethod method, const char* name) {
  const long side = state.range(0);
  const auto pillow = pillow_times().find(std::string(name) + " " + std::to_string(side));
  // The picture is copied once, outside the timed loop.
  TxImage picture(source_picture());
  TxImage result;
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!picture.Resample2(side, side, method, TxImage::OVERFLOW_CLAMP, &result)) {
      state.SkipWithError(picture.GetLastError());
      return;
    }
    times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    benchmark::DoNotOptimize(result.GetBits());
  }
  const Seconds ours = summary(times);
  // A missing entry or a zero best time means Pillow did not run, so no ratio is computed.
  if (pillow == pillow_times().end() || pillow->second.best <= 0) {
    state.SetLabel("Pillow (python3-pil) not available: no ratio");
    return;
  }
  // Our median is divided by Pillow's best time. For example, 30 ms against 12 ms gives 2.50,
  // which exceeds 2.0 and reads "NOT met".
  const double ratio = ours.median / pillow->second.best;
  char label[200];
  std::snprintf(label, sizeof(label),
                "median %.1f ms (best %.1f); Pillow best %.1f ms (median %.1f); ratio %.2f (target <= %.1f): %s",
                ours.median * 1e3, ours.best * 1e3, pillow->second.best * 1e3, pillow->second.median * 1e3, ratio,
                RATIO_TARGET, ratio <= RATIO_TARGET ? "met" : "NOT met");
  state.SetLabel(label);
}

// Iterations(RUNS) gives both sides the same seven runs for each size.
BENCHMARK_CAPTURE(BM_Resample2VsPillow, bilinear, TxImage::INTERP_BILINEAR, "bilinear")
    ->Arg(1024)->Arg(4096)->Iterations(RUNS)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Resample2VsPillow, bicubic, TxImage::INTERP_BICUBIC, "bicubic")
    ->Arg(1024)->Arg(4096)->Iterations(RUNS)->Unit(benchmark::kMillisecond);

}  // namespace
