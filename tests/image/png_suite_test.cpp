// Every PngSuite file decodes to its reference, through the codec and
// through loading by detection, and every corrupt one is refused. The decoder composes transparency onto the background (the file's
// bKGD colour, else grey 192) unless the file has 32 bits per pixel or a
// palette; those keep their alpha and compare with the reference directly.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/image/codec_test_util.h"

namespace {

using codec_test::be32;
using codec_test::expected_rgba;
using codec_test::find_chunk;
using codec_test::OpenPngCodec;
using codec_test::png_chunks;
using codec_test::read_file;

// Ends in a slash so that file names can be appended directly.
const std::string SUITE = std::string(TRESSLIN_TESTDATA_DIR) + "/pngsuite/";

// Collects the suite's .png names, with corrupt choosing the ones starting with 'x' or all the
// others, and sorts them because readdir gives no fixed order. Reference files such as
// name.png.rgba end in .rgba and are left out. A folder that cannot be opened gives an empty list,
// which the tests' count checks then reject.
std::vector<std::string> suite_files(bool corrupt) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(SUITE.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 && (name[0] == 'x') == corrupt) {
        names.push_back(name);
      }
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct FileFormat {
  int bit_depth = 0;
  int color_type = 0;
  int pixel_bits() const {
    // Channels per PNG colour type: grey 1, RGB 3, palette index 1, grey with alpha 2, RGBA 4.
    // Types 1 and 5 are not defined and count 0. Both 8-bit RGBA and 16-bit grey with alpha give
    // 32 bits.
    static constexpr int channels[] = {1, 0, 3, 1, 2, 0, 4};
    return bit_depth * channels[color_type];
  }
};

// The background a composing decoder uses, as 8-bit red, green, blue.
std::vector<int> background_of(const std::vector<codec_test::PngChunk>& chunks, const FileFormat& f) {
  const auto* bkgd = find_chunk(chunks, "bKGD");
  if (!bkgd) return {192, 192, 192};
  const auto& d = bkgd->data;
  if (f.color_type == 3) {
    const auto& plte = find_chunk(chunks, "PLTE")->data;
    return {plte[3 * d[0]], plte[3 * d[0] + 1], plte[3 * d[0] + 2]};
  }
  // bKGD stores each sample as two big-endian bytes. At 16 bits the high byte is kept, and lower
  // depths are scaled to 0..255, so a 4-bit 10 becomes 10 × 255 / 15 = 170.
  auto sample = [&](int i) {
    const int v = (d[2 * i] << 8) | d[2 * i + 1];
    if (f.bit_depth == 16) return v >> 8;
    return v * 255 / ((1 << f.bit_depth) - 1);
  };
  if (f.color_type == 0 || f.color_type == 4) return {sample(0), sample(0), sample(0)};
  return {sample(0), sample(1), sample(2)};
}

// Blends each pixel over the background with rounding and makes it opaque: red 255 at alpha 128
// over 192 gives (32640 + 24384 + 127) / 255 = 224.
std::vector<BYTE> composed(const std::vector<BYTE>& rgba, const std::vector<int>& background) {
  std::vector<BYTE> out(rgba.size());
  for (size_t i = 0; i < rgba.size(); i += 4) {
    const int a = rgba[i + 3];
    for (int c = 0; c < 3; ++c) {
      out[i + c] = static_cast<BYTE>((rgba[i + c] * a + background[c] * (255 - a) + 127) / 255);
    }
    out[i + 3] = 255;
  }
  return out;
}

// "" when equal within tolerance, else where they first differ.
std::string difference(const std::vector<BYTE>& ours, const std::vector<BYTE>& ref, int tolerance) {
  if (ours.size() != ref.size()) return "size " + std::to_string(ours.size()) + " vs " + std::to_string(ref.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    // i counts bytes, four per RGBA pixel, so byte 9 is reported as pixel 2, channel 1.
    if (std::abs(ours[i] - ref[i]) > tolerance) {
      std::ostringstream text;
      text << "pixel " << i / 4 << " channel " << i % 4 << ": " << int(ours[i]) << " vs " << int(ref[i]);
      return text.str();
    }
  }
  return "";
}

TEST(PngSuite, EveryGoodFileDecodesToItsReference) {
  const auto names = suite_files(false);
  // Requiring more than 150 files stops an absent or partial suite from passing with nothing
  // checked.
  ASSERT_GT(names.size(), 150u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto bytes = read_file(SUITE + name);
    const auto reference = read_file(SUITE + name + ".rgba");
    ASSERT_FALSE(reference.empty());
    const auto chunks = png_chunks(bytes);
    // IHDR holds the width and height as big-endian words at 0 and 4, followed by bit depth,
    // colour type, compression, filter and interlace. A nonzero byte 12 must show as codec option
    // 1.
    const auto& ihdr = find_chunk(chunks, "IHDR")->data;
    const FileFormat format{ihdr[8], ihdr[9]};

    OpenPngCodec codec;
    TxMemFile stream(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    ASSERT_TRUE(codec.Decode(&stream)) << codec.GetLastError();
    EXPECT_EQ(codec.GetWidth(), be32(&ihdr[0]));
    EXPECT_EQ(codec.GetHeight(), be32(&ihdr[4]));
    EXPECT_EQ(codec.GetCodecOption(FORMAT_PNG), ihdr[12] ? 1u : 0u);

    // Palette files and 32-bit pixels compare raw, and the others compare after being blended onto
    // their background. 16-bit files may differ by one level per channel.
    const bool keeps_alpha = format.pixel_bits() == 32 || format.color_type == 3;
    const auto expected = keeps_alpha ? reference : composed(reference, background_of(chunks, format));
    const int tolerance = format.bit_depth == 16 ? 1 : 0;
    EXPECT_EQ(difference(expected_rgba(codec), expected, tolerance), "");

    // Loading by detection finds the PNG codec and gives the same picture.
    TxImage loaded;
    ASSERT_TRUE(loaded.Load((SUITE + name).c_str(), FORMAT_UNKNOWN)) << loaded.GetLastError();
    EXPECT_EQ(loaded.GetType(), static_cast<DWORD>(FORMAT_PNG));
    EXPECT_EQ(difference(expected_rgba(loaded), expected, tolerance), "");
  }
}

TEST(PngSuite, EveryCorruptFileIsRefusedWithAMessage) {
  const auto names = suite_files(true);
  ASSERT_EQ(names.size(), 14u);
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const auto bytes = read_file(SUITE + name);
    OpenPngCodec codec;
    TxMemFile stream(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    EXPECT_FALSE(codec.Decode(&stream));
    EXPECT_STRNE(codec.GetLastError(), "");
    TxImage loaded;
    EXPECT_FALSE(loaded.Load((SUITE + name).c_str(), FORMAT_UNKNOWN));
    EXPECT_STRNE(loaded.GetLastError(), "");
  }
}

}  // namespace
