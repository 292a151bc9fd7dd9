// Loading: the dispatcher by format number, detection over every codec from
// the stream's position, the file, FILE*, stream, memory and resource entry
// points and the constructors that load, and the error texts a caller sees.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/kernel/resources.h"
#include "tests/image/codec_test_util.h"

namespace {

using codec_test::expected_rgba;
using codec_test::fill_pattern;
using codec_test::ScratchDir;
using image_test::write_file;

constexpr const char* UNKNOWN_FORMAT = "Decode: Unknown or wrong format";

// A picture as each codec writes it.
struct Encoded {
  DWORD format;
  std::vector<BYTE> bytes;
};

TxImage& sample() {
  static TxImage image = [] {
    TxImage made(29, 13, 8);
    fill_pattern(made, 5, 3);
    return made;
  }();
  return image;
}

std::vector<Encoded> encoded_samples() {
  std::vector<Encoded> samples;
  for (DWORD format : {FORMAT_BMP, FORMAT_GIF, FORMAT_PNG}) {
    BYTE* buffer = nullptr;
    long size = 0;
    EXPECT_TRUE(sample().Encode(buffer, size, format));
    samples.push_back({format, std::vector<BYTE>(buffer, buffer + size)});
    sample().FreeMemory(buffer);
  }
  return samples;
}

// Detection starts where the stream stands and goes back there between
// codecs, so every format decodes after bytes that are not its own.
TEST(Load, DetectionFindsEveryFormatFromTheStreamPosition) {
  const std::vector<BYTE> junk = {'x', 'y', 'z'};
  for (const Encoded& sample_file : encoded_samples()) {
    SCOPED_TRACE(sample_file.format);
    std::vector<BYTE> bytes = junk;
    bytes.insert(bytes.end(), sample_file.bytes.begin(), sample_file.bytes.end());
    TxMemFile stream(bytes.data(), static_cast<DWORD>(bytes.size()));
    stream.Seek(static_cast<long>(junk.size()), SEEK_SET);
    TxImage image;
    ASSERT_TRUE(image.Decode(&stream, FORMAT_UNKNOWN)) << image.GetLastError();
    EXPECT_EQ(image.GetType(), sample_file.format);
    EXPECT_EQ(expected_rgba(image), expected_rgba(sample()));
    EXPECT_STREQ(image.GetLastError(), "");  // failed attempts leave no text
  }
}

TEST(Load, EveryEntryPointAndConstructorLoads) {
  ScratchDir dir;
  const auto expected = expected_rgba(sample());
  for (const Encoded& sample_file : encoded_samples()) {
    SCOPED_TRACE(sample_file.format);
    const std::string path = dir.file("picture");
    write_file(path, sample_file.bytes);
    BYTE* buffer = const_cast<BYTE*>(sample_file.bytes.data());
    const DWORD size = static_cast<DWORD>(sample_file.bytes.size());
    for (DWORD format : {static_cast<DWORD>(FORMAT_UNKNOWN), sample_file.format}) {
      TxImage by_name;
      EXPECT_TRUE(by_name.Load(path.c_str(), format));
      EXPECT_EQ(expected_rgba(by_name), expected);
      TxImage by_memory;
      EXPECT_TRUE(by_memory.Decode(buffer, size, format));
      EXPECT_EQ(expected_rgba(by_memory), expected);
      FILE* file = std::fopen(path.c_str(), "rb");
      ASSERT_NE(file, nullptr);
      TxImage by_file;
      EXPECT_TRUE(by_file.Decode(file, format));
      EXPECT_EQ(expected_rgba(by_file), expected);
      std::rewind(file);
      const TxImage constructed_from_file(file, format);
      EXPECT_EQ(expected_rgba(constructed_from_file), expected);
      std::fclose(file);
      EXPECT_EQ(expected_rgba(TxImage(path.c_str(), format)), expected);
      EXPECT_EQ(expected_rgba(TxImage(buffer, size, format)), expected);
      TxMemFile stream(buffer, size);
      EXPECT_EQ(expected_rgba(TxImage(&stream, format)), expected);
    }
  }
}

TEST(Load, ErrorTexts) {
  ScratchDir dir;
  const std::string garbage = dir.file("garbage");
  write_file(garbage, std::vector<BYTE>(100, 'q'));
  const std::string png = dir.file("picture.png");
  ASSERT_TRUE(sample().Save(png.c_str(), FORMAT_PNG));

  // Another format number falls back to detection, which finds the PNG.
  TxImage named_wrongly;
  EXPECT_TRUE(named_wrongly.Load(png.c_str(), FORMAT_GIF));
  EXPECT_EQ(named_wrongly.GetType(), static_cast<DWORD>(FORMAT_PNG));
  // When detection fails too, the named format's error stays.
  TxImage as_gif;
  EXPECT_FALSE(as_gif.Load(garbage.c_str(), FORMAT_GIF));
  EXPECT_STREQ(as_gif.GetLastError(), "Not a GIF");
  TxImage detected;
  EXPECT_FALSE(detected.Load(garbage.c_str(), FORMAT_UNKNOWN));
  EXPECT_STREQ(detected.GetLastError(), UNKNOWN_FORMAT);
  TxImage numbered;
  BYTE four_bytes[4] = {};
  EXPECT_FALSE(numbered.Decode(four_bytes, 4, 4));
  EXPECT_STREQ(numbered.GetLastError(), UNKNOWN_FORMAT);
  // A file that cannot be opened fails without a new text.
  EXPECT_FALSE(numbered.Load(dir.file("missing").c_str(), FORMAT_PNG));
  EXPECT_STREQ(numbered.GetLastError(), UNKNOWN_FORMAT);
  EXPECT_FALSE(numbered.Load(nullptr, FORMAT_PNG));

  for (DWORD format : {0u, 1u, 2u, 3u}) {
    TxImage image;
    EXPECT_FALSE(image.Decode(static_cast<TxFile*>(nullptr), format));
    EXPECT_FALSE(image.Decode(static_cast<FILE*>(nullptr), format));
    EXPECT_STREQ(image.GetLastError(), "null file handler");
  }
  const TxImage constructed(garbage.c_str(), FORMAT_UNKNOWN);
  EXPECT_FALSE(constructed.IsValid());
  EXPECT_STREQ(constructed.GetLastError(), UNKNOWN_FORMAT);
}

// A failed load leaves the caller's picture as it was.
TEST(Load, FailureKeepsThePreviousPicture) {
  TxImage image(sample());
  std::vector<BYTE> garbage(64, 7);
  for (DWORD format : {0u, 1u, 2u, 3u}) {
    EXPECT_FALSE(image.Decode(garbage.data(), static_cast<DWORD>(garbage.size()), format));
    EXPECT_EQ(expected_rgba(image), expected_rgba(sample()));
  }
}

// The frame count reaches the caller even when the frame asked for is not
// in the file; a size query of the BMP and GIF codecs gives the size
// without pixels.
TEST(Load, FrameCountAndSizeQueryThroughTheDispatcher) {
  TxImage frames[3] = {TxImage(sample()), TxImage(sample()), TxImage(sample())};
  TxImage* pointers[3] = {&frames[0], &frames[1], &frames[2]};
  TxMemFile stream;
  stream.Open();
  ASSERT_TRUE(sample().Encode(&stream, pointers, 3, FORMAT_GIF));
  const auto bytes = codec_test::stream_bytes(stream);
  for (DWORD format : {0u, 2u}) {
    TxImage image;
    image.SetFrame(3);
    EXPECT_FALSE(image.Decode(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), format));
    EXPECT_EQ(image.GetNumFrames(), 3);
    image.SetFrame(2);
    EXPECT_TRUE(image.Decode(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), format));
    EXPECT_EQ(image.GetFrame(), 2);
  }
  for (const Encoded& sample_file : encoded_samples()) {
    if (sample_file.format == FORMAT_PNG) continue;  // the PNG codec has no size query
    TxImage image;
    image.SetEscape(-1);
    EXPECT_TRUE(image.Decode(const_cast<BYTE*>(sample_file.bytes.data()),
                             static_cast<DWORD>(sample_file.bytes.size()), FORMAT_UNKNOWN));
    EXPECT_EQ(image.GetWidth(), sample().GetWidth());
    EXPECT_EQ(image.GetHeight(), sample().GetHeight());
    EXPECT_FALSE(image.IsValid());
  }
}

// A 2 x 1 GIF: white, black.
const BYTE RESOURCE_GIF[] = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
                             0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2, 2, 0x0C, 0x0A, 0, 0x3B};

const ResourceEntry* picture_resources(std::size_t* count) {
  static const ResourceEntry entries[] = {{"GIF", "PICTURE", RESOURCE_GIF, sizeof RESOURCE_GIF}};
  *count = 1;
  return entries;
}

[[maybe_unused]] const bool registered = (register_module_resources(RESOURCE_GIF, picture_resources), true);

TEST(Load, ModuleResource) {
  HMODULE module = module_handle_of(RESOURCE_GIF);
  HRSRC resource = FindResourceA(module, "PICTURE", "GIF");
  ASSERT_NE(resource, nullptr);
  TxImage image;
  ASSERT_TRUE(image.LoadResource(resource, FORMAT_UNKNOWN, module)) << image.GetLastError();
  EXPECT_EQ(expected_rgba(image), std::vector<BYTE>({255, 255, 255, 255, 0, 0, 0, 255}));
  EXPECT_FALSE(image.LoadResource(nullptr, FORMAT_GIF, module));
  EXPECT_STREQ(image.GetLastError(), "Unable to load resource!");
}

}  // namespace
