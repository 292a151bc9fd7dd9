// The GIF decoder: the public GIF suite and the crafted files against their
// reference decodings (every frame), GIFs written by this library, by
// ImageMagick and by gifsicle read back exactly, and damaged streams built
// byte by byte refused or decoded as the common readers take them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "image/gif_encoder.h"
#include "tests/image/codec_test_util.h"

namespace {

using codec_test::encode_gif;
using codec_test::expected_rgba;
using codec_test::fill_pattern;
using codec_test::ScratchDir;
using image_test::read_file;
using image_test::testdata;
using image_test::write_file;

// ---- reference comparison -----------------------------------------------------

// "" when equal, else the first difference. Alpha must match everywhere;
// the colour only where the reference pixel is visible, since the tools
// disagree on what an invisible pixel holds.
std::string difference(const std::vector<BYTE>& ours, const std::vector<BYTE>& reference) {
  if (ours.size() != reference.size()) {
    return "size " + std::to_string(ours.size()) + " vs " + std::to_string(reference.size());
  }
  for (size_t i = 0; i < ours.size(); i += 4) {
    const bool visible = reference[i + 3] != 0;
    if (ours[i + 3] != reference[i + 3] ||
        (visible && (ours[i] != reference[i] || ours[i + 1] != reference[i + 1] || ours[i + 2] != reference[i + 2]))) {
      return "pixel " + std::to_string(i / 4) + ": " + std::to_string(ours[i]) + "," + std::to_string(ours[i + 1]) +
             "," + std::to_string(ours[i + 2]) + "," + std::to_string(ours[i + 3]) + " vs " +
             std::to_string(reference[i]) + "," + std::to_string(reference[i + 1]) + "," +
             std::to_string(reference[i + 2]) + "," + std::to_string(reference[i + 3]);
    }
  }
  return "";
}

std::string reference_path(const std::string& gif, int frame) {
  return gif + (frame == 0 ? std::string(".rgba") : ".f" + std::to_string(frame) + ".rgba");
}

std::vector<std::string> gif_files(const std::string& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(testdata(folder))) {
    if (entry.path().extension() == ".gif") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(GifSuite, EveryFrameLoadsToItsReference) {
  if (!std::filesystem::exists(testdata("gifsuite"))) GTEST_SKIP() << "no test data";
  int checked = 0;
  for (const std::string folder : {"gifsuite", "crafted/gif"}) {
    for (const std::string& path : gif_files(folder)) {
      if (!std::filesystem::exists(reference_path(path, 0))) continue;
      int frames = 0;
      while (std::filesystem::exists(reference_path(path, frames))) ++frames;
      for (int frame = 0; frame < frames; ++frame) {
        SCOPED_TRACE(path + " frame " + std::to_string(frame));
        TxImage image;
        image.SetFrame(frame);
        ASSERT_TRUE(image.Load(path.c_str(), FORMAT_UNKNOWN)) << image.GetLastError();
        EXPECT_EQ(image.GetNumFrames(), frames);
        EXPECT_EQ(difference(expected_rgba(image), read_file(reference_path(path, frame))), "");
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 60);
}

// Its first frame lies wholly outside the screen and its last partly: both
// are passed over, the screen keeps its size.
TEST(GifSuite, FramesOutsideTheScreenAreNotDecodedOrCounted) {
  const std::string path = testdata("gifsuite/animated_transparent_loop_frames_out_of_bounds.gif");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test data";
  TxImage image;
  image.SetFrame(1);
  ASSERT_TRUE(image.Load(path.c_str(), FORMAT_GIF)) << image.GetLastError();
  EXPECT_EQ(image.GetWidth(), 100u);
  EXPECT_EQ(image.GetHeight(), 100u);
  TxImage beyond;
  beyond.SetFrame(2);
  EXPECT_FALSE(beyond.Load(path.c_str(), FORMAT_GIF));
  EXPECT_EQ(beyond.GetNumFrames(), 2);
  EXPECT_STRNE(beyond.GetLastError(), "");
}

TEST(GifDecode, ExtensionsGiveLoopsDelaysDisposalAndComment) {
  const std::string path = testdata("crafted/gif/anim_loop5_disposal0123.gif");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test data";
  const auto bytes = read_file(path);
  const DWORD delays[] = {10, 20, 30, 40};
  for (int frame = 0; frame < 4; ++frame) {
    TxImageGIF gif;
    gif.SetFrame(frame);
    TxMemFile stream(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    ASSERT_TRUE(gif.Decode(&stream));
    EXPECT_EQ(gif.GetNumFrames(), 4);
    EXPECT_EQ(gif.GetLoops(), 5);
    EXPECT_EQ(gif.GetFrameDelay(), delays[frame]);
    EXPECT_EQ(gif.GetDisposalMethod(), frame);
    char comment[256];
    gif.GetComment(comment);
    EXPECT_STREQ(comment, "crafted animation: disposal 0,1,2,3");
  }
}

// ---- our own files -------------------------------------------------------------

std::vector<BYTE> decoded_rgba(const std::vector<BYTE>& bytes, long frame = 0) {
  TxImage image;
  image.SetFrame(frame);
  if (!image.Decode(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), FORMAT_GIF)) {
    ADD_FAILURE() << image.GetLastError();
    return {};
  }
  return expected_rgba(image);
}

TEST(GifDecode, OurFilesLoadBackExactly) {
  for (DWORD bpp : {1u, 4u, 8u}) {
    for (DWORD option : {TxImageGIF::COMPRESS_LZW, TxImageGIF::COMPRESS_NONE, TxImageGIF::COMPRESS_RLE}) {
      for (int run_length : {1, 9, 5000}) {
        SCOPED_TRACE(std::to_string(bpp) + " bits, option " + std::to_string(option) + ", runs " +
                     std::to_string(run_length));
        TxImage image(173, 91, bpp);
        fill_pattern(image, bpp + option, run_length);
        image.SetCodecOption(option, FORMAT_GIF);
        TxImage loaded;
        const auto bytes = encode_gif(image);
        ASSERT_TRUE(loaded.Decode(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0));
        EXPECT_EQ(loaded.GetBpp(), bpp);
        EXPECT_EQ(expected_rgba(loaded), expected_rgba(image));
      }
    }
  }
}

// More than 256 colours: the tiles come back as one 24-bit picture, with
// the transparent colour when the source had one; also when the picture is
// one tile wide or high. A picture of one tile is one image of 8 bits.
TEST(GifDecode, MosaicIsReassembledIntoTrueColour) {
  const struct {
    DWORD width, height, bpp;
  } sizes[] = {{61, 47, 24}, {16, 40, 24}, {40, 15, 24}, {17, 9, 8}};
  for (const auto& size : sizes) {
    for (bool transparent : {false, true}) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
      TxImage image(size.width, size.height, 24);
      fill_pattern(image, 26);
      if (transparent) {
        image.SetTransIndex(0);
        image.SetTransColor(image.GetPixelColor(5, 5));
      }
      TxImage loaded;
      const auto bytes = encode_gif(image);
      ASSERT_TRUE(loaded.Decode(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), FORMAT_GIF));
      EXPECT_EQ(loaded.GetBpp(), size.bpp);
      EXPECT_EQ(image_test::top_down_rgb(loaded), image_test::top_down_rgb(image));
      if (transparent && size.bpp == 24) {
        EXPECT_EQ(loaded.GetTransIndex(), 0);
        const RGBQUAD expected = image.GetTransColor();
        const RGBQUAD got = loaded.GetTransColor();
        EXPECT_EQ(std::vector<BYTE>({got.rgbRed, got.rgbGreen, got.rgbBlue}),
                  std::vector<BYTE>({expected.rgbRed, expected.rgbGreen, expected.rgbBlue}));
      }
    }
  }
}

TEST(GifDecode, AnimationLoadsBackFrameByFrame) {
  TxImage frames[3];
  TxImage* pointers[3];
  for (int i = 0; i < 3; ++i) {
    frames[i].Create(37, 23, 8);
    fill_pattern(frames[i], 30 + i, 5);
    frames[i].SetFrameDelay(10 * (i + 1));
    pointers[i] = &frames[i];
  }
  for (bool local_tables : {false, true}) {
    for (int i = 1; i < 3; ++i) {
      for (int e = 0; e < 256; ++e) frames[i].SetPaletteColor(BYTE(e), BYTE(e), BYTE(e * (i + 2)), BYTE(40 * i));
    }
    TxImageGIF gif;
    gif.SetLoops(3);
    TxMemFile stream;
    stream.Open();
    ASSERT_TRUE(gif.Encode(&stream, pointers, 3, local_tables));
    const auto bytes = codec_test::stream_bytes(stream);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i) + (local_tables ? ", local tables" : ""));
      TxImageGIF decoded;
      decoded.SetFrame(i);
      TxMemFile input(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
      ASSERT_TRUE(decoded.Decode(&input));
      EXPECT_EQ(decoded.GetNumFrames(), 3);
      EXPECT_EQ(decoded.GetLoops(), 2);  // written as repeats after the first showing
      EXPECT_EQ(decoded.GetFrameDelay(), 10u * (i + 1));
      // Without local tables every frame shows with the first frame's colours.
      TxImage expected(frames[i]);
      if (!local_tables) expected.SetPalette(frames[0].GetPalette(), 256);
      EXPECT_EQ(expected_rgba(decoded), expected_rgba(expected));
    }
  }
}

// ---- files written by ImageMagick and gifsicle ----------------------------------

TEST(GifDecode, ImageMagickAndGifsicleFilesLoadExactly) {
  const bool magick = codec_test::have_tool("/usr/bin/convert");
  const bool gifsicle = codec_test::have_tool("gifsicle");
  REQUIRE_TOOL(magick && gifsicle, "ImageMagick or gifsicle");
  ScratchDir dir;
  TxImage source(83, 41, 8);
  fill_pattern(source, 77, 3);
  const std::string bmp = dir.file("source.bmp");
  ASSERT_TRUE(source.Save(bmp.c_str(), FORMAT_BMP));
  const std::string magick_plain = dir.file("magick.gif");
  const std::string magick_interlaced = dir.file("magick-interlaced.gif");
  const std::string gifsicle_interlaced = dir.file("gifsicle-interlaced.gif");
  ASSERT_TRUE(codec_test::run("/usr/bin/convert '" + bmp + "' '" + magick_plain + "'"));
  ASSERT_TRUE(codec_test::run("/usr/bin/convert '" + bmp + "' -interlace GIF '" + magick_interlaced + "'"));
  ASSERT_TRUE(codec_test::run("gifsicle --no-warnings --interlace '" + magick_plain + "' -o '" +
                              gifsicle_interlaced + "'"));
  const auto expected = expected_rgba(source);
  for (const std::string& path : {magick_plain, magick_interlaced, gifsicle_interlaced}) {
    SCOPED_TRACE(path);
    TxImage loaded;
    ASSERT_TRUE(loaded.Load(path.c_str(), FORMAT_UNKNOWN)) << loaded.GetLastError();
    EXPECT_EQ(expected_rgba(loaded), expected);
  }

  // An animation of frames with their own colours and sizes, optimised by
  // gifsicle into partial frames: each frame as ImageMagick composes it.
  std::vector<std::string> frame_files;
  for (int i = 0; i < 3; ++i) {
    TxImage frame(40, 30, 24);
    fill_pattern(frame, 90 + i, 400);
    frame_files.push_back(dir.file("frame" + std::to_string(i) + ".bmp"));
    ASSERT_TRUE(frame.Save(frame_files.back().c_str(), FORMAT_BMP));
  }
  const std::string animation = dir.file("animation.gif");
  const std::string optimised = dir.file("optimised.gif");
  ASSERT_TRUE(codec_test::run("/usr/bin/convert -delay 20 '" + frame_files[0] + "' '" + frame_files[1] + "' '" +
                              frame_files[2] + "' '" + animation + "'"));
  ASSERT_TRUE(codec_test::run("gifsicle --no-warnings -O2 --interlace '" + animation + "' -o '" + optimised + "'"));
  for (const std::string& path : {animation, optimised}) {
    const auto frames = codec_test::magick_frames(path);
    ASSERT_EQ(frames.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(path + " frame " + std::to_string(i));
      TxImage loaded;
      loaded.SetFrame(i);
      ASSERT_TRUE(loaded.Load(path.c_str(), FORMAT_UNKNOWN)) << loaded.GetLastError();
      EXPECT_EQ(difference(expected_rgba(loaded), frames[static_cast<size_t>(i)]), "");
    }
  }
}

// ---- streams built byte by byte ------------------------------------------------

// Packs LZW codes as a reader takes them: the width grows with the entries
// each code after the first past a clear defines.
std::vector<BYTE> pack_codes(int min_code_size, const std::vector<int>& codes) {
  if (codes.empty()) return {};
  const int clear = 1 << min_code_size;
  int width = min_code_size + 1;
  int next = clear + 2;
  bool first = true;  // the first code, at the start or after a clear, defines no entry
  std::vector<BYTE> bytes;
  unsigned long bits = 0;
  int count = 0;
  for (int code : codes) {
    bits |= static_cast<unsigned long>(code) << count;
    count += width;
    for (; count >= 8; count -= 8, bits >>= 8) bytes.push_back(static_cast<BYTE>(bits));
    if (code == clear) {
      width = min_code_size + 1;
      next = clear + 2;
      first = true;
      continue;
    }
    if (!first && next < 4096) ++next;
    first = false;
    if (next == (1 << width) && width < 12) ++width;
  }
  if (count > 0) bytes.push_back(static_cast<BYTE>(bits));
  return bytes;
}

// A GIF assembled from its blocks.
class GifBytes {
 public:
  // A screen with a global table of the given entries (none when empty).
  GifBytes(int width, int height, const std::vector<BYTE>& global_rgb) : bytes_{'G', 'I', 'F', '8', '9', 'a'} {
    word(width);
    word(height);
    bytes_.push_back(global_rgb.empty() ? 0 : static_cast<BYTE>(0x80 | table_bits(global_rgb.size() / 3)));
    bytes_.push_back(0);
    bytes_.push_back(0);
    bytes_.insert(bytes_.end(), global_rgb.begin(), global_rgb.end());
  }
  GifBytes& control(BYTE flags, int delay, BYTE trans) {
    bytes_.insert(bytes_.end(), {0x21, 0xF9, 4, flags, BYTE(delay), BYTE(delay >> 8), trans, 0});
    return *this;
  }
  // An image whose data are the codes, packed into one or more sub-blocks.
  GifBytes& image(int left, int top, int width, int height, int min_code_size, const std::vector<int>& codes,
                  const std::vector<BYTE>& local_rgb = {}, BYTE flags = 0) {
    bytes_.push_back(0x2C);
    word(left);
    word(top);
    word(width);
    word(height);
    bytes_.push_back(local_rgb.empty() ? flags : static_cast<BYTE>(flags | 0x80 | table_bits(local_rgb.size() / 3)));
    bytes_.insert(bytes_.end(), local_rgb.begin(), local_rgb.end());
    bytes_.push_back(static_cast<BYTE>(min_code_size));
    const auto data = pack_codes(min_code_size, codes);
    for (size_t at = 0; at < data.size(); at += 255) {
      const size_t n = std::min<size_t>(255, data.size() - at);
      bytes_.push_back(static_cast<BYTE>(n));
      bytes_.insert(bytes_.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    bytes_.push_back(0);
    return *this;
  }
  GifBytes& raw(const std::vector<BYTE>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }
  std::vector<BYTE> done() {
    bytes_.push_back(0x3B);
    return bytes_;
  }

 private:
  static BYTE table_bits(size_t entries) {
    BYTE bits = 0;
    while ((2u << bits) < entries) ++bits;
    return bits;
  }
  void word(int v) {
    bytes_.push_back(static_cast<BYTE>(v));
    bytes_.push_back(static_cast<BYTE>(v >> 8));
  }
  std::vector<BYTE> bytes_;
};

// Four colours: black, red, green, blue.
const std::vector<BYTE> FOUR = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};

// Every pixel as its own code after a clear, then the end code.
std::vector<int> plain_codes(int min_code_size, const std::vector<int>& indices) {
  std::vector<int> codes = {1 << min_code_size};
  codes.insert(codes.end(), indices.begin(), indices.end());
  codes.push_back((1 << min_code_size) + 1);
  return codes;
}

// Indices of a decoded image, top row first.
std::vector<int> indices_of(const TxImage& image) {
  std::vector<int> out;
  for (long y = static_cast<long>(image.GetHeight()) - 1; y >= 0; --y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) out.push_back(image.GetPixelIndex(x, y));
  }
  return out;
}

bool decode(TxImageGIF& gif, const std::vector<BYTE>& bytes) {
  TxMemFile stream(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  return gif.Decode(&stream);
}

// Data the common readers all decode, to their pixels.
TEST(GifDecode, UnusualDataIsDecodedAsTheReadersDecodeIt) {
  const struct {
    const char* name;
    int code_size;
    std::vector<int> codes;
    std::vector<int> indices;  // of the 3 x 2 image, top row first
  } cases[] = {
      // Code 1 defines nothing, 2 defines 6 = (1, 2), 6 defines 7 = (2, 1).
      {"no clear code at the start", 2, {1, 2, 6, 7, 5}, {1, 2, 1, 2, 2, 1}},
      {"codes naming the next entry", 2, {4, 1, 6, 7, 5}, {1, 1, 1, 1, 1, 1}},
      {"data after the last pixel", 2, plain_codes(2, {1, 2, 3, 1, 2, 3, 3, 3, 3}), {1, 2, 3, 1, 2, 3}},
      {"a bad code after the last pixel", 2, {4, 1, 2, 3, 1, 2, 3, 15, 5}, {1, 2, 3, 1, 2, 3}},
      {"no end code", 2, {4, 1, 1, 1, 2, 2, 2}, {1, 1, 1, 2, 2, 2}},
      {"clear codes in a row and between strings", 2, {4, 4, 3, 3, 3, 4, 3, 3, 3, 5}, {3, 3, 3, 3, 3, 3}},
      {"code size 8", 8, plain_codes(8, {1, 2, 3, 1, 2, 3}), {1, 2, 3, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TxImageGIF gif;
    ASSERT_TRUE(decode(gif, GifBytes(3, 2, FOUR).image(0, 0, 3, 2, c.code_size, c.codes).done()))
        << gif.GetLastError();
    EXPECT_EQ(indices_of(gif), c.indices);
  }
}

// Data every common reader refuses is refused, with the rule it breaks,
// and the caller's picture stays as it was.
TEST(GifDecode, DamagedDataIsRefusedWithTheRuleItBreaks) {
  const std::string size = "GIF: LZW minimum code size outside 2 to 8";
  const std::string beyond = "GIF: LZW code beyond the next table entry";
  const std::string first = "GIF: first LZW code after a clear code is not a colour index";
  const std::string short_data = "GIF: image data ends before the last pixel";
  const struct {
    const char* name;
    int code_size;
    std::vector<int> codes;
    const std::string& error;
  } cases[] = {
      {"code size 0", 0, {}, size},
      {"code size 1", 1, {}, size},
      {"code size 9", 9, {}, size},
      {"code size 10", 10, {}, size},
      {"code size 12", 12, {}, size},
      {"code size 255", 255, {}, size},
      {"a code beyond the next entry", 2, {4, 1, 2, 3, 9, 5}, beyond},
      // Read leniently, code 7 would become the prefix of entry 7 itself.
      {"a cycle in the prefixes", 2, {4, 2, 7, 1, 7, 5}, beyond},
      {"a string code right after a clear code", 2, {4, 6, 1, 1, 5}, first},
      {"a string code after a second clear code", 2, {4, 1, 2, 4, 6, 5}, first},
      {"a string code at the start", 2, {6, 1, 5}, first},
      {"the end code first", 2, {5}, short_data},
      {"nothing but clear codes", 2, {4, 4, 4, 5}, short_data},
      {"too little data", 2, plain_codes(2, {3, 2}), short_data},
      {"no data", 2, {}, short_data},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = GifBytes(3, 2, FOUR).image(0, 0, 3, 2, c.code_size, c.codes).done();
    TxImage image(2, 2, 8);
    image.SetPixelIndex(1, 1, 7);
    EXPECT_FALSE(image.Decode(bytes.data(), static_cast<DWORD>(bytes.size()), FORMAT_GIF));
    EXPECT_EQ(image.GetLastError(), c.error);
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetPixelIndex(1, 1), 7);
  }
}

// A damaged image refuses every frame composed from it; the frames before
// it still decode, and the count takes them all.
TEST(GifDecode, ADamagedImageRefusesOnlyTheFramesFromItOn) {
  const auto bytes = GifBytes(2, 1, FOUR)
                         .image(0, 0, 2, 1, 2, plain_codes(2, {1, 2}))
                         .image(0, 0, 2, 1, 2, {4, 1, 7, 5})
                         .image(0, 0, 2, 1, 2, plain_codes(2, {3, 3}))
                         .done();
  for (long frame : {0, 1, 2}) {
    SCOPED_TRACE(frame);
    TxImageGIF gif;
    gif.SetFrame(frame);
    EXPECT_EQ(decode(gif, bytes), frame == 0) << gif.GetLastError();
    EXPECT_EQ(gif.GetNumFrames(), 3);
  }
}

// An application extension: its identifier block, then one data sub-block.
std::vector<BYTE> application(const std::string& identifier, const std::vector<BYTE>& data) {
  std::vector<BYTE> bytes = {0x21, 0xFF, static_cast<BYTE>(identifier.size())};
  for (char c : identifier) bytes.push_back(static_cast<BYTE>(c));
  bytes.push_back(static_cast<BYTE>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
  bytes.push_back(0);
  return bytes;
}

// An extension's first sub-block is read whatever its size, and its other
// sub-blocks passed over: the image after it decodes. Only a whole graphic
// control block sets the frame; only the loop sub-block of the loop
// application sets the loop count.
TEST(GifDecode, ExtensionsOfAnyBlockSizeArePassedOver) {
  const struct {
    const char* name;
    std::vector<BYTE> extension;
    long trans_index;
    long loops;
  } cases[] = {
      {"graphic control block of 5 bytes", {0x21, 0xF9, 5, 1, 0, 0, 2, 0, 0}, 2, 0},
      {"graphic control block of 3 bytes", {0x21, 0xF9, 3, 1, 0, 0, 0}, -1, 0},
      {"graphic control block of 0 bytes", {0x21, 0xF9, 0}, -1, 0},
      {"graphic control data, then another sub-block", {0x21, 0xF9, 4, 1, 0, 0, 2, 3, 'a', 'b', 'c', 0}, 2, 0},
      {"loop application", application("NETSCAPE2.0", {1, 5, 0}), -1, 5},
      {"application block of 10 bytes", application("NETSCAPE2.", {1, 5, 0}), -1, 0},
      {"application block of 0 bytes", {0x21, 0xFF, 0}, -1, 0},
      {"another application's data", application("XMP DataXMP", {1, 5, 0}), -1, 0},
      {"a loop application sub-block of id 2", application("NETSCAPE2.0", {2, 5, 0}), -1, 0},
      {"stray bytes between blocks", {'x', 0, 0x42}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = GifBytes(2, 2, FOUR).raw(c.extension).image(0, 0, 2, 2, 2, plain_codes(2, {1, 2, 3, 1})).done();
    TxImageGIF gif;
    ASSERT_TRUE(decode(gif, bytes)) << gif.GetLastError();
    EXPECT_EQ(indices_of(gif), std::vector<int>({1, 2, 3, 1}));
    EXPECT_EQ(gif.GetTransIndex(), c.trans_index);
    EXPECT_EQ(gif.GetLoops(), c.loops);
  }
}

TEST(GifDecode, InterlacedRowsGoWhereTheirPassPutsThem) {
  // Row r of the stream holds the index r.
  const struct {
    int height;
    std::vector<int> rows;  // stream row of each picture row, top first
  } cases[] = {{4, {0, 2, 1, 3}}, {8, {0, 4, 2, 5, 1, 6, 3, 7}}, {1, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<int> indices;
    for (int r = 0; r < c.height; ++r) indices.push_back(r);
    std::vector<BYTE> palette;
    for (int i = 0; i < 16; ++i) palette.insert(palette.end(), {BYTE(i), BYTE(i), BYTE(i)});
    TxImageGIF gif;
    ASSERT_TRUE(decode(gif, GifBytes(1, c.height, palette).image(0, 0, 1, c.height, 4, plain_codes(4, indices), {}, 0x40).done()));
    EXPECT_EQ(indices_of(gif), c.rows);
  }
}

TEST(GifDecode, FilesWithoutADecodableImageAreRefused) {
  const std::vector<BYTE> pixels = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"no image", GifBytes(4, 4, FOUR).done()},
      {"zero size", GifBytes(4, 4, FOUR).image(0, 0, 0, 0, 2, plain_codes(2, {})).done()},
      {"beyond the screen", GifBytes(4, 4, FOUR).image(3, 0, 2, 2, 2, plain_codes(2, {1, 1, 1, 1})).done()},
      {"huge screen", GifBytes(65535, 65535, FOUR).image(0, 0, 1, 1, 2, plain_codes(2, {1})).done()},
      {"no colour table", GifBytes(2, 1, {}).image(0, 0, 2, 1, 2, plain_codes(2, {1, 1})).done()},
      {"not a GIF", {'G', 'I', 'F', '7', 'a', 0, 0, 0, 0, 0, 0, 0, 0}},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The caller's picture stays as it was.
    TxImageGIF gif;
    gif.Create(2, 2, 8);
    gif.SetPixelIndex(1, 1, 7);
    EXPECT_FALSE(decode(gif, c.bytes));
    EXPECT_STRNE(gif.GetLastError(), "");
    EXPECT_EQ(gif.GetWidth(), 2u);
    EXPECT_EQ(gif.GetPixelIndex(1, 1), 7);
  }
}

// An image that cannot be created is passed over and not counted; one that
// can follows it.
TEST(GifDecode, ImagesThatCannotBeMadeAreSkipped) {
  const auto bytes = GifBytes(4, 4, FOUR)
                         .image(0, 0, 0, 3, 2, plain_codes(2, {}))
                         .image(0, 0, 2, 1, 2, plain_codes(2, {3, 1}))
                         .done();
  TxImageGIF gif;
  ASSERT_TRUE(decode(gif, bytes)) << gif.GetLastError();
  EXPECT_EQ(gif.GetNumFrames(), 1);
  EXPECT_EQ(gif.GetPixelIndex(0, 3), 3);
  EXPECT_EQ(gif.GetPixelIndex(1, 3), 1);
}

// A graphic control extension applies to the next image only: a frame
// without the transparency flag, or without an extension, draws every pixel.
TEST(GifDecode, TransparencyDoesNotLeakIntoLaterFrames) {
  for (bool second_has_extension : {true, false}) {
    GifBytes builder(2, 1, FOUR);
    builder.control(0x01, 0, 2).image(0, 0, 2, 1, 2, plain_codes(2, {1, 1}));
    if (second_has_extension) builder.control(0x00, 0, 2);
    const auto bytes = builder.image(0, 0, 2, 1, 2, plain_codes(2, {2, 3})).done();
    TxImageGIF gif;
    gif.SetFrame(1);
    ASSERT_TRUE(decode(gif, bytes));
    EXPECT_EQ(gif.GetPixelIndex(0, 0), 2);
    EXPECT_EQ(gif.GetPixelIndex(1, 0), 3);
  }
}

// Counting the frames reads every extension; the frame decoded still has
// its own settings, not the last frame's.
TEST(GifDecode, CountingFramesKeepsTheFrameSettings) {
  const auto bytes = GifBytes(2, 1, FOUR)
                         .control(0x01 | (1 << 2), 15, 3)
                         .image(0, 0, 2, 1, 2, plain_codes(2, {1, 2}))
                         .control(2 << 2, 99, 0)
                         .raw({0x21, 0xFE, 4, 'l', 'a', 's', 't', 0})
                         .image(0, 0, 2, 1, 2, plain_codes(2, {3, 3}))
                         .done();
  TxImageGIF gif;
  ASSERT_TRUE(decode(gif, bytes));
  EXPECT_EQ(gif.GetNumFrames(), 2);
  EXPECT_EQ(gif.GetFrameDelay(), 15u);
  EXPECT_EQ(gif.GetTransIndex(), 3);
  EXPECT_EQ(gif.GetDisposalMethod(), 1);
  char comment[256];
  gif.GetComment(comment);
  EXPECT_STREQ(comment, "");
}

// A 2-entry local table over an 8-bit screen: colours stay right and no
// entry past the small table is read.
TEST(GifDecode, SmallLocalTableOverALargeScreen) {
  std::vector<BYTE> global;
  for (int i = 0; i < 256; ++i) global.insert(global.end(), {BYTE(i), 0, 0});
  const std::vector<BYTE> local = {0, 9, 0, 0, 0, 9};
  const auto bytes = GifBytes(2, 1, global)
                         .image(0, 0, 2, 1, 8, plain_codes(8, {200, 201}))
                         .image(1, 0, 1, 1, 2, plain_codes(2, {1}), local)
                         .done();
  const auto rgba = decoded_rgba(bytes, 1);
  EXPECT_EQ(rgba, std::vector<BYTE>({200, 0, 0, 255, 0, 0, 9, 255}));
}

// The mosaic form: no global table and tiles smaller than the screen both
// ways. Pixels no tile covers are black.
TEST(GifDecode, MosaicPixelsNoTileCoversAreBlack) {
  const auto bytes = GifBytes(4, 4, {})
                         .image(0, 0, 2, 2, 2, plain_codes(2, {1, 1, 1, 1}), FOUR)
                         .image(2, 2, 2, 2, 2, plain_codes(2, {2, 2, 2, 2}), FOUR)
                         .done();
  TxImage image;
  ASSERT_TRUE(image.Decode(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), FORMAT_GIF));
  EXPECT_EQ(image.GetBpp(), 24);
  const auto rgb = image_test::top_down_rgb(image);
  const std::vector<BYTE> red = {255, 0, 0}, green = {0, 255, 0}, black = {0, 0, 0};
  auto pixel = [&](int x, int y) { return std::vector<BYTE>(rgb.begin() + (y * 4 + x) * 3, rgb.begin() + (y * 4 + x) * 3 + 3); };
  EXPECT_EQ(pixel(0, 0), red);
  EXPECT_EQ(pixel(3, 3), green);
  EXPECT_EQ(pixel(3, 0), black);
  EXPECT_EQ(pixel(0, 3), black);
}

TEST(GifDecode, ApplicationExtensionGivesTheLoopCount) {
  const auto bytes = GifBytes(1, 1, FOUR)
                         .raw({0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 5, 0, 0})
                         .image(0, 0, 1, 1, 2, plain_codes(2, {1}))
                         .done();
  TxImageGIF gif;
  ASSERT_TRUE(decode(gif, bytes));
  EXPECT_EQ(gif.GetLoops(), 5);
}

TEST(GifDecode, SizeQueryReadsOnlyTheScreen) {
  const auto bytes = GifBytes(300, 200, FOUR).done();
  TxImageGIF gif;
  gif.SetEscape(-1);
  ASSERT_TRUE(decode(gif, bytes));
  EXPECT_EQ(gif.GetWidth(), 300u);
  EXPECT_EQ(gif.GetHeight(), 200u);
  EXPECT_FALSE(gif.IsValid());
}

// Cut at every byte, an animation is refused with a message or decoded.
TEST(GifDecode, TruncationAtAnyByteIsSurvived) {
  TxImage frames[2];
  TxImage* pointers[2] = {&frames[0], &frames[1]};
  for (auto& frame : frames) {
    frame.Create(9, 7, 4);
    fill_pattern(frame, 3, 2);
  }
  TxImageGIF writer;
  writer.SetComment("cut");
  TxMemFile stream;
  stream.Open();
  ASSERT_TRUE(writer.Encode(&stream, pointers, 2, true));
  const auto bytes = codec_test::stream_bytes(stream);
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    for (long frame : {0, 1}) {
      TxImageGIF gif;
      gif.SetFrame(frame);
      const std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
      if (!decode(gif, cut)) {
        EXPECT_STRNE(gif.GetLastError(), "");
      }
    }
  }
}

}  // namespace
