/*
 * Tests the PNG codec's writer and reader through memory streams. Each entry of the encode table
 * is written, checked by pngcheck and Pillow when both are installed, and read back by the codec,
 * with expected pixels from the shared test helpers. Other tests split encoded files into chunks
 * to check IHDR, bKGD, pHYs, PLTE and tRNS, check that encoding gives the same bytes when repeated
 * and across threads, and check how a transparent index changes the caller's own image. PngSuite
 * files, cut or made-up files and failing output streams check the decoded image kinds and the
 * error texts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "image/bmp_codec.h"
#include "tests/image/codec_test_util.h"

namespace {

using codec_test::be32;
using codec_test::build_png;
using codec_test::encode_png;
using codec_test::expected_rgba;
using codec_test::fill_pattern;
using codec_test::find_chunk;
using codec_test::LimitedStream;
using codec_test::OpenPngCodec;
using codec_test::png_chunks;
using codec_test::PngChunk;
using codec_test::ScratchDir;
using codec_test::write_file;

// The stream reads straight from the vector's storage, so the bytes must outlive the call; the
// const_cast is there only because TxMemFile takes a non-const pointer.
bool decode_png(OpenPngCodec& codec, const std::vector<BYTE>& bytes) {
  TxMemFile stream(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  return codec.Decode(&stream);
}

// Each kind of image the encoder writes, with what a reader must see.
struct EncodeCase {
  // Shown through SCOPED_TRACE so a failure names its case.
  const char* name;
  // Builds the picture inside an empty TxImage the test supplies.
  std::function<void(TxImage&)> make;
};

// Covers each palette depth, a transparent index, an alpha palette, an alpha plane, a transparent
// colour, and interlacing chosen through codec option 1.
const EncodeCase encode_cases[] = {
    {"1-bit palette", [](TxImage& im) { im.Create(37, 23, 1); fill_pattern(im, 1); }},
    {"4-bit palette", [](TxImage& im) { im.Create(29, 17, 4); fill_pattern(im, 2); }},
    {"8-bit palette", [](TxImage& im) { im.Create(300, 250, 8); fill_pattern(im, 3); }},
    {"8-bit palette, transparent index",
     [](TxImage& im) {
       im.Create(31, 19, 8);
       fill_pattern(im, 4);
       im.SetTransIndex(7);
     }},
    {"8-bit alpha palette",
     [](TxImage& im) {
       im.Create(33, 21, 8);
       fill_pattern(im, 5);
       // Entry i gets alpha i * 7 cut to a byte, so 40 gives 280, which is stored as 24.
       for (int i = 0; i < 256; ++i) im.GetPalette()[i].rgbReserved = static_cast<BYTE>(i * 7);
       im.AlphaPaletteEnable(true);
     }},
    {"24-bit", [](TxImage& im) { im.Create(41, 27, 24); fill_pattern(im, 6); }},
    {"24-bit with alpha",
     [](TxImage& im) {
       im.Create(43, 25, 24);
       fill_pattern(im, 7);
       im.AlphaCreate();
       for (long y = 0; y < 25; ++y) {
         // x * 5 + y * 3 reaches 42 * 5 + 24 * 3 = 282, stored as 26, so the alpha values also
         // wrap.
         for (long x = 0; x < 43; ++x) im.AlphaSet(x, y, static_cast<BYTE>(x * 5 + y * 3));
       }
     }},
    {"24-bit, transparent colour",
     [](TxImage& im) {
       im.Create(20, 20, 24);
       fill_pattern(im, 8, 7);
       // The index is set before the colour, as in the later transparent-colour test; the colour
       // comes from pixel (3, 3), so at least that pixel is transparent.
       im.SetTransIndex(0);
       im.SetTransColor(im.GetPixelColor(3, 3, false));
     }},
    {"1-bit interlaced",
     [](TxImage& im) {
       im.Create(35, 29, 1);
       fill_pattern(im, 9);
       // The same option must come back from the decoder, which the round-trip test checks.
       im.SetCodecOption(1, FORMAT_PNG);
     }},
    {"24-bit with alpha, interlaced",
     [](TxImage& im) {
       im.Create(45, 31, 24);
       fill_pattern(im, 10);
       im.AlphaCreate();
       for (long y = 0; y < 31; ++y) {
         for (long x = 0; x < 45; ++x) im.AlphaSet(x, y, static_cast<BYTE>((x * y) & 0xFF));
       }
       im.SetCodecOption(1, FORMAT_PNG);
     }},
};

// The RGBA a reader sees of a 24-bit image with a transparent colour:
// alpha 0 exactly where a pixel has that colour.
std::vector<BYTE> with_transparent_colour(const TxImage& image) {
  // Every other pixel keeps the alpha that expected_rgba gives it.
  auto rgba = expected_rgba(image);
  const RGBQUAD t = image.GetTransColor();
  for (size_t i = 0; i < rgba.size(); i += 4) {
    if (rgba[i] == t.rgbRed && rgba[i + 1] == t.rgbGreen && rgba[i + 2] == t.rgbBlue) rgba[i + 3] = 0;
  }
  return rgba;
}

TEST(PngEncode, FilesPassPngcheckAndDecodeElsewhereToOurPixels) {
  const bool pngcheck = codec_test::have_tool("pngcheck");
  const bool pillow = image_test::have_pillow();
  // Skips the test unless both tools are present, since every case checks both.
  REQUIRE_TOOL(pngcheck && pillow, "pngcheck or Pillow");
  ScratchDir dir;
  for (const auto& c : encode_cases) {
    SCOPED_TRACE(c.name);
    TxImage image;
    c.make(image);
    // Such a picture is written as RGBA, yet the codec reads it back as 24 bits, so both the
    // expected pixels and the expected depth change for it.
    const bool transparent_colour = image.GetBpp() == 24 && image.IsTransparent();
    const auto expected = transparent_colour ? with_transparent_colour(image) : expected_rgba(image);
    const std::string path = dir.file("case.png");
    write_file(path, encode_png(image));

    // The path is single-quoted for the shell; the check passes only when the command succeeds.
    EXPECT_TRUE(codec_test::run("pngcheck -q '" + path + "'"));
    EXPECT_EQ(codec_test::pillow_rgba(path), expected);

    OpenPngCodec decoded;
    ASSERT_TRUE(decode_png(decoded, image_test::read_file(path))) << decoded.GetLastError();
    EXPECT_EQ(expected_rgba(decoded), expected);
    EXPECT_EQ(decoded.GetCodecOption(FORMAT_PNG), image.GetCodecOption(FORMAT_PNG));
    EXPECT_EQ(decoded.GetBpp(), transparent_colour ? 24 : image.GetBpp());
  }
}

TEST(PngEncode, MainRoadPictureIsPlainRgbWithWhiteBackgroundAndResolution) {
  TxImage image(5, 2, 24);
  image.SetPixelColor(0, 1, RGB(10, 20, 30));
  const auto chunks = png_chunks(encode_png(image));
  std::vector<std::string> types;
  for (const auto& chunk : chunks) types.push_back(chunk.type);
  // A plain 24-bit picture without transparency gets no PLTE and no tRNS.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "bKGD", "pHYs", "IDAT", "IEND"}));
  const auto& ihdr = chunks[0].data;
  EXPECT_EQ(be32(&ihdr[0]), 5u);
  EXPECT_EQ(be32(&ihdr[4]), 2u);
  EXPECT_EQ(ihdr[8], 8);   // bit depth
  EXPECT_EQ(ihdr[9], 2);   // RGB
  EXPECT_EQ(ihdr[12], 0);  // not interlaced
  // For RGB, bKGD holds three 16-bit samples, each 255, which is white.
  EXPECT_EQ(find_chunk(chunks, "bKGD")->data, (std::vector<BYTE>{0, 255, 0, 255, 0, 255}));
  // 0x0EC4 is 3780 pixels per metre on both axes, which is 96 DPI rounded; the last byte 1 names
  // the metre as unit.
  EXPECT_EQ(find_chunk(chunks, "pHYs")->data, (std::vector<BYTE>{0, 0, 0x0E, 0xC4, 0, 0, 0x0E, 0xC4, 1}));
}

TEST(PngEncode, TransparentColourBecomesAlphaForTheWriteOnly) {
  TxImage image(4, 1, 24);
  // White everywhere except pixel 1, and white is made the transparent colour.
  image.Clear(0xFF);
  image.SetPixelColor(1, 0, RGB(1, 2, 3));
  image.SetTransIndex(0);
  image.SetTransColor(RGBQUAD{255, 255, 255, 0});
  const auto bytes = encode_png(image);
  // Colour type 6 shows an alpha plane was made for the write, and the next check shows the
  // caller's image does not keep it.
  EXPECT_EQ(find_chunk(png_chunks(bytes), "IHDR")->data[9], 6);  // RGBA
  EXPECT_FALSE(image.AlphaIsValid());
  OpenPngCodec decoded;
  ASSERT_TRUE(decode_png(decoded, bytes));
  // The white pixels come back with alpha 0 and the one other pixel with alpha 255.
  EXPECT_EQ(expected_rgba(decoded), (std::vector<BYTE>{255, 255, 255, 0, 1, 2, 3, 255, 255, 255, 255, 0,
                                                       255, 255, 255, 0}));
}

TEST(PngEncode, SmallPalettesAreCutToTheIndicesUsed) {
  const struct {
    DWORD bpp;
    DWORD side;
    int colours;
    size_t palette_bytes;
  } cases[] = {{8, 100, 10, 30}, {8, 300, 10, 768}, {4, 100, 6, 18}, {4, 99, 7, 21}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits, " << c.side << " pixels a side");
    TxImage image(c.side, c.side, c.bpp);
    for (DWORD y = 0; y < c.side; ++y) {
      // (x + y) % colours makes every index below colours appear.
      for (DWORD x = 0; x < c.side; ++x) image.SetPixelIndex(x, y, static_cast<BYTE>((x + y) % c.colours));
    }
    EXPECT_EQ(find_chunk(png_chunks(encode_png(image)), "PLTE")->data.size(), c.palette_bytes);
  }
}

TEST(PngEncode, RepeatedAndConcurrentWritesGiveTheSameFile) {
  TxImage image(61, 47, 24);
  for (DWORD y = 0; y < 47; ++y)
    for (DWORD x = 0; x < 61; ++x) image.SetPixelColor(x, y, RGBQUAD{BYTE(x * 4), BYTE(y * 5), BYTE(x ^ y), 0});
  const std::vector<BYTE> first = encode_png(image);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(encode_png(image), first);
  std::vector<std::vector<BYTE>> written(4);
  std::vector<std::thread> writers;
  for (auto& out : written) {
    // Each thread encodes its own copy five times, and every result must equal the file written
    // before the threads started.
    writers.emplace_back([&image, &out] {
      TxImage copy(image);
      for (int i = 0; i < 5; ++i) out = encode_png(copy);
    });
  }
  for (std::thread& writer : writers) writer.join();
  for (const auto& out : written) EXPECT_EQ(out, first);
}

TEST(PngEncode, TransparentIndexMovesToZeroInTheCallersImage) {
  TxImage image(6, 1, 4);
  fill_pattern(image, 11);
  // Pixel x gets index x, so the swap of entries 0 and 5 shows up in the first and the sixth
  // pixel.
  for (long x = 0; x < 6; ++x) image.SetPixelIndex(x, 0, static_cast<BYTE>(x));
  const RGBQUAD entry0 = image.GetPaletteColor(0);
  const RGBQUAD entry5 = image.GetPaletteColor(5);
  image.SetTransIndex(5);
  const auto chunks = png_chunks(encode_png(image));
  // After the write, entries 0 and 5 are swapped in the caller's palette and pixels are
  // renumbered, so pixel 0 still shows entry0's colour, now under index 5.
  EXPECT_EQ(image.GetTransIndex(), 0);
  EXPECT_EQ(std::memcmp(&image.GetPalette()[0], &entry5, 4), 0);
  EXPECT_EQ(std::memcmp(&image.GetPalette()[5], &entry0, 4), 0);
  EXPECT_EQ(image.GetPixelIndex(0, 0), 5);
  EXPECT_EQ(image.GetPixelIndex(5, 0), 0);
  ASSERT_NE(find_chunk(chunks, "tRNS"), nullptr);
  // A one-byte tRNS makes only entry 0 fully transparent; PNG treats the entries it does not list
  // as opaque.
  EXPECT_EQ(find_chunk(chunks, "tRNS")->data, std::vector<BYTE>{0});
}

TEST(PngEncode, TransparentIndexOutsideThePaletteMeansNoTransparency) {
  const struct {
    DWORD bpp;
    long index;
  } cases[] = {{1, 2}, {4, 16}, {4, -2}, {8, 300}};
  for (const auto& c : cases) {
    TxImage image(3, 1, c.bpp);
    fill_pattern(image, 12);
    image.SetPixelIndex(0, 0, 0);
    const RGBQUAD entry0 = image.GetPaletteColor(0);
    image.SetTransIndex(c.index);
    const auto chunks = png_chunks(encode_png(image));
    EXPECT_EQ(find_chunk(chunks, "tRNS"), nullptr) << c.bpp << " " << c.index;
    EXPECT_EQ(image.GetTransIndex(), c.index);
    EXPECT_EQ(std::memcmp(&image.GetPalette()[0], &entry0, 4), 0);
  }
}

TEST(PngDecode, FileKindsBecomeTheImagesTheyShould) {
  const struct {
    const char* file;
    WORD bpp;
    bool alpha;
    long trans_index;
    bool alpha_palette;
    long dpi;
  } cases[] = {
      {"basn2c16.png", 24, false, -1, false, 96},  // 16-bit RGB
      {"basn0g02.png", 4, false, -1, false, 96},   // 2-bit grey
      {"basn6a08.png", 24, true, -1, false, 96},   // 8-bit RGBA
      {"basn4a16.png", 24, true, -1, false, 96},   // 16-bit grey with alpha
      {"basn4a08.png", 8, false, -1, false, 96},   // 8-bit grey with alpha: composed
      {"tm3n3p02.png", 4, false, -1, true, 96},    // palette, several transparency values
      {"tbbn3p08.png", 8, false, 0, false, 96},    // palette, one transparent entry
      {"cdun2c08.png", 24, false, -1, false, 25},  // 1000 pixels per metre
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    OpenPngCodec codec;
    ASSERT_TRUE(decode_png(codec, image_test::read_file(image_test::testdata(std::string("pngsuite/") + c.file))));
    EXPECT_EQ(codec.GetBpp(), c.bpp);
    EXPECT_EQ(codec.AlphaIsValid(), c.alpha);
    EXPECT_EQ(codec.GetTransIndex(), c.trans_index);
    EXPECT_EQ(codec.AlphaPaletteIsEnabled(), c.alpha_palette);
    // The last file's 1000 pixels per metre is 25.4 DPI, reported as 25.
    EXPECT_EQ(codec.GetXDPI(), c.dpi);
  }
  OpenPngCodec grey2;
  ASSERT_TRUE(decode_png(grey2, image_test::read_file(image_test::testdata("pngsuite/basn0g02.png"))));
  // Two-bit grey becomes a four-entry palette of 0, 85, 170 and 255.
  for (BYTE i = 0; i < 4; ++i) EXPECT_EQ(grey2.GetPaletteColor(i).rgbRed, i * 85);
}

// A valid signature and header for a picture of the given size, then an
// image data chunk that is never reached.
std::vector<BYTE> header_only_png(unsigned long width, unsigned long height) {
  // Width and height go in big-endian, then depth 8, colour type 2 and zero compression, filter
  // and interlace bytes.
  std::vector<BYTE> ihdr;
  for (unsigned long v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr.push_back(static_cast<BYTE>(v >> shift));
  }
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  // The IDAT holds only a zlib header, so a decoder that rejects the header never reaches pixel
  // data.
  return build_png({{"IHDR", ihdr}, {"IDAT", {0x78, 0x9C}}, {"IEND", {}}});
}

TEST(PngDecode, FailuresReturnFalseWithTheirMessage) {
  TxImage source(64, 64, 24);
  fill_pattern(source, 13);
  const auto good = encode_png(source);
  // Half the file keeps the header but cuts the image data short.
  const std::vector<BYTE> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const struct {
    const char* name;
    std::vector<BYTE> bytes;
    const char* message;
  } cases[] = {
      {"stream ends inside the image data", truncated, "Read Error"},
      {"picture beyond the memory limit", header_only_png(100000, 100000), "TXIMAGE_MAX_MEMORY exceeded"},
      {"not a PNG file", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0}, "Not a PNG file"},
  };
  for (const auto& c : cases) {
    OpenPngCodec codec;
    EXPECT_FALSE(decode_png(codec, c.bytes)) << c.name;
    EXPECT_STREQ(codec.GetLastError(), c.message) << c.name;
  }
}

TEST(PngDecode, EscapeCancelsAndKeepsTheMessage) {
  TxImage source(8, 8, 24);
  const auto bytes = encode_png(source);
  OpenPngCodec codec;
  // A nonzero escape cancels the decode; the text written into Info.LastError beforehand must come
  // through unchanged.
  codec.SetEscape(1);
  std::strcpy(codec.Info.LastError, "before");
  EXPECT_FALSE(decode_png(codec, bytes));
  EXPECT_STREQ(codec.GetLastError(), "before");
}

TEST(PngEncode, FailuresReturnFalseWithTheirMessage) {
  OpenPngCodec empty;
  TxMemFile sink;
  sink.Open();
  // A codec holding no image fails before its stream is used; the null stream is checked next.
  EXPECT_FALSE(empty.Encode(&sink));
  EXPECT_STREQ(empty.GetLastError(), "null image!!!");
  EXPECT_FALSE(empty.Encode(nullptr));
  EXPECT_STREQ(empty.GetLastError(), "null file handler");

  // A full disk part way through, for a picture whose transparent colour
  // needs an alpha plane made for the write: the plane goes with the rest.
  for (size_t limit : {0, 40, 200}) {
    TxImage image(64, 64, 24);
    fill_pattern(image, 14);
    image.SetTransIndex(0);
    OpenPngCodec codec;
    // Ghost shares the caller's image, so the last check can look at the caller's alpha plane too.
    codec.Ghost(&image);
    LimitedStream stream(limit);
    EXPECT_FALSE(codec.Encode(&stream)) << limit;
    EXPECT_STREQ(codec.GetLastError(), "Error saving PNG file");
    // The alpha plane made for the transparent colour is gone from both the codec and the caller's
    // image after each failed write.
    EXPECT_FALSE(codec.AlphaIsValid());
    EXPECT_FALSE(image.AlphaIsValid());
  }
}

}  // namespace

namespace {

TEST(PngEncode, NegativeResolutionFromABmpIsWrittenAsZero) {
  TxBmpCodec bmp;
  ASSERT_TRUE(image_test::decode_bmp(
      bmp, image_test::build_bmp({.width = 2, .height = 1, .x_ppm = -5000, .y_ppm = 2000,
                                  .masks = {}, .palette = {}, .pixels = std::vector<BYTE>(8, 0)})));
  const auto chunks = png_chunks(encode_png(bmp));
  // The negative x resolution becomes 0 while y keeps 2000 (0x07D0) pixels per metre.
  EXPECT_EQ(find_chunk(chunks, "pHYs")->data, (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0x07, 0xD0, 1}));
}

}  // namespace
