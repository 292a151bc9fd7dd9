// The selection: the shapes' worked examples, the box rules, polygons that
// never divide by zero, a flood fill that grows as needed, and the plane's
// copies, splits and regions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/tximage.h"
#include "platform/gdi/gdi.h"
#include "tests/image/bmp_test_util.h"
#include "tests/image/failing_allocations.h"

namespace {

using image_test::OpenImage;

// The plane as text, top row first: '#' for 255, '+' for another non-zero
// byte, '.' for 0.
std::string plane_picture(const OpenImage& image) {
  // Rows are stored bottom-up at y * width + x, so walking y down from height - 1 prints the top
  // row first, in the same layout box_picture builds.
  std::string rows;
  for (long y = static_cast<long>(image.GetHeight()) - 1; y >= 0; --y) {
    for (long x = 0; x < static_cast<long>(image.GetWidth()); ++x) {
      const BYTE value = image.SelectionPlane[y * image.GetWidth() + x];
      rows += value == 255 ? '#' : value != 0 ? '+' : '.';
    }
    rows += '\n';
  }
  return rows;
}

// A picture of '.' with '#' over columns left..right - 1 of rows
// bottom..top - 1 (rows counted from the bottom).
std::string box_picture(int width, int height, int left, int right, int bottom, int top) {
  std::string rows;
  for (int y = height - 1; y >= 0; --y) {
    // The ranges are half-open: left 2, right 6 marks columns 2 to 5, and bottom 1, top 5 marks
    // rows 1 to 4.
    for (int x = 0; x < width; ++x) rows += x >= left && x < right && y >= bottom && y < top ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

// Each field of SelectionGetBox is compared on its own, so a failure names the edge that differs.
void expect_box(const TxImage& image, LONG left, LONG right, LONG bottom, LONG top) {
  RECT box{};
  image.SelectionGetBox(box);
  EXPECT_EQ(box.left, left);
  EXPECT_EQ(box.right, right);
  EXPECT_EQ(box.bottom, bottom);
  EXPECT_EQ(box.top, top);
}

TEST(Selection, RectanglesSelectUpToTheirRightAndTopEdges) {
  OpenImage image(10, 10, 8);
  // RECT's field order is left, top, right, bottom, so {2, 5, 6, 1} selects columns 2 to 5 and
  // rows 1 to 4: the right and top edges are excluded from the pixels but reported as they are in
  // the box.
  ASSERT_TRUE(image.SelectionAddRect(RECT{2, 5, 6, 1}));
  EXPECT_EQ(plane_picture(image), box_picture(10, 10, 2, 6, 1, 5));
  expect_box(image, 2, 6, 1, 5);

  // Wholly left of the image: nothing selected, but the box reaches x 0.
  OpenImage left_of(10, 10, 8);
  // Both x values clamp to 0, leaving no columns, while the y range 1 to 5 survives into the box
  // unchanged.
  ASSERT_TRUE(left_of.SelectionAddRect(RECT{-10, 5, -2, 1}));
  EXPECT_EQ(plane_picture(left_of), box_picture(10, 10, 0, 0, 0, 0));
  expect_box(left_of, 0, 0, 1, 5);

  // Corners in any order and past the image are clamped.
  ASSERT_TRUE(image.SelectionAddRect(RECT{12, -3, 8, 2}));
  expect_box(image, 2, 10, 0, 5);
  EXPECT_TRUE(image.SelectionIsInside(9, 0));
  EXPECT_FALSE(image.SelectionIsInside(7, 0));
}

TEST(Selection, WithoutAPlaneEveryPixelOfTheImageIsInside) {
  // A 24-bit image starts with no selection plane, and then SelectionIsInside answers by the image
  // bounds alone.
  TxImage image(4, 3, 24);
  EXPECT_FALSE(image.SelectionIsValid());
  EXPECT_TRUE(image.SelectionIsInside(0, 0));
  EXPECT_TRUE(image.SelectionIsInside(3, 2));
  EXPECT_FALSE(image.SelectionIsInside(4, 0));
  EXPECT_FALSE(image.SelectionIsInside(0, -1));
  // Creating the plane zeroes it, so nothing is inside any more, and the box starts inverted (left
  // at the width, bottom at the height) so that any later union replaces it.
  ASSERT_TRUE(image.SelectionCreate());
  EXPECT_FALSE(image.SelectionIsInside(0, 0));
  expect_box(image, 4, 0, 3, 0);  // the empty box
}

TEST(Selection, EllipseFollowsItsArcs) {
  OpenImage image(10, 10, 8);
  // Radii 4 and 3 around (5, 5).
  ASSERT_TRUE(image.SelectionAddEllipse(RECT{1, 8, 9, 2}));
  EXPECT_EQ(plane_picture(image),
            "..........\n"
            "..........\n"
            ".....#....\n"
            "...#####..\n"
            "..#######.\n"
            "..#######.\n"
            "...#####..\n"
            "..........\n"
            "..........\n"
            "..........\n");
  expect_box(image, 1, 9, 2, 8);

  OpenImage thin(10, 10, 8);
  // A one-pixel-wide rectangle gives a radius of 0, so the call fails, yet the plane it creates
  // stays in place.
  EXPECT_FALSE(thin.SelectionAddEllipse(RECT{3, 8, 4, 2}));  // radius 0
  EXPECT_TRUE(thin.SelectionIsValid());
  // Far outside the image: nothing selected, nothing computed out there.
  EXPECT_TRUE(thin.SelectionAddEllipse(RECT{-2000000000, 2000000000, 2000000000, 1900000000}));
}

TEST(Selection, AxisParallelPolygonSelectsExactlyItsPixels) {
  OpenImage image(10, 10, 8);
  POINT square[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // Unlike rectangles, a polygon includes its far edges: points 2 to 6 select columns and rows 2
  // to 6, hence box_picture's 7.
  ASSERT_TRUE(image.SelectionAddPolygon(square, 4));
  EXPECT_EQ(plane_picture(image), box_picture(10, 10, 2, 7, 2, 7));
  // The working box is the points' box widened by one pixel.
  expect_box(image, 1, 8, 1, 8);

  // Edges of no length: a repeated point selects that one pixel.
  OpenImage dot(5, 5, 8);
  POINT same[] = {{3, 1}, {3, 1}, {3, 1}};
  ASSERT_TRUE(dot.SelectionAddPolygon(same, 3));
  EXPECT_EQ(plane_picture(dot), box_picture(5, 5, 3, 4, 1, 2));
}

TEST(Selection, SubPolygonsRepeatedAfterASeparatorSelectTheSame) {
  OpenImage once(12, 12, 8);
  OpenImage twice(12, 12, 8);
  POINT triangle[] = {{1, 1}, {10, 3}, {4, 10}};
  // The point {-1, 0} separates two copies of the same triangle, and selecting a region twice must
  // give the same plane as selecting it once.
  POINT two[] = {{1, 1}, {10, 3}, {4, 10}, {-1, 0}, {1, 1}, {10, 3}, {4, 10}};
  ASSERT_TRUE(once.SelectionAddPolygon(triangle, 3));
  ASSERT_TRUE(twice.SelectionAddPolygon(two, 7));
  EXPECT_EQ(plane_picture(twice), plane_picture(once));
  // This makes sure the triangle selected something, so the equality above compares more than two
  // empty planes.
  EXPECT_NE(plane_picture(once).find('#'), std::string::npos);
  // A null point array, and fewer than three points, are both refused.
  EXPECT_FALSE(once.SelectionAddPolygon(nullptr, 3));
  EXPECT_FALSE(once.SelectionAddPolygon(triangle, 2));
}

TEST(Selection, LargePolygonsFillAndAFailedAllocationChangesNothing) {
  // A 4000 × 4000 1-bit image keeps the pixel data small while the plane still holds sixteen
  // million bytes.
  OpenImage image(4000, 4000, 1);
  // A triangle over half the image: the outside fill covers millions of
  // pixels.
  POINT triangle[] = {{0, 0}, {3999, 0}, {0, 3999}};
  ASSERT_TRUE(image.SelectionAddPolygon(triangle, 3));
  // The long edge runs along x + y = 3999: (1990, 1990) sums to 3980 and lies inside, (2010, 2010)
  // sums to 4020 and lies outside.
  EXPECT_TRUE(image.SelectionIsInside(10, 10));
  EXPECT_TRUE(image.SelectionIsInside(1990, 1990));
  EXPECT_FALSE(image.SelectionIsInside(2010, 2010));
  EXPECT_FALSE(image.SelectionIsInside(3999, 3999));

  OpenImage small(40, 40, 8);
  // Left 1, top 3, right 5, bottom 1: an earlier selection that a failed polygon must leave as it
  // is.
  ASSERT_TRUE(small.SelectionAddRect(RECT{1, 3, 5, 1}));
  const std::string before = plane_picture(small);
  POINT square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  for (int allowed : {0, 1}) {  // the scratch plane, then the fill's seeds
    bool added = true;
    {
      FailingAllocations failing(allowed);
      added = small.SelectionAddPolygon(square, 4);
    }
    // Each failure point must give false and leave both the earlier pixels and the box 1..5 by
    // 1..3 unchanged.
    EXPECT_FALSE(added) << allowed;
    EXPECT_EQ(plane_picture(small), before) << allowed;
    expect_box(small, 1, 5, 1, 3);
  }
}

TEST(Selection, ColoursAndPixels) {
  OpenImage image(5, 4, 24);
  // RGBQUAD holds blue, green, red, reserved in that order, so {0, 0, 255, 0} is pure red.
  const RGBQUAD red{0, 0, 255, 0};
  image.SetPixelColor(1, 1, red);
  image.SetPixelColor(3, 2, red);
  ASSERT_TRUE(image.SelectionAddColor(RGBQUAD{0, 0, 255, 99}));  // alpha plays no part
  EXPECT_EQ(plane_picture(image),
            ".....\n"
            "...#.\n"
            ".#...\n"
            ".....\n");
  // Boxes from colour matches are inclusive: pixel (3, 2) gives right 3 and top 2, where a
  // rectangle would give 4 and 3.
  expect_box(image, 1, 3, 1, 2);  // inclusive values
  ASSERT_TRUE(image.SelectionAddColor(RGBQUAD{1, 2, 3, 0}));  // no match
  expect_box(image, 1, 3, 1, 2);

  // (4, 3) is the last pixel of a 5 × 4 image, while (5, 0) and (0, -1) lie just outside it.
  EXPECT_TRUE(image.SelectionAddPixel(4, 3));
  EXPECT_FALSE(image.SelectionAddPixel(5, 0));
  EXPECT_FALSE(image.SelectionAddPixel(0, -1));
  EXPECT_TRUE(image.SelectionIsInside(4, 3));
  expect_box(image, 1, 3, 1, 2);  // pixels leave the box alone
}

TEST(Selection, InvertCopySplitClearDelete) {
  OpenImage image(4, 3, 8);
  // Inverting needs a plane, so the first call fails, and after SelectionCreate every 0 becomes
  // 255.
  EXPECT_FALSE(image.SelectionInvert());
  ASSERT_TRUE(image.SelectionCreate());
  ASSERT_TRUE(image.SelectionInvert());
  EXPECT_EQ(plane_picture(image), "####\n####\n####\n");
  // Inverting changes the pixels only, so the box stays the empty one from SelectionCreate.
  expect_box(image, 4, 0, 3, 0);

  // Index 1 is row 0, column 1; a value other than 0 or 255 checks that copies and splits carry
  // bytes over exactly.
  image.SelectionPlane[1] = 7;
  OpenImage copy(4, 3, 24);
  // Copying needs equal sizes only: an 8-bit plane goes into a 24-bit image, but a 3 × 3 image or
  // a source without a plane fails.
  ASSERT_TRUE(copy.SelectionCopy(image));
  EXPECT_EQ(plane_picture(copy), plane_picture(image));
  TxImage other_size(3, 3, 8);
  EXPECT_FALSE(other_size.SelectionCopy(image));
  TxImage no_plane(4, 3, 8);
  EXPECT_FALSE(copy.SelectionCopy(no_plane));

  TxImage split;
  // The split image is 8-bit greyscale whose pixel indices are the plane's bytes, so (1, 0) reads
  // 7 and any other pixel 255.
  ASSERT_TRUE(image.SelectionSplit(&split));
  EXPECT_EQ(split.GetBpp(), 8);
  EXPECT_TRUE(split.IsGrayScale());
  EXPECT_EQ(split.GetPixelIndex(1, 0), 7);
  EXPECT_EQ(split.GetPixelIndex(2, 2), 255);
  EXPECT_FALSE(image.SelectionSplit(nullptr));

  // Clearing zeroes the plane, while deleting frees it, after which clearing and splitting both
  // fail.
  ASSERT_TRUE(image.SelectionClear());
  EXPECT_EQ(plane_picture(image), "....\n....\n....\n");
  ASSERT_TRUE(image.SelectionDelete());
  EXPECT_FALSE(image.SelectionIsValid());
  EXPECT_FALSE(image.SelectionClear());
  EXPECT_FALSE(image.SelectionSplit(&split));
}

TEST(Selection, RegionsTakeTheRunsOf255WithBottomUpRows) {
  // The count of live GDI objects is taken first and compared at the end, so every region this
  // test creates must be released.
  const int objects = live_gdi_objects();
  OpenImage image(6, 4, 8);
  // This selects columns 1 to 3 of rows 1 and 2, and the region keeps those row numbers, so its
  // box reads top 1, bottom 3.
  ASSERT_TRUE(image.SelectionAddRect(RECT{1, 3, 4, 1}));
  // Only bytes equal to 255 enter the region: the 1 at (5, 0) is left out, as PtInRegion confirms.
  image.SelectionPlane[5] = 1;  // row 0, column 5: neither 0 nor 255
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  ASSERT_TRUE(image.SelectionToHRGN(region));
  RECT box{};
  // SIMPLEREGION says the region is a single rectangle, which is all the plane's runs form.
  EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.top, 1);
  EXPECT_EQ(box.bottom, 3);
  EXPECT_FALSE(PtInRegion(region, 5, 0));
  DeleteObject(region);

  // A null handle, a deleted handle and an image without a plane each make the conversion fail.
  HRGN none = nullptr;
  EXPECT_FALSE(image.SelectionToHRGN(none));
  HRGN released = CreateRectRgn(0, 0, 1, 1);
  DeleteObject(released);
  EXPECT_FALSE(image.SelectionToHRGN(released));
  TxImage no_plane(2, 2, 8);
  HRGN unused = CreateRectRgn(0, 0, 0, 0);
  EXPECT_FALSE(no_plane.SelectionToHRGN(unused));
  DeleteObject(unused);
  EXPECT_EQ(live_gdi_objects(), objects);
}

TEST(Selection, EmptyImagesRefuseEveryOperation) {
  // A default-constructed image has no pixels, and every selection call on it must return false,
  // SelectionIsInside included.
  TxImage empty;
  POINT triangle[] = {{0, 0}, {1, 0}, {0, 1}};
  HRGN region = nullptr;
  TxImage dest;
  EXPECT_FALSE(empty.SelectionCreate());
  EXPECT_FALSE(empty.SelectionAddRect(RECT{0, 1, 1, 0}));
  EXPECT_FALSE(empty.SelectionAddEllipse(RECT{0, 4, 4, 0}));
  EXPECT_FALSE(empty.SelectionAddPolygon(triangle, 3));
  EXPECT_FALSE(empty.SelectionAddColor(RGBQUAD{}));
  EXPECT_FALSE(empty.SelectionAddPixel(0, 0));
  EXPECT_FALSE(empty.SelectionIsInside(0, 0));
  EXPECT_FALSE(empty.SelectionInvert());
  EXPECT_FALSE(empty.SelectionSplit(&dest));
  EXPECT_FALSE(empty.SelectionToHRGN(region));
}

}  // namespace
