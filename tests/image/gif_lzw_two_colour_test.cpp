// The LZW writer's road for pictures of two indices writes the very bytes of
// the hashing compressor, and its files decode to the picture's pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/image/codec_test_util.h"

namespace {

using codec_test::encode_gif;
using codec_test::expected_rgba;
using codec_test::stream_bytes;

// Runs one road of the LZW writer on a picture, as EncodeBody does.
class LzwRoads : public TxImageGIF {
 public:
  explicit LzwRoads(TxImage& image) { Ghost(&image); }

  std::vector<BYTE> Hashed() {
    TxMemFile stream;
    stream.Open();
    compressHashedLZW(StartBody(), &stream);
    return stream_bytes(stream);
  }

  // False, with nothing written, when the road refuses the picture.
  bool TwoColor(std::vector<BYTE>& data) {
    TxMemFile stream;
    stream.Open();
    const bool taken = compressTwoColorLZW(StartBody(), &stream);
    data = stream_bytes(stream);
    return taken;
  }

 private:
  int StartBody() {
    CursorX = 0;
    CursorY = static_cast<LONG>(GetHeight()) - 1;
    PixelsLeft = static_cast<long long>(GetWidth()) * GetHeight();
    return (GetBpp() == 1 ? 2 : static_cast<int>(GetBpp())) + 1;
  }
};

enum class Pattern {
  RANDOM,        // each pixel the second index with the given chance
  BARS,          // every row the same runs of 1 to 12 pixels, as a barcode
  LEAD_THEN_RANDOM,  // lead pixels of the second index, then random
  FLAWED_BARS,   // barcode rows with pixels flipped by the given chance
  BANDED_BARS,   // barcode rows, random ones in the middle third, as text
};

struct Case {
  const char* name;
  DWORD width, height, bpp;
  BYTE zero, one;  // the two indices
  Pattern pattern;
  unsigned seed;
  int percent_one;
  int lead;
};

unsigned next_random(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return state >> 8;
}

// Paints top row first, as the rows go out.
void paint(TxImage& image, const Case& c) {
  unsigned state = c.seed;
  std::vector<bool> bars(c.width);
  bool bar = false;
  const bool barred =
      c.pattern == Pattern::BARS || c.pattern == Pattern::FLAWED_BARS || c.pattern == Pattern::BANDED_BARS;
  for (DWORD x = 0; barred && x < c.width;) {
    for (unsigned run = 1 + next_random(state) % 12; run > 0 && x < c.width; --run) bars[x++] = bar;
    bar = !bar;
  }
  long index = 0;
  for (DWORD top = 0; top < c.height; ++top) {
    for (DWORD x = 0; x < c.width; ++x, ++index) {
      bool one = static_cast<int>(next_random(state) % 100) < c.percent_one;
      const bool in_band = top >= c.height / 3 && top < 2 * c.height / 3;
      if (c.pattern == Pattern::BARS || (c.pattern == Pattern::BANDED_BARS && !in_band)) one = bars[x];
      if (c.pattern == Pattern::FLAWED_BARS) one = bars[x] != one;
      if (c.pattern == Pattern::LEAD_THEN_RANDOM && index < c.lead) one = true;
      image.SetPixelIndex(static_cast<long>(x), static_cast<long>(c.height - 1 - top), one ? c.one : c.zero);
    }
  }
}

// The hashing compressor's table can leave greedy LZW when index 0 meets a
// second index v whose code 16 v exists before the pair (0, 0): 1-bit {0, 1},
// 4-bit {0, 3}, 8-bit {0, 17}; the lead run makes that code early. In "the
// hash hides a key" it does leave it: the streams differ from greedy LZW's.
const Case cases[] = {
    {"1 x 1", 1, 1, 8, 0, 1, Pattern::RANDOM, 1, 50, 0},
    {"one row", 1000, 1, 8, 0, 1, Pattern::RANDOM, 2, 50, 0},
    {"one column", 1, 1000, 8, 0, 1, Pattern::RANDOM, 3, 30, 0},
    {"width 13", 13, 77, 8, 0, 1, Pattern::RANDOM, 4, 50, 0},
    {"random, table full many times", 400, 400, 8, 0, 1, Pattern::RANDOM, 5, 50, 0},
    {"random, sparse", 300, 200, 8, 0, 1, Pattern::RANDOM, 6, 5, 0},
    {"random, dense", 301, 199, 8, 0, 1, Pattern::RANDOM, 7, 90, 0},
    {"indices 7 and 200", 250, 120, 8, 7, 200, Pattern::RANDOM, 8, 40, 0},
    {"indices 200 and 3, bars", 333, 40, 8, 200, 3, Pattern::BARS, 9, 0, 0},
    {"barcode rows", 568, 100, 8, 0, 1, Pattern::BARS, 10, 0, 0},
    {"barcode rows, wide", 3001, 300, 8, 1, 0, Pattern::BARS, 11, 0, 0},
    {"barcode rows, flawed", 568, 100, 8, 0, 1, Pattern::FLAWED_BARS, 24, 1, 0},
    {"barcode rows around a band of text", 568, 150, 8, 0, 1, Pattern::BANDED_BARS, 25, 30, 0},
    {"one index", 97, 31, 8, 5, 5, Pattern::RANDOM, 12, 50, 0},
    {"1 bit, one index", 64, 64, 1, 1, 1, Pattern::RANDOM, 13, 50, 0},
    {"1 bit, random", 301, 157, 1, 0, 1, Pattern::RANDOM, 14, 50, 0},
    {"1 bit, bars", 568, 100, 1, 1, 0, Pattern::BARS, 15, 0, 0},
    {"1 bit, ones first", 200, 50, 1, 0, 1, Pattern::LEAD_THEN_RANDOM, 16, 50, 100},
    {"1 bit, few zeros", 500, 500, 1, 0, 1, Pattern::RANDOM, 17, 98, 0},
    {"1 bit, the hash hides a key", 500, 500, 1, 0, 1, Pattern::RANDOM, 5, 70, 0},
    {"4 bit, indices 2 and 9", 123, 45, 4, 2, 9, Pattern::RANDOM, 18, 50, 0},
    {"4 bit, threes first", 211, 60, 4, 0, 3, Pattern::LEAD_THEN_RANDOM, 19, 50, 600},
    {"8 bit, seventeens first", 211, 60, 8, 0, 17, Pattern::LEAD_THEN_RANDOM, 20, 50, 200},
    {"8 bit, few zeros beside 17", 500, 400, 8, 0, 17, Pattern::RANDOM, 21, 99, 0},
};

TEST(GifTwoColourLzw, WritesTheBytesOfTheHashingCompressor) {
  const bool pillow = image_test::have_pillow();
  codec_test::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxImage image(c.width, c.height, c.bpp);
    codec_test::fill_pattern(image, c.seed);  // distinct palette colours
    paint(image, c);
    LzwRoads roads(image);
    std::vector<BYTE> two_colour;
    ASSERT_TRUE(roads.TwoColor(two_colour));
    const std::vector<BYTE> hashed = roads.Hashed();
    EXPECT_TRUE(two_colour == hashed) << two_colour.size() << " bytes, hashed " << hashed.size();

    const auto file = encode_gif(image);
    TxImage loaded;
    ASSERT_TRUE(loaded.Decode(const_cast<BYTE*>(file.data()), static_cast<DWORD>(file.size()), FORMAT_GIF));
    const auto expected = expected_rgba(image);
    EXPECT_TRUE(expected_rgba(loaded) == expected);
    if (pillow) {
      const std::string path = dir.file(std::to_string(c.seed) + ".gif");
      codec_test::write_file(path, file);
      EXPECT_TRUE(codec_test::pillow_rgba(path) == expected);
    }
  }
}

TEST(GifTwoColourLzw, AThirdIndexAnywhereLeavesThePictureToTheHashingCompressor) {
  const struct {
    long x, top;
  } places[] = {{0, 0}, {12, 0}, {5, 40}, {12, 76}};
  for (const auto& place : places) {
    SCOPED_TRACE(std::to_string(place.x) + ", " + std::to_string(place.top));
    TxImage image(13, 77, 8);
    paint(image, cases[3]);
    image.SetPixelIndex(place.x, 76 - place.top, 2);
    LzwRoads roads(image);
    std::vector<BYTE> data;
    EXPECT_FALSE(roads.TwoColor(data));
    EXPECT_TRUE(data.empty());
  }
}

}  // namespace
