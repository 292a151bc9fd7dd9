// Every input that once broke an encoder fuzz target (fuzz/crashers/
// encode_<family>-<what>) runs again through the target's own body: the C
// interface must refuse it with a message or make a symbol whose codewords
// pass their check, and the sanitizer build checks that nothing is read or
// written outside a buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/encode_families.h"

namespace {

std::vector<std::filesystem::path> encoder_crashers() {
  std::vector<std::filesystem::path> paths;
  const std::filesystem::path folder = std::filesystem::path(TRESSLIN_SOURCE_DIR) / "fuzz" / "crashers";
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("encode_")) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(EncoderFuzzCrashers, EveryKeptInputKeepsThePromises) {
  for (const std::filesystem::path& path : encoder_crashers()) {
    SCOPED_TRACE(path.string());
    // encode_<family>-<what>: the family is the target's name after "encode_".
    const std::string file = path.filename().string();
    const std::string family_name = file.substr(7, file.find('-') - 7);
    const encode_fuzz::Family* family = encode_fuzz::find_family(family_name);
    ASSERT_NE(family, nullptr) << "no target encode_" << family_name;
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(encode_fuzz::run_family_input(*family, bytes), "");
  }
}

}  // namespace
