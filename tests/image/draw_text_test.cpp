// Text drawn into images: where the ink lands (not the glyphs' exact
// pixels), the box of DrawStringEx with its alignment, corners, opacity and
// lines, the record's defaults and normalisation, and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "image/tximage.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr RGBQUAD WHITE{255, 255, 255, 0};
constexpr RGBQUAD RED{0, 0, 255, 0};
constexpr COLORREF RED_COLOR = RGB(255, 0, 0);
constexpr COLORREF BLUE_COLOR = RGB(0, 0, 255);

bool same(RGBQUAD a, RGBQUAD b) {
  return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue;
}

// Pixels of one colour, in rows counted from the top.
struct Ink {
  long left = std::numeric_limits<long>::max();
  long top = std::numeric_limits<long>::max();
  long right = -1;  // inclusive
  long bottom = -1;
  long count = 0;
  long width() const { return right - left + 1; }
  long height() const { return bottom - top + 1; }
};

Ink ink_of(const TxImage& image, RGBQUAD color) {
  Ink ink;
  const long height = static_cast<long>(image.GetHeight());
  for (long y = 0; y < height; ++y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
      if (!same(image.GetPixelColor(x, height - 1 - y), color)) continue;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x);
      ink.bottom = std::max(ink.bottom, y);
      ++ink.count;
    }
  }
  return ink;
}

TxImage white_image(long width, long height) {
  TxImage image(width, height, 24);
  image.Clear(255);
  return image;
}

TxImage::tagTxTextInfo text_record(const char* text) {
  TxImage::tagTxTextInfo info;
  TxImage().InitTextInfo(&info);
  std::strcpy(info.Text, text);
  std::strcpy(info.Font.lfFaceName, "DejaVu Sans");
  info.Font.lfCharSet = ANSI_CHARSET;
  info.TextColor = RED_COLOR;
  info.BoxColor = BLUE_COLOR;
  return info;
}

TEST(DrawString, InkRisesFromRowYInTheGivenColour) {
  TxImage image = white_image(200, 60);
  image.AlphaCreate();
  image.AlphaSet(255);
  const RGBQUAD colour{0, 0, 255, 70};
  EXPECT_EQ(image.DrawString(nullptr, 10, 40, "Hi there", colour, "DejaVu Sans", -20, FW_BOLD, 0, 0, true), 1);
  const Ink ink = ink_of(image, colour);
  ASSERT_GT(ink.count, 20);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.left, 14);
  EXPECT_LE(ink.bottom, 40);
  EXPECT_GE(ink.top, 40 - 24);
  EXPECT_GT(ink.height(), 10);
  // Every pixel is the colour or untouched white; the alpha plane took the
  // colour's alpha where ink landed.
  EXPECT_EQ(ink.count + ink_of(image, WHITE).count, 200 * 60);
  long inked_alpha = 0;
  for (long y = 0; y < 60; ++y)
    for (long x = 0; x < 200; ++x) inked_alpha += image.AlphaGet(x, y) == 70;
  EXPECT_EQ(inked_alpha, ink.count);

  // Text that runs past the image is cut off.
  TxImage small = white_image(20, 10);
  EXPECT_EQ(small.DrawString(nullptr, 5, 5, "WWWWWW", RED, "DejaVu Sans", -20, FW_NORMAL, 0, 0, false), 1);
  EXPECT_GT(ink_of(small, RED).count, 0);
}

TEST(DrawString, NothingToDrawReturns1) {
  TxImage image = white_image(40, 20);
  EXPECT_EQ(image.DrawString(nullptr, 0, 19, nullptr, RED, "DejaVu Sans", -12, FW_NORMAL, 0, 0, false), 1);
  EXPECT_EQ(image.DrawString(nullptr, 0, 19, "text", RED, nullptr, -12, FW_NORMAL, 0, 0, false), 1);
  EXPECT_EQ(image.DrawString(nullptr, 0, 19, "", RED, "DejaVu Sans", -12, FW_NORMAL, 0, 0, false), 1);
  EXPECT_EQ(ink_of(image, WHITE).count, 40 * 20);
  TxImage empty;
  EXPECT_EQ(empty.DrawString(nullptr, 0, 0, "text", RED, "DejaVu Sans", -12, FW_NORMAL, 0, 0, false), 1);
}

TEST(DrawStringEx, InitTextInfoSetsTheDefaults) {
  TxImage::tagTxTextInfo info;
  std::memset(&info, 0x5A, sizeof info);
  TxImage().InitTextInfo(&info);
  EXPECT_STREQ(info.Text, "Sample Text 01234\xF5\xFB");
  EXPECT_EQ(info.Font.lfHeight, -36);
  EXPECT_EQ(info.Font.lfWidth, 0);
  EXPECT_EQ(info.Font.lfWeight, 400);
  EXPECT_EQ(info.Font.lfItalic, 0);
  EXPECT_EQ(info.Font.lfCharSet, 238);
  EXPECT_EQ(info.Font.lfQuality, 2);
  EXPECT_EQ(info.Font.lfPitchAndFamily, 0);
  EXPECT_STREQ(info.Font.lfFaceName, "Arial");
  EXPECT_EQ(info.TextColor, 0xA0FFFFu);
  EXPECT_EQ(info.Align, 1);
  EXPECT_EQ(info.Opaque, 1);
  EXPECT_EQ(info.BoxColor, 0x006020u);
  EXPECT_EQ(info.BoxOpacity, 0.0f);
  EXPECT_EQ(info.Reserved, 0);
  EXPECT_EQ(info.BoxRound, 20);
  // Zeroed as a whole: the bytes after the text too.
  EXPECT_EQ(info.Text[sizeof info.Text - 1], 0);
}

TEST(DrawStringEx, BoxStandsOnRowYPlacedByTheAlignment) {
  // The box is blue, the text red; x = 200 on a 400-wide image.
  struct Case {
    LONG align;
    const char* name;
  };
  const Case cases[] = {{0, "left"}, {1, "centre"}, {2, "right"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TxImage image = white_image(400, 100);
    TxImage::tagTxTextInfo info = text_record("Tresslin");
    info.Align = c.align;
    info.BoxRound = 0;
    EXPECT_EQ(image.DrawStringEx(nullptr, 200, 80, &info), 1);
    const Ink box = ink_of(image, {255, 0, 0, 0});
    const Ink text = ink_of(image, RED);
    ASSERT_GT(text.count, 20);
    // Without rounding the box is a full rectangle around the text.
    EXPECT_EQ(box.count + text.count, box.width() * box.height());
    EXPECT_EQ(box.bottom, 80);
    EXPECT_GE(text.left, box.left);
    EXPECT_LE(text.right, box.right);
    EXPECT_GE(text.top, box.top);
    EXPECT_LT(text.bottom, box.bottom);
    // The edge or middle the alignment puts at x.
    const long placed[] = {box.left, (box.left + box.right + 1) / 2, box.right + 1};
    EXPECT_NEAR(placed[c.align], 200, c.align == 1 ? 1 : 0);
  }
  // Pushed left past the edge, the box starts at column 0.
  TxImage image = white_image(400, 100);
  TxImage::tagTxTextInfo info = text_record("Tresslin");
  info.Align = 2;
  EXPECT_EQ(image.DrawStringEx(nullptr, 10, 80, &info), 1);
  EXPECT_EQ(ink_of(image, {255, 0, 0, 0}).left, 0);
}

TEST(DrawStringEx, RoundedCornersOpacityAndLines) {
  TxImage square = white_image(400, 150);
  TxImage::tagTxTextInfo info = text_record("Tresslin");
  info.BoxRound = 0;
  EXPECT_EQ(square.DrawStringEx(nullptr, 200, 140, &info), 1);
  const Ink one_line = ink_of(square, {255, 0, 0, 0});

  // Rounded: the corners stay white, the middles of the edges are box.
  TxImage rounded = white_image(400, 150);
  info.BoxRound = 50;
  EXPECT_EQ(rounded.DrawStringEx(nullptr, 200, 140, &info), 1);
  const Ink box = ink_of(rounded, {255, 0, 0, 0});
  auto at = [&](long x, long y) { return rounded.GetPixelColor(x, 149 - y); };
  EXPECT_TRUE(same(at(box.left, box.top), WHITE));
  EXPECT_TRUE(same(at(box.right, box.bottom), WHITE));
  EXPECT_TRUE(same(at(box.left, (box.top + box.bottom) / 2), {255, 0, 0, 0}));
  EXPECT_TRUE(same(at((box.left + box.right) / 2, box.top), {255, 0, 0, 0}));
  EXPECT_GT(box.width(), one_line.width());  // the rounding adds a border

  // Half opaque: each channel is old × 0.5 + box × 0.5, truncated.
  TxImage faint = white_image(400, 150);
  info.BoxRound = 0;
  info.BoxOpacity = 0.5f;
  EXPECT_EQ(faint.DrawStringEx(nullptr, 200, 140, &info), 1);
  EXPECT_EQ(ink_of(faint, {255, 127, 127, 0}).count, one_line.count);

  // Two lines: twice the height, the text in both halves.
  TxImage two = white_image(400, 150);
  info = text_record("Tres\r\nslin");
  info.BoxRound = 0;
  EXPECT_EQ(two.DrawStringEx(nullptr, 200, 140, &info), 1);
  const Ink tall = ink_of(two, {255, 0, 0, 0});
  EXPECT_EQ(tall.height(), 2 * one_line.height());
  const Ink text = ink_of(two, RED);
  EXPECT_LT(text.top, tall.top + tall.height() / 2);
  EXPECT_GT(text.bottom, tall.top + tall.height() / 2);

  // Without a box only the text is drawn.
  TxImage bare = white_image(400, 150);
  info.Opaque = 0;
  EXPECT_EQ(bare.DrawStringEx(nullptr, 0, 140, &info), 1);
  EXPECT_EQ(ink_of(bare, {255, 0, 0, 0}).count, 0);
  EXPECT_GT(ink_of(bare, RED).count, 0);
}

TEST(DrawStringEx, NormalisesTheRecordInPlace) {
  struct Case {
    LONG align;
    BYTE round;
    float opacity;
    LONG align_after;
    BYTE round_after;
    float opacity_after;
  };
  const Case cases[] = {
      {7, 60, 2.0f, 1, 10, 0.0f},
      {-1, 50, -0.5f, 1, 50, 0.0f},
      {2, 0, std::numeric_limits<float>::quiet_NaN(), 2, 0, 0.0f},
      {0, 51, 1.0f, 0, 10, 1.0f},
  };
  for (const Case& c : cases) {
    TxImage image = white_image(300, 60);
    TxImage::tagTxTextInfo info = text_record("x");
    info.Align = c.align;
    info.BoxRound = c.round;
    info.BoxOpacity = c.opacity;
    EXPECT_EQ(image.DrawStringEx(nullptr, 150, 50, &info), 1);
    EXPECT_EQ(info.Align, c.align_after);
    EXPECT_EQ(info.BoxRound, c.round_after);
    EXPECT_EQ(info.BoxOpacity, c.opacity_after);
  }
}

TEST(DrawStringEx, BadInput) {
  TxImage image = white_image(300, 60);
  EXPECT_EQ(image.DrawStringEx(nullptr, 0, 0, nullptr), -1);
  TxImage::tagTxTextInfo info = text_record("x");
  TxImage empty;
  EXPECT_EQ(empty.DrawStringEx(nullptr, 0, 0, &info), -1);

  // A text that fills the record without a terminating zero is read up to
  // its end; so is a face name without one.
  std::memset(info.Text, 'W', sizeof info.Text);
  std::memset(info.Font.lfFaceName, 'Z', sizeof info.Font.lfFaceName);
  EXPECT_EQ(image.DrawStringEx(nullptr, 0, 59, &info), 1);
  EXPECT_GT(ink_of(image, RED).count, 0);

  // Drawn through a caller's context as well as the screen's.
  HDC context = CreateCompatibleDC(nullptr);
  TxImage other = white_image(300, 60);
  TxImage::tagTxTextInfo record = text_record("x");
  EXPECT_EQ(other.DrawStringEx(context, 150, 50, &record), 1);
  EXPECT_GT(ink_of(other, RED).count, 0);
  DeleteDC(context);
}

TEST(DrawStringEx, SurfaceFailuresReturn0AndLeaveTheImage) {
  const int objects = live_gdi_objects();
  for (int room = 0; room < 3; ++room) {
    SCOPED_TRACE(room);
    TxImage image = white_image(300, 60);
    TxImage::tagTxTextInfo info = text_record("x");
    set_gdi_object_quota(objects + room);
    // Room for the screen, the context and the font is not room for the
    // section.
    EXPECT_EQ(image.DrawStringEx(nullptr, 150, 50, &info), 0);
    EXPECT_EQ(image.DrawString(nullptr, 0, 50, "x", RED, "DejaVu Sans", -20, FW_NORMAL, 0, 0, false), 0);
    set_gdi_object_quota(-1);
    EXPECT_EQ(ink_of(image, WHITE).count, 300 * 60);
    EXPECT_EQ(live_gdi_objects(), objects);
  }
}

}  // namespace
