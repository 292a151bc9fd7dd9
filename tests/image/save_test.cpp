/*
 * Checks TxImage's Save, Encode and Encode2RGBA against the bytes each writes and the files each
 * leaves behind. Each file test works in its own ScratchDir and compares saved files with what
 * Encode puts in memory through the encoded helper. Failing saves must leave existing files with
 * their bytes and modes and create no new names. New files take the process umask, which Umask
 * sets only for a scope. Failing writes are forced with a file-size limit and with /dev/full. The
 * memory and stream encoders are checked for buffer rules, null handles, multi-image GIF output
 * and RGBA byte order.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "image/bmp_codec.h"
#include "tests/image/codec_test_util.h"

namespace {

using codec_test::expected_rgba;
using codec_test::fill_pattern;
using codec_test::OpenPngCodec;
using codec_test::ScratchDir;
using codec_test::stream_bytes;
using image_test::read_file;
using image_test::write_file;

mode_t mode_of(const std::string& path) {
  struct stat st {};
  // Keeps only the permission bits and gives 0 when stat fails, so a missing file reads as mode 0.
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Encode needs buffer to start null. The bytes are copied out and the buffer goes back through
// FreeMemory, and a failed encode yields an empty vector.
std::vector<BYTE> encoded(TxImage& image, DWORD format) {
  BYTE* buffer = nullptr;
  long size = 0;
  if (!image.Encode(buffer, size, format)) return {};
  std::vector<BYTE> bytes(buffer, buffer + size);
  image.FreeMemory(buffer);
  return bytes;
}

// Sets the process umask for the scope.
class Umask {
 public:
  // umask returns the previous mask, which the destructor restores so that later tests see the
  // original one.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(Save, FailedEncodingCreatesNoFileAndKeepsAnExistingOne) {
  TxImage valid(8, 4, 24);
  TxImage empty;
  const struct {
    TxImage* image;
    DWORD format;
    const char* message;
  } cases[] = {
      {&valid, FORMAT_SVG, "Encode: Unknown format"},  // vector formats are not written from pixels
      {&valid, FORMAT_EPS, "Encode: Unknown format"},
      {&valid, 6, "Encode: Unknown format"},
      {&valid, FORMAT_UNKNOWN, "Encode: Unknown format"},
      {&empty, FORMAT_BMP, "null image!!!"},
      {&empty, FORMAT_PNG, "null image!!!"},
  };
  const std::vector<BYTE> old_bytes = {'o', 'l', 'd'};
  // Each case gets a fresh folder, where the saves must fail with the given message and leave only
  // kept.png, with its bytes and its mode 0604.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ScratchDir dir;
    const std::string fresh = dir.file("fresh.png");
    const std::string kept = dir.file("kept.png");
    write_file(kept, old_bytes);
    ::chmod(kept.c_str(), 0604);
    EXPECT_FALSE(c.image->Save(fresh.c_str(), c.format));
    EXPECT_STREQ(c.image->GetLastError(), c.message);
    EXPECT_FALSE(c.image->Save(kept.c_str(), c.format));
    EXPECT_FALSE(exists(fresh));
    EXPECT_EQ(read_file(kept), old_bytes);
    EXPECT_EQ(mode_of(kept), 0604u);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"kept.png"});
  }
}

TEST(Save, NewFilesGetFopensModeAndExistingFilesKeepTheirs) {
  ScratchDir dir;
  TxImage image(8, 4, 24);
  fill_pattern(image, 40);
  for (mode_t mask : {mode_t{022}, mode_t{077}}) {
    Umask scoped(mask);
    // The mask is written in decimal, so 022 gives new-18.bmp and 077 gives new-63.bmp.
    const std::string path = dir.file("new-" + std::to_string(mask) + ".bmp");
    ASSERT_TRUE(image.Save(path.c_str(), FORMAT_BMP));
    // A new file gets 0666 minus the mask: 0644 under 022 and 0600 under 077.
    EXPECT_EQ(mode_of(path), 0666u & ~mask);
    EXPECT_EQ(read_file(path), encoded(image, FORMAT_BMP));
  }
  const std::string existing = dir.file("existing.gif");
  write_file(existing, {'x'});
  ::chmod(existing.c_str(), 0640);
  ASSERT_TRUE(image.Save(existing.c_str(), FORMAT_GIF));
  EXPECT_EQ(mode_of(existing), 0640u);
  EXPECT_EQ(read_file(existing), encoded(image, FORMAT_GIF));
  // The folder holds the two new BMP files and the existing GIF, with nothing else left behind.
  EXPECT_EQ(dir.entries().size(), 3u);
}

TEST(Save, ReplacesTheFileASymbolicLinkNames) {
  ScratchDir dir;
  const std::string target = dir.file("target.png");
  const std::string link = dir.file("link.png");
  write_file(target, {'x'});
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  TxImage image(3, 3, 8);
  // The link must stay a link while the file it points to gets the new bytes.
  ASSERT_TRUE(image.Save(link.c_str(), FORMAT_PNG));
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(target), encoded(image, FORMAT_PNG));
  // A file reached through a linked folder is replaced inside that folder.
  ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("linked").c_str()), 0);
  write_file(dir.file("real/inside.png"), {'x'});
  ASSERT_TRUE(image.Save(dir.file("linked/inside.png").c_str(), FORMAT_PNG));
  EXPECT_EQ(read_file(dir.file("real/inside.png")), encoded(image, FORMAT_PNG));
  ASSERT_EQ(::lstat(dir.file("linked").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // A link to nothing is not a new name: it is replaced by the file.
  ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("dangling.png").c_str()), 0);
  ASSERT_TRUE(image.Save(dir.file("dangling.png").c_str(), FORMAT_PNG));
  ASSERT_EQ(::lstat(dir.file("dangling.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(read_file(dir.file("dangling.png")), encoded(image, FORMAT_PNG));
}

TEST(Save, FailedWriteReturnsFalseAndLeavesTheOldFile) {
  ScratchDir dir;
  const std::string path = dir.file("picture.bmp");
  const std::vector<BYTE> old_bytes(50, 'o');
  write_file(path, old_bytes);
  TxImage image(64, 64, 24);

  // A file size limit below the picture's size: the write fails part way.
  struct rlimit old_limit {};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  // 1000 bytes is well below a 64 × 64 24-bit BMP, whose pixels alone take 12288 bytes.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = image.Save(path.c_str(), FORMAT_BMP);
  // A name that held no file is written directly; cut short, it is removed.
  const bool saved_new = image.Save(dir.file("new.bmp").c_str(), FORMAT_BMP);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved);
  EXPECT_FALSE(saved_new);
  EXPECT_STREQ(image.GetLastError(), "Save: write error");
  EXPECT_EQ(read_file(path), old_bytes);
  // Neither failed save may leave new.bmp or any other extra name in the folder.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"picture.bmp"});

  // A device is written in place; one that refuses the bytes fails the save.
  EXPECT_FALSE(image.Save("/dev/full", FORMAT_BMP));
  EXPECT_TRUE(image.Save("/dev/null", FORMAT_BMP));
  // A folder that does not exist: nothing can be opened, the message stays.
  image.Save(path.c_str(), 9);
  EXPECT_FALSE(image.Save(dir.file("missing/picture.bmp").c_str(), FORMAT_BMP));
  EXPECT_STREQ(image.GetLastError(), "Encode: Unknown format");
}

TEST(Save, EachFormatReadsBackToTheSamePixels) {
  TxImage true_colour(45, 23, 24);
  fill_pattern(true_colour, 41);
  TxImage indexed(33, 17, 8);
  fill_pattern(indexed, 42);
  ScratchDir dir;
  for (TxImage* image : {&true_colour, &indexed}) {
    const auto expected = expected_rgba(*image);
    const std::string bmp = dir.file("p.bmp");
    const std::string png = dir.file("p.png");
    const std::string gif = dir.file("p.gif");
    ASSERT_TRUE(image->Save(bmp.c_str(), FORMAT_BMP));
    ASSERT_TRUE(image->Save(png.c_str(), FORMAT_PNG));
    ASSERT_TRUE(image->Save(gif.c_str(), FORMAT_GIF));

    TxBmpCodec bmp_codec;
    ASSERT_TRUE(image_test::decode_bmp(bmp_codec, read_file(bmp)));
    EXPECT_EQ(expected_rgba(bmp_codec), expected);
    OpenPngCodec png_codec;
    const auto png_bytes = read_file(png);
    TxMemFile png_stream(const_cast<BYTE*>(png_bytes.data()), static_cast<DWORD>(png_bytes.size()));
    ASSERT_TRUE(png_codec.Decode(&png_stream));
    EXPECT_EQ(expected_rgba(png_codec), expected);
    // The GIF is read back only when Pillow is available.
    if (image_test::have_pillow()) {
      EXPECT_EQ(codec_test::pillow_rgba(gif, -1), expected);
    }
  }
}

TEST(EncodeToMemory, HandsOutABufferForFreeMemory) {
  TxImage image(10, 10, 4);
  BYTE* buffer = nullptr;
  long size = 0;
  ASSERT_TRUE(image.Encode(buffer, size, FORMAT_PNG));
  ASSERT_NE(buffer, nullptr);
  EXPECT_GT(size, 8);
  // Byte 1 of a PNG signature is 'P'.
  EXPECT_EQ(buffer[1], 'P');
  image.FreeMemory(buffer);
  // FreeMemory must accept null.
  image.FreeMemory(nullptr);

  BYTE existing = 0;
  BYTE* taken = &existing;
  // A buffer that is not null is refused and left pointing where it did.
  EXPECT_FALSE(image.Encode(taken, size, FORMAT_BMP));
  EXPECT_STREQ(image.GetLastError(), "the buffer must be empty");
  EXPECT_EQ(taken, &existing);
  EXPECT_FALSE(image.Encode2RGBA(taken, size));
  EXPECT_STREQ(image.GetLastError(), "the buffer must be empty");

  TxImage empty;
  buffer = nullptr;
  EXPECT_FALSE(empty.Encode(buffer, size, FORMAT_GIF));
  EXPECT_STREQ(empty.GetLastError(), "null image!!!");
  EXPECT_EQ(buffer, nullptr);
}

TEST(EncodeToStream, UnknownFormatWritesNothing) {
  TxImage image(4, 4, 8);
  TxMemFile stream;
  stream.Open();
  // An unknown format must write nothing to the stream.
  EXPECT_FALSE(image.Encode(&stream, 7));
  EXPECT_STREQ(image.GetLastError(), "Encode: Unknown format");
  EXPECT_EQ(stream.Size(), 0);
  // The casts pick the TxFile and FILE overloads for a null argument.
  EXPECT_FALSE(image.Encode(static_cast<TxFile*>(nullptr), FORMAT_PNG));
  EXPECT_STREQ(image.GetLastError(), "null file handler");
}

TEST(EncodeToStream, FileStreamStaysOpenForTheCaller) {
  TxImage image(6, 5, 1);
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(image.Encode(file, FORMAT_BMP));
  // Encode must leave the FILE open and positioned at the end of what it wrote, so the extra byte
  // lands right after the BMP.
  EXPECT_EQ(std::fputc('!', file), '!');
  const long size = std::ftell(file);
  std::rewind(file);
  std::vector<BYTE> bytes(static_cast<size_t>(size));
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
  std::fclose(file);
  auto expected = encoded(image, FORMAT_BMP);
  expected.push_back('!');
  EXPECT_EQ(bytes, expected);
  EXPECT_FALSE(image.Encode(static_cast<FILE*>(nullptr), FORMAT_GIF));
  EXPECT_STREQ(image.GetLastError(), "null file handler");
}

TEST(EncodeToStream, MultipleImagesOnlyAsGif) {
  TxImage frame(4, 4, 8);
  TxImage* frames[] = {&frame, &frame, &frame};
  TxImage owner;
  TxMemFile stream;
  stream.Open();
  EXPECT_FALSE(owner.Encode(&stream, frames, 3, FORMAT_PNG));
  EXPECT_STREQ(owner.GetLastError(), "Multipage Encode, Unsupported operation for this format");
  EXPECT_FALSE(owner.Encode(&stream, frames, 0, FORMAT_GIF));
  EXPECT_STREQ(owner.GetLastError(), "multipage GIF, no images!");
  EXPECT_EQ(stream.Size(), 0);
  ASSERT_TRUE(owner.Encode(&stream, frames, 3, FORMAT_GIF));
  const auto bytes = stream_bytes(stream);
  size_t images = 0;
  // In GIF, 0x2C starts an image descriptor and 0x3B ends the file. A 0x00 before each 0x2C marks
  // the end of the preceding block, which is how the test counts images.
  for (size_t i = 0; i + 1 < bytes.size(); ++i) images += bytes[i] == 0x00 && bytes[i + 1] == 0x2C;
  EXPECT_EQ(images, 3u);  // each image descriptor follows a block terminator
  EXPECT_EQ(bytes.back(), 0x3B);
}

TEST(Encode2RGBA, WritesRedGreenBlueAlphaFromTheBottomRow) {
  TxImage plain(2, 1, 24);
  plain.SetPixelColor(0, 0, RGB(1, 2, 3));
  plain.SetPixelColor(1, 0, RGB(4, 5, 6));
  BYTE* buffer = nullptr;
  long size = 0;
  ASSERT_TRUE(plain.Encode2RGBA(buffer, size));
  // A 24-bit image without an alpha plane writes 0 as alpha.
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), (std::vector<BYTE>{1, 2, 3, 0, 4, 5, 6, 0}));
  plain.FreeMemory(buffer);

  TxImage indexed(1, 2, 8);
  indexed.SetPaletteColor(0, 10, 20, 30, 77);
  indexed.SetPaletteColor(1, 40, 50, 60, 88);
  indexed.SetPixelIndex(0, 1, 1);
  TxMemFile stream;
  stream.Open();
  ASSERT_TRUE(indexed.Encode2RGBA(&stream));
  // Without a plane, the palette's alpha bytes of 77 and 88 are written. Pixel (0, 1) uses entry 1
  // and comes second because the bottom row is written first.
  EXPECT_EQ(stream_bytes(stream), (std::vector<BYTE>{10, 20, 30, 77, 40, 50, 60, 88}));

  indexed.AlphaCreate();
  indexed.AlphaSet(0, 0, 5);
  TxMemFile with_plane;
  with_plane.Open();
  ASSERT_TRUE(indexed.Encode2RGBA(&with_plane));
  // With a plane, its values replace the palette alpha: 5 where set, and 255 at the untouched
  // pixel.
  EXPECT_EQ(stream_bytes(with_plane), (std::vector<BYTE>{10, 20, 30, 5, 40, 50, 60, 255}));

  TxImage empty;
  EXPECT_FALSE(empty.Encode2RGBA(&with_plane));
  EXPECT_STREQ(empty.GetLastError(), "null image!!!");
  // The stream takes only 6 of the 8 bytes needed, so the encode must fail with a write error.
  codec_test::LimitedStream full(6);
  EXPECT_FALSE(plain.Encode2RGBA(&full));
  EXPECT_STREQ(plain.GetLastError(), "Encode2RGBA: write error");
}

}  // namespace
