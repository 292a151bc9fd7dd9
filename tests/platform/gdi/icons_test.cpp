// Icons keep their own copies of the bitmaps they are made from and hand
// out new copies; only DestroyIcon releases them.
#include <gtest/gtest.h>

#include "tests/platform/gdi/canvas.h"

namespace {

// Puts the earlier bitmap back before DeleteDC, so the caller's bitmap is left unselected and can
// still be deleted.
COLORREF pixel_of(HBITMAP bitmap, int x, int y) {
  HDC context = CreateCompatibleDC(nullptr);
  HBITMAP previous = SelectObject(context, bitmap);
  COLORREF color = GetPixel(context, x, y);
  SelectObject(context, previous);
  DeleteDC(context);
  return color;
}

TEST(Icons, KeepCopiesAndHandOutNewOnes) {
  const int objects = live_gdi_objects();
  // The mask is white (transparent) on the left column of 2 x 2.
  const BYTE mask_rows[] = {0x80, 0, 0x80, 0};
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, mask_rows);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 2, 2);
  ReleaseDC(nullptr, screen);
  HDC context = CreateCompatibleDC(nullptr);
  HBITMAP previous = SelectObject(context, colour);
  SetPixel(context, 1, 0, RGB(10, 20, 30));
  SelectObject(context, previous);
  DeleteDC(context);

  ICONINFO made{TRUE, 1, 1, mask, colour};
  HICON icon = CreateIconIndirect(&made);
  ASSERT_NE(icon, nullptr);
  // The source bitmaps go before the icon is read, so pixels found later prove the icon holds its
  // own copies.
  DeleteObject(mask);
  DeleteObject(colour);

  ICONINFO parts{};
  ASSERT_EQ(GetIconInfo(icon, &parts), TRUE);
  EXPECT_EQ(parts.fIcon, TRUE);
  EXPECT_EQ(parts.xHotspot, 1u);
  EXPECT_EQ(pixel_of(parts.hbmColor, 1, 0), RGB(10, 20, 30));
  EXPECT_EQ(pixel_of(parts.hbmMask, 0, 1), RGB(255, 255, 255));
  EXPECT_EQ(pixel_of(parts.hbmMask, 1, 1), RGB(0, 0, 0));
  ICONINFO again{};
  ASSERT_EQ(GetIconInfo(icon, &again), TRUE);
  // Each GetIconInfo call makes fresh bitmaps owned by the caller; all four are deleted, and the
  // final count shows none leaked.
  EXPECT_NE(again.hbmColor, parts.hbmColor);
  for (HBITMAP bitmap : {parts.hbmColor, parts.hbmMask, again.hbmColor, again.hbmMask}) {
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
  }

  // DeleteObject refuses an icon; only DestroyIcon frees it, and only once.
  EXPECT_EQ(DeleteObject(reinterpret_cast<HGDIOBJ>(icon)), FALSE);
  EXPECT_EQ(DestroyIcon(icon), TRUE);
  EXPECT_EQ(DestroyIcon(icon), FALSE);
  EXPECT_EQ(GetIconInfo(icon, &parts), FALSE);
  EXPECT_EQ(live_gdi_objects(), objects);
}

TEST(Icons, RefuseMissingAndMismatchedBitmaps) {
  const int objects = live_gdi_objects();
  HBITMAP mask = CreateBitmap(2, 2, 1, 1, nullptr);
  HBITMAP odd_mask = CreateBitmap(2, 3, 1, 1, nullptr);
  HBITMAP wide = CreateBitmap(3, 2, 1, 32, nullptr);
  HBITMAP released = CreateBitmap(2, 2, 1, 32, nullptr);
  DeleteObject(released);
  // Refused: no mask, a released colour or mask, a 3 x 2 colour over a 2 x 2 mask, and a mono mask
  // 3 rows high, which cannot split into two equal halves.
  const ICONINFO cases[] = {
      {TRUE, 0, 0, nullptr, nullptr},  {TRUE, 0, 0, mask, released}, {TRUE, 0, 0, released, nullptr},
      {TRUE, 0, 0, mask, wide},        {TRUE, 0, 0, odd_mask, nullptr},
  };
  for (const ICONINFO& info : cases) EXPECT_EQ(CreateIconIndirect(&info), nullptr);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  ICONINFO parts{};
  // A bitmap handle cast to an icon is rejected by both icon calls.
  EXPECT_EQ(GetIconInfo(reinterpret_cast<HICON>(mask), &parts), FALSE);
  EXPECT_EQ(DestroyIcon(reinterpret_cast<HICON>(mask)), FALSE);

  // A monochrome icon: one mask of both halves, no colour bitmap.
  const ICONINFO mono{TRUE, 0, 0, mask, nullptr};
  HICON icon = CreateIconIndirect(&mono);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(GetIconInfo(icon, &parts), TRUE);
  EXPECT_EQ(parts.hbmColor, nullptr);
  // hbmColor is null for a monochrome icon, so only the mask copy needs deleting.
  DeleteObject(parts.hbmMask);
  // A spent quota hands out no half of the pair.
  set_gdi_object_quota(live_gdi_objects());
  EXPECT_EQ(GetIconInfo(icon, &parts), FALSE);
  set_gdi_object_quota(-1);
  DestroyIcon(icon);
  for (HBITMAP bitmap : {mask, odd_mask, wide}) DeleteObject(bitmap);
  EXPECT_EQ(live_gdi_objects(), objects);
}

}  // namespace
