// A region: a set of pixels kept as bands, each a range of rows holding the
// same sorted, disjoint runs of columns. Bands are sorted, never overlap,
// and two touching bands never hold the same runs, so equal regions are
// kept alike. Regions are objects of their own and the clipping of a
// device context.
#pragma once

#include <vector>

#include "platform/gdi/object_table.h"

// Columns left to right - 1.
struct Run {
  int left;
  int right;
  bool operator==(const Run&) const = default;
};
using Runs = std::vector<Run>;

// Rows top to bottom - 1.
struct Band {
  int top;
  int bottom;
  Runs runs;
};
using Bands = std::vector<Band>;

struct Region final : GdiObject {
  static constexpr GdiKind object_kind = GdiKind::region;
  Region() : GdiObject(object_kind) {}
  Bands bands;
};

// The bands of a rectangle (corners in any order); none when it is empty.
Bands rectangle_bands(int left, int top, int right, int bottom);
// first combined with second by RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF.
// Throws std::bad_alloc.
Bands combine_bands(const Bands& first, const Bands& second, int mode);
// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int shape_of(const Bands& bands);
// The smallest rectangle around the bands, all 0 when there are none.
RECT bounding_box(const Bands& bands);
