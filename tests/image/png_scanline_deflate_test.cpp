// The codec's own deflate of small two-colour pictures must inflate, through
// zlib, to exactly the scanlines it was given, whatever their form.
#include "image/png_scanline_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct ScanlineCase {
  std::string name;
  std::size_t stride;
  std::size_t rows;
  std::function<unsigned char(std::size_t row, std::size_t column)> byte;  // column 0 is the filter byte
};

Bytes scanlines_of(const ScanlineCase& c) {
  Bytes out(c.stride * c.rows);
  for (std::size_t y = 0; y < c.rows; ++y)
    for (std::size_t x = 0; x < c.stride; ++x) out[y * c.stride + x] = x == 0 ? 0 : c.byte(y, x);
  return out;
}

Bytes deflated(const Bytes& scanlines, std::size_t stride) {
  Bytes out(scanline_deflate_bound(scanlines.size()));
  out.resize(deflate_scanlines(scanlines.data(), scanlines.size(), stride, out.data()));
  return out;
}

Bytes inflated(const Bytes& stream, std::size_t size) {
  Bytes out(size + 1);
  uLongf length = static_cast<uLongf>(out.size());
  EXPECT_EQ(uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
  out.resize(length);
  return out;
}

TEST(PngScanlineDeflate, InflatesToTheScanlines) {
  std::mt19937 random(7);
  Bytes noise(1 << 16);
  for (unsigned char& b : noise) b = static_cast<unsigned char>(random());
  const std::vector<ScanlineCase> cases = {
      {"one short row", 2, 1, [](std::size_t, std::size_t) { return 0xA5; }},
      {"rows alike", 13, 93, [](std::size_t, std::size_t x) { return static_cast<unsigned char>(x * 37); }},
      {"noise", 40, 50, [&](std::size_t y, std::size_t x) { return noise[y * 40 + x]; }},
      // Bars: runs of one byte across match lengths 3 to 258 and past them.
      {"runs", 700, 3,
       [](std::size_t y, std::size_t x) { return static_cast<unsigned char>((x / (y * 130 + 3)) % 2 ? 0xFF : 0x00); }},
      // Rows longer than a match, repeated with a changed byte now and then.
      {"long rows", 601, 9,
       [&](std::size_t y, std::size_t x) { return static_cast<unsigned char>(x == 300 + y ? 0x42 : noise[x]); }},
      // The farthest distance a match may reach.
      {"rows of 32 KiB", 32768, 3, [&](std::size_t y, std::size_t x) { return y == 1 ? noise[x] : noise[x % 1000]; }},
      // Every byte value, for the literal codes of 8 and 9 bits.
      {"every byte", 257, 2, [](std::size_t y, std::size_t x) { return static_cast<unsigned char>(x - 1 + y); }},
  };
  for (const ScanlineCase& c : cases) {
    const Bytes scanlines = scanlines_of(c);
    const Bytes stream = deflated(scanlines, c.stride);
    EXPECT_LE(stream.size(), scanline_deflate_bound(scanlines.size())) << c.name;
    EXPECT_EQ(inflated(stream, scanlines.size()), scanlines) << c.name;
  }
}

// Repeated rows and runs are what the matches are for: a barcode's rows
// must come out far smaller than they went in.
TEST(PngScanlineDeflate, FindsRepeatedRowsAndRuns) {
  const ScanlineCase bars = {"bars", 38, 290, [](std::size_t, std::size_t x) {
                               return static_cast<unsigned char>(x % 5 < 2 ? 0xFF : 0x00);
                             }};
  const Bytes scanlines = scanlines_of(bars);
  EXPECT_LT(deflated(scanlines, bars.stride).size() * 20, scanlines.size());
}

}  // namespace
