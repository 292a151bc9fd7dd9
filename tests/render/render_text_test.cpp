/*
 * Tests text drawing in the renderer by rendering the fixture's "123" record twice: once with
 * char_size zero and once with the text settings. The box of changed pixels found by difference
 * shows where the text went. From that box the tests check band position, horizontal third,
 * clipping, affixes, colour and font. A death test checks, in a child process, that no font engine
 * starts and FreeType is not mapped until a picture has text. A table of extreme 16-bit settings
 * checks that rendering either refuses with the size error or returns a valid bitmap.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

#include "render/renderer.h"
#include "tests/render/picture.h"

namespace {

class RenderText : public RenderTest {
 protected:
  // Code 11 "123": 54 modules; with border 10 the picture is 228 x 100, the
  // bands 20 pixels high.
  RenderText() {
    std::strcpy(symbol.data_text, "123");
    symbol.border_width = 10;
  }

  // The picture with and without the text settings applied.
  std::pair<Picture, Picture> render_with_and_without(int char_size, int align) {
    // Saves the record, renders with char_size 0 as the text-free reference, then renders with the
    // given size and alignment. It restores the record afterwards, so later edits in a test start
    // from the saved settings.
    BarcodeSymbol settings = symbol;
    symbol.char_size = 0;
    Picture plain = read_picture(render_symbol(symbol));
    symbol = settings;
    symbol.char_size = char_size;
    symbol.text_align = align;
    Picture text = read_picture(render_symbol(symbol));
    symbol = settings;
    return {plain, text};
  }
};

TEST_F(RenderText, TextLandsInTheBandAndThirdItsFlagsName) {
  struct Case {
    int align;
    int first_row;
    int last_row;   // exclusive
    int third;      // 0 left, 1 centre, 2 right
  };
  // Each case gives the rows and the third of the 228-pixel width that the changes must stay
  // within. For example, centred bottom text may change only rows 80 to 99 and columns 76 to 151.
  const Case cases[] = {
      {DT_CENTER | DT_BOTTOM, 80, 100, 1},
      {DT_LEFT | DT_TOP, 0, 20, 0},
      {DT_RIGHT | DT_TOP, 0, 20, 2},
      {DT_RIGHT | DT_VCENTER, 35, 65, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    auto [plain, text] = render_with_and_without(12, c.align);
    ASSERT_EQ(text.width, 228);
    Difference d = difference(plain, text);
    // More than 10 changed pixels shows that text was drawn at all.
    ASSERT_GT(d.count, 10);
    EXPECT_GE(d.top, c.first_row);
    EXPECT_LT(d.bottom, c.last_row);
    EXPECT_GE(d.left, c.third * 228 / 3);
    EXPECT_LT(d.right, (c.third + 1) * 228 / 3);
  }
}

TEST_F(RenderText, TextBelowThePictureIsCutOff) {
  // With no border there is no band below the bars, so bottom-aligned text falls outside the
  // picture and changes no pixel.
  symbol.border_width = 0;
  auto [plain, text] = render_with_and_without(12, DT_CENTER | DT_BOTTOM);
  EXPECT_EQ(plain, text);
}

TEST_F(RenderText, CharSizeZeroDrawsNothing) {
  std::strcpy(symbol.prefix, "<<");
  std::strcpy(symbol.suffix, ">>");
  // Even with a prefix and suffix set, char_size 0 must leave the picture identical to the plain
  // one.
  auto [plain, text] = render_with_and_without(0, DT_CENTER | DT_BOTTOM);
  EXPECT_EQ(plain, text);
}

TEST_F(RenderText, PrefixAndSuffixSurroundTheDataText) {
  auto [plain, bare] = render_with_and_without(12, DT_CENTER | DT_BOTTOM);
  std::strcpy(symbol.prefix, "<<<");
  std::strcpy(symbol.suffix, ">>>");
  auto [unused, dressed] = render_with_and_without(12, DT_CENTER | DT_BOTTOM);
  Difference b = difference(plain, bare);
  Difference d = difference(plain, dressed);
  // The affixes must widen the changed box by more than 10 pixels on each side compared with the
  // bare data text.
  EXPECT_LT(d.left, b.left - 10);
  EXPECT_GT(d.right, b.right + 10);
  // Only the affixes when the data text is empty: nothing in the middle.
  symbol.data_text[0] = '\0';
  Picture affixes = read_picture(render_symbol(symbol));
  EXPECT_GT(difference(plain, affixes).count, 0);
}

TEST_F(RenderText, TextTakesTheForegroundColourAndTheNamedFont) {
  symbol.fore_color = RGB(200, 0, 0);
  auto [plain, red] = render_with_and_without(-16, DT_CENTER | DT_BOTTOM);
  // Every pixel of the bottom band must keep a red channel of at least 200, so only the foreground
  // red blended with white may appear there.
  for (int y = 80; y < 100; ++y) {
    for (int x = 0; x < 228; ++x) {
      COLORREF c = red.at(x, y);
      ASSERT_GE(GetRValue(c), 200) << x << "," << y;  // white fading to red
    }
  }
  std::strcpy(symbol.font_name, "Liberation Serif");
  auto [unused, serif] = render_with_and_without(-16, DT_CENTER | DT_BOTTOM);
  // Naming a different font must change the drawn text.
  EXPECT_NE(serif, red);
}

// Whether FreeType is mapped into the process.
bool font_library_loaded() { return dlopen("libfreetype.so.6", RTLD_NOW | RTLD_NOLOAD) != nullptr; }

TEST(RenderFonts, APictureWithoutTextStartsNoFontMachinery) {
  // The threadsafe style runs the body in a fresh child process, so no earlier test has already
  // started the fonts. The first render has no text and must leave the font engine stopped and
  // FreeType unmapped; the second, with char_size 12, must start both. The exit code carries the
  // result.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        BarcodeSymbol symbol;
        reset_symbol(symbol);
        std::strcpy(symbol.data_text, "123");
        DeleteObject(render_symbol(symbol));
        bool early = font_engine_started() || font_library_loaded();
        symbol.char_size = 12;
        DeleteObject(render_symbol(symbol));
        std::exit(!early && font_engine_started() && font_library_loaded() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(RenderText, SixteenBitSettingsNeverBreakTheRendering) {
  struct Case {
    int quiet_zone;
    int border;
    int char_size;
    int text_align;
    int rotation;
  };
  // Each case pushes one or more settings to a 16-bit extreme or an odd value, including rotations
  // that are not multiples of 90.
  const Case cases[] = {
      {-32768, 0, 12, 0, 0},          {20, -32768, 12, 0, 0},        {20, 32767, 12, 8, 0},
      {20, 0, 32767, 4, 0},           {20, 0, -32768, -1, 32767},    {1, 0, 32767, 32767, -32768},
      {0, -1, 12, DT_BOTTOM, 90},     {32767, 0, -32768, 5, 0},      {-1, 1, 1, -32768, 1},
      {20, 5, 12, 10, -32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.quiet_zone << " " << c.border << " " << c.char_size << " "
                                    << c.text_align << " " << c.rotation);
    reset_symbol(symbol);
    std::strcpy(symbol.data_text, "123");
    symbol.white_space_width = c.quiet_zone;
    symbol.border_width = c.border;
    symbol.char_size = c.char_size;
    symbol.text_align = c.text_align;
    symbol.rotate_angle = c.rotation;
    // Clears the error text so that a message left from an earlier case cannot satisfy the check.
    symbol.error_text[0] = '\0';
    HBITMAP bitmap = render_symbol(symbol);
    // A null bitmap is accepted only together with the size error; any bitmap returned must be a
    // GDI object that GetObjectA can describe.
    if (bitmap == nullptr) {
      EXPECT_STREQ(symbol.error_text, "error: image size out of range");
    } else {
      BITMAP description{};
      EXPECT_NE(GetObjectA(bitmap, sizeof description, &description), 0);
    }
  }
}

}  // namespace
