// Every input that once crashed a fuzz target (fuzz/crashers/) is decoded
// again, by the GIF decoder frame by frame and by format detection: each is
// refused with a message or decoded, and the sanitizer build checks that
// nothing is read or written outside a buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image/gif_encoder.h"
#include "tests/image/bmp_test_util.h"

namespace {

std::vector<std::string> crasher_files() {
  std::vector<std::string> paths;
  const std::filesystem::path folder = std::filesystem::path(TRESSLIN_SOURCE_DIR) / "fuzz" / "crashers";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".md" && !entry.path().filename().string().starts_with("encode_"))
      paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(FuzzCrashers, EveryKeptInputIsSurvived) {
  for (const std::string& path : crasher_files()) {
    SCOPED_TRACE(path);
    std::vector<BYTE> bytes = image_test::read_file(path);
    long frames = 1;
    for (long frame = 0; frame < frames && frame < 8; ++frame) {
      TxMemFile stream(bytes.data(), static_cast<DWORD>(bytes.size()));
      TxImageGIF gif;
      gif.SetFrame(frame);
      if (!gif.Decode(&stream)) {
        EXPECT_STRNE(gif.GetLastError(), "");
      }
      frames = gif.GetNumFrames();
    }
    TxImage detected;
    if (!detected.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), FORMAT_UNKNOWN)) {
      EXPECT_STRNE(detected.GetLastError(), "");
    }
  }
}

}  // namespace
