// The EPS writer: the drawing's rectangles and text runs as PostScript
// operators.
#include "render/eps_writer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/gdi/gdi_types.h"
#include "render/rotation.h"
#include "render/vector_number.h"

namespace {

// The page scale is this over the drawing's resolution, so at 300 dots per inch each pixel becomes
// 0.24 points.
constexpr double POINTS_PER_INCH = 72;
// Painted over the whole turned frame before the rotation is applied, so the parts of the frame
// that the turned picture leaves bare come out white.
constexpr COLORREF WHITE = 0x00FFFFFF;

// TxFont (name size): the named font, else Helvetica, in the Latin-1
// encoding, scaled with y pointing up again inside the flipped picture.
constexpr char PROLOGUE[] = R"(/TxFont {
  /TxSize exch def
  dup /Font resourcestatus { pop pop } { pop /Helvetica } ifelse
  findfont dup length dict begin
    { 1 index /FID ne { def } { pop pop } ifelse } forall
    /Encoding ISOLatin1Encoding def
  currentdict end /TxLatin1 exch definefont
  [TxSize 0 0 TxSize neg 0 0] makefont setfont
} bind def
)";

std::string number(double value) { return vector_number(value); }

std::string color_text(COLORREF color) {
  // The low byte is red, then green, then blue; each is scaled to 0..1 and rounded to four
  // decimals, so 128 becomes 0.502.
  return number(std::round((color & 0xFF) / 255.0 * 1e4) / 1e4) + " " +
         number(std::round(((color >> 8) & 0xFF) / 255.0 * 1e4) / 1e4) + " " +
         number(std::round(((color >> 16) & 0xFF) / 255.0 * 1e4) / 1e4) + " setrgbcolor\n";
}

// rectfill takes an origin and a size, so the corners are turned into width and height: (2, 3, 10,
// 5) becomes "2 3 8 2".
std::string rect(double left, double top, double right, double bottom) {
  return number(left) + " " + number(top) + " " + number(right - left) + " " + number(bottom - top) +
         " rectfill\n";
}

// A PostScript string: parentheses and backslashes escaped, bytes outside
// printable ASCII as octal escapes.
std::string ps_string(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    // Cast first so that bytes above 0x7F compare as 128..255 rather than as negative chars.
    auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      // A backslash, three octal digits and the terminator; a byte never exceeds 0377, so three
      // digits always suffice.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + ")";
}

// A PostScript name from a font family: its letters and digits, the first
// letter upper case ("arial" becomes /Arial).
std::string font_name(const std::string& family) {
  std::string name;
  for (char c : family) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  }
  // A family with no letters or digits falls back to Helvetica, as TxFont does for a font the
  // interpreter lacks.
  if (name.empty()) return "/Helvetica";
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return "/" + name;
}

// The text's left edge, middle or right edge at the point where the
// drawing surface puts it, on its baseline.
std::string text(const TextRun& run) {
  // The origin is the text's top left corner as the surface places it; x moves to the anchor, and
  // PostScript then steps back by its own string width. For example, with origin 10, width 40 and
  // DT_CENTER, x is 30, then shifted left by half the shown width.
  TextOrigin origin = text_origin(run);
  double x = static_cast<double>(origin.x);
  std::string shift;
  if (run.format & DT_CENTER) {
    x += static_cast<double>(run.width) / 2;
    shift = "dup stringwidth pop 2 div neg 0 rmoveto ";
  } else if (run.format & DT_RIGHT) {
    x += static_cast<double>(run.width);
    shift = "dup stringwidth pop neg 0 rmoveto ";
  }
  // gsave and grestore confine the clip, colour and font to this run.
  std::string out = "gsave\n";
  if (!(run.format & DT_NOCLIP)) {
    const TextBox& b = run.box;
    out += number(static_cast<double>(b.left)) + " " + number(static_cast<double>(b.top)) + " " +
           number(static_cast<double>(b.right - b.left)) + " " + number(static_cast<double>(b.bottom - b.top)) +
           " rectclip\n";
  }
  out += color_text(run.color);
  out += font_name(run.font_name) + " " + number(run.em) + " TxFont\n";
  // Text starts on the baseline, which lies one ascent below the top.
  out += number(x) + " " + number(static_cast<double>(origin.y + run.ascent)) + " moveto " + ps_string(run.text) +
         " " + shift + "show\ngrestore\n";
  return out;
}

// MaxiCode: the dark hexagons as one path, then the bullseye's rings as
// circles filled even-odd.
std::string hexagons(const HexagonShapes& h) {
  const HexagonPicture& p = h.picture;
  const double left = static_cast<double>(h.left), top = static_cast<double>(h.top);
  // All hexagons form one path, so a single fill paints them.
  std::string out = color_text(h.color) + "newpath\n";
  for (const PixelPoint& centre : p.dark_centres) {
    auto vertices = hexagon_vertices({left + centre.x, top + centre.y}, p.column_step);
    out += number(vertices[0].x) + " " + number(vertices[0].y) + " moveto";
    for (std::size_t k = 1; k < vertices.size(); ++k)
      out += " " + number(vertices[k].x) + " " + number(vertices[k].y) + " lineto";
    out += " closepath\n";
  }
  out += "fill\nnewpath\n";
  const double cx = left + p.bullseye_centre.x, cy = top + p.bullseye_centre.y;
  // Each circle begins with a moveto at its rightmost point, so no line joins it to the previous
  // ring; with eofill, the nested circles alternate between filled and empty.
  for (double radius : p.bullseye_radii)
    out += number(cx + radius) + " " + number(cy) + " moveto " + number(cx) + " " + number(cy) + " " + number(radius) +
           " 0 360 arc closepath\n";
  return out + "eofill\n";
}

}  // namespace

std::string eps_document(const Drawing& drawing) {
  bool turned = rotates(drawing.rotate_angle);
  // Without rotation the frame is the picture itself, with the identity matrix.
  TurnedFrame frame{drawing.width, drawing.height, 1, 0, 0, 0, 1, 0};
  if (turned) frame = turned_frame(drawing.width, drawing.height, drawing.rotate_angle);
  double scale = POINTS_PER_INCH / drawing.resolution;
  double width = static_cast<double>(frame.width) * scale;
  double height = static_cast<double>(frame.height) * scale;

  std::string out = "%!PS-Adobe-3.0 EPSF-3.0\n";
  // The integer box is rounded up to enclose the exact box given on the next line.
  out += "%%BoundingBox: 0 0 " + number(std::ceil(width)) + " " + number(std::ceil(height)) + "\n";
  out += "%%HiResBoundingBox: 0 0 " + number(width) + " " + number(height) + "\n";
  out += "%%Creator: Tresslin\n%%LanguageLevel: 2\n%%Pages: 1\n%%EndComments\n";
  out += "%%BeginProlog\n" + std::string(PROLOGUE) + "%%EndProlog\n%%Page: 1 1\n";
  // Picture pixels with y pointing down from the top left corner.
  out += "save\n" + number(scale) + " " + number(scale) + " scale\n0 " +
         number(static_cast<double>(frame.height)) + " translate 1 -1 scale\n";
  // White comes before concat, covering the unturned frame; the back colour below comes after it,
  // covering only the picture.
  if (turned && !drawing.transparent_back) {
    out += color_text(WHITE) + rect(0, 0, static_cast<double>(frame.width), static_cast<double>(frame.height));
  }
  if (turned) {
    out += "[" + number(frame.xx) + " " + number(frame.yx) + " " + number(frame.xy) + " " + number(frame.yy) +
           " " + number(frame.dx) + " " + number(frame.dy) + "] concat\n";
  }
  if (!drawing.transparent_back) {
    out += color_text(drawing.back_color) +
           rect(0, 0, static_cast<double>(drawing.width), static_cast<double>(drawing.height));
  }
  // Tracks the last colour emitted, so consecutive shapes of one colour set it once. With a
  // transparent back and no hexagons nothing has been set yet, so the first rectangle always emits
  // its colour.
  COLORREF current = drawing.back_color;
  bool color_set = !drawing.transparent_back;
  if (drawing.hexagons) {
    out += hexagons(*drawing.hexagons);
    current = drawing.hexagons->color;
    color_set = true;
  }
  // Edges are clamped to the picture, and rectangles left empty are skipped: a rectangle from -5
  // to 0 clamps to 0 and 0 and is dropped.
  auto clamp_x = [&](long long x) { return static_cast<double>(std::clamp<long long>(x, 0, drawing.width)); };
  auto clamp_y = [&](long long y) { return static_cast<double>(std::clamp<long long>(y, 0, drawing.height)); };
  for (const FilledRect& r : drawing.rects) {
    if (clamp_x(r.left) >= clamp_x(r.right) || clamp_y(r.top) >= clamp_y(r.bottom)) continue;
    if (!color_set || r.color != current) out += color_text(r.color);
    current = r.color;
    color_set = true;
    out += rect(clamp_x(r.left), clamp_y(r.top), clamp_x(r.right), clamp_y(r.bottom));
  }
  // Text is drawn last, over every shape.
  for (const TextRun& run : drawing.texts) out += text(run);
  // restore undoes the save above, together with the scale, flip and rotation.
  out += "restore\nshowpage\n%%EOF\n";
  return out;
}
