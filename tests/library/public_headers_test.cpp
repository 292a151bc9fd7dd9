// The public headers define none of the macros hosts commonly define
// themselves, and the constants of the C and C++ headers agree.

#include <tresslin/encode_service.h>
#include <tresslin/gif_encoder.h>
#include <tresslin/tresslin.h>
#include <tresslin/tximage.h>

#include <gtest/gtest.h>

#if defined(TRUE) || defined(FALSE) || defined(RGB) || defined(min) || defined(max)
#error "a public header defines TRUE, FALSE, RGB, min or max as a macro"
#endif

namespace {

TEST(PublicHeaders, AgreeOnTheValuesOfTheProperties) {
  EXPECT_EQ(TextAlign::LEFT, TRESSLIN_TEXT_LEFT);
  EXPECT_EQ(TextAlign::CENTER, TRESSLIN_TEXT_CENTER);
  EXPECT_EQ(TextAlign::RIGHT, TRESSLIN_TEXT_RIGHT);
  EXPECT_EQ(TextAlign::VCENTER, TRESSLIN_TEXT_VCENTER);
  EXPECT_EQ(TextAlign::BOTTOM, TRESSLIN_TEXT_BOTTOM);
  EXPECT_EQ(OutputOptions::BIND, TRESSLIN_BARS_BIND);
  EXPECT_EQ(OutputOptions::BOX, TRESSLIN_BARS_BOX);
  EXPECT_EQ(static_cast<int>(TRESSLIN_PNG), static_cast<int>(FORMAT_PNG));
  EXPECT_EQ(static_cast<int>(TRESSLIN_GIF), static_cast<int>(FORMAT_GIF));
  EXPECT_EQ(static_cast<int>(TRESSLIN_BMP), static_cast<int>(FORMAT_BMP));
}

}  // namespace
