// Regions: rectangles combined by every mode, with their boxes, shapes and
// points, and the handle rules every object follows.
#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"

namespace {

// The region's pixels inside 0..7 x 0..7, one text row per pixel row.
std::string picture(HRGN region) {
  // Eight by eight pixels are enough to hold every shape these tests make.
  std::string rows;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) rows += PtInRegion(region, x, y) ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

TEST(Regions, CombineByEveryMode) {
  // First: columns 1-4 of rows 1-3; second: columns 3-5 of rows 2-4.
  struct Case {
    int mode;
    int shape;
    RECT box;
    const char* rows;
  };
  // CombineRgn and GetRgnBox return SIMPLEREGION for one rectangle and COMPLEXREGION otherwise;
  // each box is the bounding rectangle with right and bottom exclusive.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {3, 2, 5, 4}, "........\n........\n...##...\n...##...\n........\n........\n........\n........\n"},
      {RGN_OR, COMPLEXREGION, {1, 1, 6, 5}, "........\n.####...\n.#####..\n.#####..\n...###..\n........\n........\n........\n"},
      {RGN_XOR, COMPLEXREGION, {1, 1, 6, 5}, "........\n.####...\n.##..#..\n.##..#..\n...###..\n........\n........\n........\n"},
      {RGN_DIFF, COMPLEXREGION, {1, 1, 5, 4}, "........\n.####...\n.##.....\n.##.....\n........\n........\n........\n........\n"},
      {RGN_COPY, SIMPLEREGION, {1, 1, 5, 4}, "........\n.####...\n.####...\n.####...\n........\n........\n........\n........\n"},
  };
  // Swapped corners are ordered to 1, 1 to 5, 4, as the RGN_COPY case shows.
  HRGN first = CreateRectRgn(5, 4, 1, 1);  // corners in any order
  HRGN second = CreateRectRgn(3, 2, 6, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // A fresh empty destination for each mode; CombineRgn replaces whatever it held.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.shape);
    RECT box{};
    EXPECT_EQ(GetRgnBox(result, &box), c.shape);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    EXPECT_EQ(picture(result), c.rows);
    EXPECT_EQ(DeleteObject(result), TRUE);
  }
  DeleteObject(first);
  DeleteObject(second);
}

TEST(Regions, TouchingRectanglesMergeAndTheDestinationMayBeASource) {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  RECT box{1, 1, 1, 1};
  // GetRgnBox on an empty region writes a zero box, so right goes from 1 to 0.
  EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);
  EXPECT_EQ(box.right, 0);
  for (int y = 2; y < 6; ++y) {
    HRGN row = CreateRectRgn(1, y, 4, y + 1);
    // Each new row touches the bottom edge of the previous ones, so the union stays a single
    // rectangle even though region is both destination and first source.
    EXPECT_EQ(CombineRgn(region, region, row, RGN_OR), SIMPLEREGION);
    DeleteObject(row);
  }
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.bottom, 6);
  // A region XORed with itself is empty.
  EXPECT_EQ(CombineRgn(region, region, region, RGN_XOR), NULLREGION);
  DeleteObject(region);
}

TEST(Regions, RefuseBadHandlesAndModes) {
  // The object count is compared at the end to show every object made here, including the released
  // region, has gone.
  const int objects = live_gdi_objects();
  HRGN good = CreateRectRgn(0, 0, 2, 2);
  HRGN released = CreateRectRgn(0, 0, 1, 1);
  DeleteObject(released);
  HDC context = CreateCompatibleDC(nullptr);
  HRGN wrong_kind = reinterpret_cast<HRGN>(context);
  for (HRGN bad : {static_cast<HRGN>(nullptr), released, wrong_kind}) {
    RECT box{};
    EXPECT_EQ(CombineRgn(bad, good, good, RGN_OR), RGN_ERROR);
    EXPECT_EQ(CombineRgn(good, bad, good, RGN_OR), RGN_ERROR);
    EXPECT_EQ(CombineRgn(good, good, bad, RGN_AND), RGN_ERROR);
    EXPECT_EQ(GetRgnBox(bad, &box), RGN_ERROR);
    EXPECT_EQ(PtInRegion(bad, 0, 0), FALSE);
  }
  // RGN_COPY reads only the first source, so a null second one is accepted.
  EXPECT_EQ(CombineRgn(good, good, nullptr, RGN_COPY), SIMPLEREGION);
  // Modes 0 and 6 lie just outside RGN_AND to RGN_COPY, 1 to 5.
  EXPECT_EQ(CombineRgn(good, good, good, 0), RGN_ERROR);
  EXPECT_EQ(CombineRgn(good, good, good, 6), RGN_ERROR);
  EXPECT_EQ(GetRgnBox(good, nullptr), RGN_ERROR);
  EXPECT_EQ(SelectObject(context, as_object(good)), nullptr);
  EXPECT_EQ(PtInRegion(good, 1, 1), TRUE);  // the region came through unchanged
  EXPECT_EQ(DeleteObject(good), TRUE);
  // A second delete of the same handle fails.
  EXPECT_EQ(DeleteObject(good), FALSE);
  DeleteDC(context);
  EXPECT_EQ(live_gdi_objects(), objects);
}

}  // namespace
