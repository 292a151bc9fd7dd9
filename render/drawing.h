// The picture of a symbol as shapes: filled rectangles and lines of text in
// pixel coordinates (y downwards), painted in order over the background. The
// bitmap painter and the vector writers draw the same list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render/hexagon_geometry.h"

// Right and bottom are outside, as for RECT; any part outside the picture
// is cut off.
struct FilledRect {
  long long left;
  long long top;
  long long right;
  long long bottom;
  COLORREF color;
};

struct TextBox {
  long long left;
  long long top;
  long long right;
  long long bottom;
};

// One line of text placed in box by format (DT_LEFT, DT_CENTER or DT_RIGHT
// with DT_TOP, DT_VCENTER or DT_BOTTOM) and cut off at the box unless the
// format holds DT_NOCLIP. The measures are those of the font as the bitmap
// draws it.
struct TextRun {
  std::string text;
  TextBox box;
  unsigned format;
  std::string font_name;
  COLORREF color;
  long long width;
  int height;
  int ascent;
  double em;
};

// The hexagons and bullseye of a MaxiCode symbol, their picture placed with
// its top left corner at (left, top).
struct HexagonShapes {
  long long left;
  long long top;
  HexagonPicture picture;
  COLORREF color;
};

struct Drawing {
  long long width;
  long long height;
  COLORREF back_color;
  bool transparent_back;
  int rotate_angle;
  int resolution;  // dots per inch
  std::vector<FilledRect> rects;
  std::vector<TextRun> texts;
  std::optional<HexagonShapes> hexagons;  // drawn over the background, before the rectangles
};

// The rectangles the drawing paints over its background, in order: the
// hexagons as one-row runs, then the drawing's rectangles.
std::vector<FilledRect> painted_rects(const Drawing& drawing);

// Where the top left corner of a run's text lies, as the drawing surface
// places it.
struct TextOrigin {
  long long x;
  long long y;
};
TextOrigin text_origin(const TextRun& run);

// Whether the angle turns the picture: not a multiple of 360.
inline bool rotates(int angle) { return angle % 360 != 0; }
