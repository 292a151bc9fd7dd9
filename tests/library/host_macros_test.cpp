// A host whose own headers come first and define TRUE, FALSE, RGB, min and
// max as macros, as many Windows-minded headers do, still compiles and uses
// the public headers. (The standard library's headers drop min and max.)

#define TRUE 1
#define FALSE 0
#define RGB(r, g, b) ((r) | ((g) << 8) | ((b) << 16))
#define min(a, b) ((a) < (b) ? (a) : (b))
#define max(a, b) ((a) > (b) ? (a) : (b))

#include <tresslin/encode_service.h>
#include <tresslin/gif_encoder.h>
#include <tresslin/tresslin.h>
#include <tresslin/tximage.h>

#include <gtest/gtest.h>

namespace {

TEST(HostMacros, LeaveTheHeadersUsable) {
  TxImage image(3, 2, 24, FORMAT_PNG);
  image.SetPixelColor(0, 0, static_cast<COLORREF>(RGB(255, 0, 0)));
  EXPECT_EQ(image.GetPixelColor(0, 0).rgbRed, 255);
  EXPECT_EQ((::RGB)(1, 2, 3), 0x030201u) << "the header's own function, reached past the macro";
  EXPECT_EQ(TRUE - FALSE, 1);
  EXPECT_EQ(TextAlign::CENTER | TextAlign::BOTTOM, TRESSLIN_TEXT_CENTER | TRESSLIN_TEXT_BOTTOM);
}

}  // namespace
