// Turning a finished barcode picture by a whole number of degrees.
#pragma once

#include "platform/win_types.h"

// A new bitmap holding the width x height bitmap selected into
// source_context turned by angle degrees (positive: counter-clockwise as
// seen on the picture), nearest neighbour, white where no source pixel
// lands. The source is left unchanged. Null when the turned picture would
// be larger than MAX_PICTURE_PIXELS or cannot be made.
HBITMAP rotate_bitmap(HDC source_context, int width, int height, int angle);

// Where rotate_bitmap puts the picture: the turned bitmap's size, and the
// map from a point (x, y) of the unturned picture to
// (xx * x + xy * y + dx, yx * x + yy * y + dy) of the turned one. For
// right angles the map is exact: every pixel of the source lands on the
// pixel the bitmap shows it in.
struct TurnedFrame {
  long long width;
  long long height;
  double xx, xy, dx;
  double yx, yy, dy;
};
TurnedFrame turned_frame(long long width, long long height, int angle);
