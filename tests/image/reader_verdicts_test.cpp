// Damaged and unusual GIF and BMP files (tests/data/crafted/*/unusual, one
// for each kind) decoded or refused as the common readers take them: each
// row says what this library does and what Pillow and ImageMagick do, and
// the test checks all three, with the pixels wherever two of them decode
// alike. EXPECT.md adds GraphicsMagick's, giflib's and Netpbm's verdicts.
#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tests/image/codec_test_util.h"

namespace {

using codec_test::ScratchDir;
using image_test::read_file;
using image_test::testdata;

enum class Verdict { Refuses, Decodes, DecodesOtherwise };

struct Case {
  const char* file;
  Verdict ours;
  Verdict pillow;
  Verdict magick;
};

// The file's first frame as RGBA, empty when the reader refuses it.
// ImageMagick refuses when it exits with an error, whatever it wrote.
std::vector<BYTE> pillow_rgba(const ScratchDir& dir, const std::string& path) {
  const std::string out = dir.file("pillow.rgba");
  const std::string program =
      "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
      "open(sys.argv[2], 'wb').write(im.convert('RGBA').tobytes())\n";
  std::filesystem::remove(out);
  if (!image_test::run(std::string(image_test::PYTHON) + " -c \"" + program + "\" '" + path + "' '" + out +
                       "' 2>/dev/null")) {
    return {};
  }
  return read_file(out);
}

std::vector<BYTE> magick_rgba(const ScratchDir& dir, const std::string& path) {
  const std::string out = dir.file("magick.rgba");
  std::filesystem::remove(out);
  if (!image_test::run("/usr/bin/convert '" + path + "[0]' -depth 8 'RGBA:" + out + "' 2>/dev/null")) return {};
  return read_file(out);
}

void expect_reader(const char* reader, Verdict verdict, const std::vector<BYTE>& theirs,
                   const std::vector<BYTE>& ours) {
  SCOPED_TRACE(reader);
  EXPECT_EQ(verdict == Verdict::Refuses, theirs.empty());
  if (verdict == Verdict::Decodes && !ours.empty()) {
    EXPECT_EQ(theirs, ours);
  } else if (verdict == Verdict::DecodesOtherwise) {
    EXPECT_NE(theirs, ours);
  }
}

void check_files(const std::string& folder, std::span<const Case> cases, DWORD format) {
  const bool pillow = image_test::have_pillow();
  const bool magick = codec_test::have_tool("/usr/bin/convert");
  ScratchDir dir;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(testdata(folder))) files += entry.is_regular_file();
  EXPECT_EQ(files, cases.size()) << "a file of " << folder << " without its row";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = testdata(folder + "/" + c.file);
    TxImage image(2, 2, 8);
    image.SetPixelIndex(1, 1, 7);
    const bool decoded = image.Load(path.c_str(), format);
    ASSERT_EQ(decoded, c.ours == Verdict::Decodes) << image.GetLastError();
    std::vector<BYTE> ours;
    if (decoded) {
      ours = codec_test::expected_rgba(image);
    } else {
      EXPECT_STRNE(image.GetLastError(), "");
      EXPECT_EQ(image.GetWidth(), 2u);
      EXPECT_EQ(image.GetPixelIndex(1, 1), 7);
    }
    if (pillow) expect_reader("Pillow", c.pillow, pillow_rgba(dir, path), ours);
    if (magick) expect_reader("ImageMagick", c.magick, magick_rgba(dir, path), ours);
  }
}

constexpr Verdict R = Verdict::Refuses;
constexpr Verdict D = Verdict::Decodes;
constexpr Verdict O = Verdict::DecodesOtherwise;

TEST(ReaderVerdicts, UnusualGifFiles) {
  if (!std::filesystem::exists(testdata("crafted/gif/unusual"))) GTEST_SKIP() << "no test data";
  const Case cases[] = {
      {"no_leading_clear.gif", D, D, D},
      // Every reader gives a picture for sizes 0 and 1: index 0 whatever the
      // data for 0, and pictures that differ between readers for 1.
      // GraphicsMagick and giflib refuse 9 and above.
      {"code_size_0.gif", R, D, D},
      {"code_size_1.gif", R, D, D},
      {"code_size_9.gif", R, D, D},
      {"code_size_12.gif", R, R, R},
      // Early in the data, ImageMagick, GraphicsMagick and giflib make
      // pictures of it that differ among them; Pillow and Netpbm refuse.
      {"code_beyond_next_early.gif", R, R, D},
      {"code_beyond_next_later.gif", R, R, R},
      {"first_after_clear_not_literal.gif", R, R, R},
      {"only_clears.gif", R, R, R},
      {"cycle.gif", R, R, R},
      {"too_little_data.gif", R, R, R},
      {"too_much_data.gif", D, D, D},
      {"no_end_code.gif", D, D, D},
      {"gce_size5.gif", D, D, D},
      {"gce_size3.gif", D, D, D},
      {"app_size10.gif", D, D, D},
      {"stray_byte.gif", D, D, D},
      {"no_color_table.gif", R, D, R},
      // Pillow shows indices past the table in grey, giflib in black.
      {"index_beyond_table.gif", D, O, R},
  };
  check_files("crafted/gif/unusual", cases, FORMAT_GIF);
}

TEST(ReaderVerdicts, UnusualBmpFiles) {
  if (!std::filesystem::exists(testdata("crafted/bmp/unusual"))) GTEST_SKIP() << "no test data";
  const Case cases[] = {
      {"rle8_on_4bit.bmp", R, D, R},
      {"rle4_on_8bit.bmp", R, D, R},
      {"rle8_on_16bit.bmp", R, R, R},
      {"jpeg_on_16bit.bmp", R, R, R},
      {"bitfields_on_24bit.bmp", D, D, D},
      {"bitfields_on_24bit_swapped.bmp", R, R, D},
      {"rle8_cut.bmp", R, R, R},
      // ImageMagick reports the missing end code, with these pixels.
      {"rle8_no_end.bmp", D, D, R},
  };
  check_files("crafted/bmp/unusual", cases, FORMAT_BMP);
}

}  // namespace
