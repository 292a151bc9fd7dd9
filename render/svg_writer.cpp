// The SVG writer: the drawing's rectangles and text runs as SVG 1.1 elements.
#include "render/svg_writer.h"

#include <algorithm>

#include "platform/gdi/gdi_types.h"
#include "platform/kernel/codepage.h"
#include "render/rotation.h"
#include "render/vector_number.h"

namespace {

constexpr double POINTS_PER_INCH = 72;
constexpr COLORREF WHITE = 0x00FFFFFF;

std::string number(double value) { return vector_number(value); }

// COLORREF keeps red in the low byte, then green, then blue, e.g. 0x00FF8000 gives #0080ff; '#',
// six digits and the terminator fill the 8 bytes exactly.
std::string color_text(COLORREF color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  return text;
}

// Text as XML character data: markup characters as references, and the
// control characters XML does not allow left out.
std::string xml_text(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        // Bytes of 0x80 and above pass unchanged, so UTF-8 sequences survive; newline and carriage
        // return are dropped along with the other control bytes.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string rect(double left, double top, double right, double bottom, COLORREF color) {
  // The caller passes right above left and bottom below top, so width and height are positive.
  return "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" + number(right - left) +
         "\" height=\"" + number(bottom - top) + "\" fill=\"" + color_text(color) + "\"/>";
}

const char* anchor_of(unsigned format) {
  // DT_CENTER is checked before DT_RIGHT, so a format with both is centred.
  if (format & DT_CENTER) return "middle";
  if (format & DT_RIGHT) return "end";
  return "start";
}

// The anchor point: where the drawing surface puts the text's left edge,
// middle or right edge, on its baseline.
void text(std::string& out, const TextRun& run, int index) {
  TextOrigin origin = text_origin(run);
  double x = static_cast<double>(origin.x);
  // Example: origin.x 10 and width 40 give x = 30 with the middle anchor, matching where the
  // drawing surface centres the run.
  if (run.format & DT_CENTER) x += static_cast<double>(run.width) / 2;
  if (run.format & DT_RIGHT) x += static_cast<double>(run.width);
  // Each run gets its own clip id from its index, so ids are unique within the document.
  bool clipped = !(run.format & DT_NOCLIP);
  if (clipped) {
    out += "<clipPath id=\"clip" + std::to_string(index) + "\">" +
           rect(static_cast<double>(run.box.left), static_cast<double>(run.box.top),
                static_cast<double>(run.box.right), static_cast<double>(run.box.bottom), run.color) +
           "</clipPath>\n";
  }
  // origin.y plus ascent is the baseline, which is what SVG's y means for text.
  out += "<text x=\"" + number(x) + "\" y=\"" + number(static_cast<double>(origin.y + run.ascent)) +
         "\" font-family=\"" + xml_text(run.font_name) + ", sans-serif\" font-size=\"" + number(run.em) +
         "\" fill=\"" + color_text(run.color) + "\" text-anchor=\"" + anchor_of(run.format) + "\"";
  if (clipped) out += " clip-path=\"url(#clip" + std::to_string(index) + ")\"";
  // The run's text is converted from Windows-1252 to UTF-8 before escaping, to match the UTF-8
  // declared in the header.
  out += " xml:space=\"preserve\">" + xml_text(utf8_from_ansi(run.text, CP_WINDOWS_1252)) + "</text>\n";
}

// A circle as a path of two arcs, for rings filled even-odd.
std::string circle_path(double cx, double cy, double r) {
  // A single arc back to its own start point would draw nothing, so the circle is made of two
  // half-circle arcs through (cx - r, cy).
  return "M" + number(cx + r) + " " + number(cy) + "A" + number(r) + " " + number(r) + " 0 1 0 " + number(cx - r) +
         " " + number(cy) + "A" + number(r) + " " + number(r) + " 0 1 0 " + number(cx + r) + " " + number(cy) + "Z";
}

// MaxiCode: the dark hexagons as one path, the bullseye's rings as another,
// drawn smooth rather than on the pixel grid.
std::string hexagons(const HexagonShapes& h) {
  const HexagonPicture& p = h.picture;
  const double left = static_cast<double>(h.left), top = static_cast<double>(h.top);
  std::string cells;
  for (const PixelPoint& centre : p.dark_centres) {
    // Vertices come from the centre shifted by the shapes' offset within the picture.
    auto vertices = hexagon_vertices({left + centre.x, top + centre.y}, p.column_step);
    cells += "M" + number(vertices[0].x) + " " + number(vertices[0].y);
    for (std::size_t k = 1; k < vertices.size(); ++k) cells += "L" + number(vertices[k].x) + " " + number(vertices[k].y);
    cells += "Z";
  }
  std::string rings;
  const double cx = left + p.bullseye_centre.x, cy = top + p.bullseye_centre.y;
  // Under even-odd filling, nested circles alternate between filled and empty, which produces the
  // rings.
  for (double radius : p.bullseye_radii) rings += circle_path(cx, cy, radius);
  // geometricPrecision overrides the root's crispEdges for this group, so the hexagons and rings
  // are not snapped to pixels.
  return "<g fill=\"" + color_text(h.color) + "\" shape-rendering=\"geometricPrecision\">\n<path d=\"" + cells +
         "\"/>\n<path fill-rule=\"evenodd\" d=\"" + rings + "\"/>\n</g>\n";
}

std::string transform_of(const TurnedFrame& f) {
  // SVG's matrix(a b c d e f) maps x to a x + c y + e and y to b x + d y + f, hence the order xx,
  // yx, xy, yy, dx, dy.
  return "matrix(" + number(f.xx) + " " + number(f.yx) + " " + number(f.xy) + " " + number(f.yy) + " " +
         number(f.dx) + " " + number(f.dy) + ")";
}

}  // namespace

std::string svg_document(const Drawing& drawing) {
  bool turned = rotates(drawing.rotate_angle);
  // An identity map at the drawing's own size, used when the picture is not turned.
  TurnedFrame frame{drawing.width, drawing.height, 1, 0, 0, 0, 1, 0};
  if (turned) frame = turned_frame(drawing.width, drawing.height, drawing.rotate_angle);
  // viewBox units are pixels; e.g. 300 pixels per inch gives 0.24 pt per pixel, so 600 pixels come
  // out 144pt wide.
  double scale = POINTS_PER_INCH / drawing.resolution;
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
         number(static_cast<double>(frame.width) * scale) + "pt\" height=\"" +
         number(static_cast<double>(frame.height) * scale) + "pt\" viewBox=\"0 0 " +
         number(static_cast<double>(frame.width)) + " " + number(static_cast<double>(frame.height)) +
         "\" shape-rendering=\"crispEdges\">\n";
  // A turned bitmap is white where no pixel of the picture lands.
  if (turned && !drawing.transparent_back) {
    // Drawn outside the transform group, so it covers the whole turned frame.
    out += rect(0, 0, static_cast<double>(frame.width), static_cast<double>(frame.height), WHITE) + "\n";
  }
  out += turned ? "<g transform=\"" + transform_of(frame) + "\">\n" : "<g>\n";
  if (!drawing.transparent_back) {
    // Drawn inside the transform, in the picture's own coordinates, so it turns with the picture.
    out += rect(0, 0, static_cast<double>(drawing.width), static_cast<double>(drawing.height), drawing.back_color) +
           "\n";
  }
  // Hexagons come before the rectangles and text, so those paint over them.
  if (drawing.hexagons) out += hexagons(*drawing.hexagons);
  // Rectangles are cut at the picture's edges, as the bitmap cuts them.
  auto clamp_x = [&](long long x) { return static_cast<double>(std::clamp<long long>(x, 0, drawing.width)); };
  auto clamp_y = [&](long long y) { return static_cast<double>(std::clamp<long long>(y, 0, drawing.height)); };
  for (const FilledRect& r : drawing.rects) {
    // A rectangle that is empty after clamping is skipped, e.g. left -5 and right 0 become 0 and
    // 0.
    if (clamp_x(r.left) >= clamp_x(r.right) || clamp_y(r.top) >= clamp_y(r.bottom)) continue;
    out += rect(clamp_x(r.left), clamp_y(r.top), clamp_x(r.right), clamp_y(r.bottom), r.color) + "\n";
  }
  // Texts come last, so they sit on top of every shape.
  for (std::size_t i = 0; i < drawing.texts.size(); ++i) text(out, drawing.texts[i], static_cast<int>(i));
  out += "</g>\n</svg>\n";
  return out;
}
