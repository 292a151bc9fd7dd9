// The PDF writer: drawings painted into libharu pages in their own pixels,
// under a matrix that scales them to points and turns y downwards.
#include "render/pdf_writer.h"

#include <hpdf.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "render/rotation.h"
#include "render/vector_number.h"

namespace {

// Drawing resolution is in dots per inch, so pdf_document scales each pixel by 72 / resolution
// points. At 300 dpi a pixel is 0.24 points.
constexpr double POINTS_PER_INCH = 72;
// A COLORREF keeps red in its low byte, so all three channels at 0xFF is white. draw fills with it
// under a turned picture.
constexpr COLORREF WHITE = 0x00FFFFFF;
// Glyph widths of the standard fonts are in thousandths of the font size.
constexpr double GLYPH_UNITS = 1000;

struct LibraryErrorText {
  HPDF_STATUS code;
  const char* text;
};
// Only these codes get a readable reason. library_error_text formats any other code as
// hexadecimal, together with its detail number.
constexpr LibraryErrorText LIBRARY_ERRORS[] = {
    {HPDF_FAILD_TO_ALLOC_MEM, "out of memory"},
    {HPDF_PAGE_INVALID_SIZE, "a page size outside 3 to 14,400 points"},
    {HPDF_REAL_OUT_OF_RANGE, "a number outside -32,767 to 32,767"},
    {HPDF_STRING_OUT_OF_RANGE, "a text longer than 65,535 bytes"},
    {HPDF_INVALID_FONT_NAME, "an unknown font"},
};

std::string library_error_text(HPDF_STATUS error, HPDF_STATUS detail) {
  for (const LibraryErrorText& known : LIBRARY_ERRORS)
    if (known.code == error) return std::string("the PDF library refused ") + known.text;
  // The buffer holds the fixed wording plus two numbers. snprintf cuts the text off rather than
  // overrun the buffer.
  char text[96];
  std::snprintf(text, sizeof text, "the PDF library failed (libharu error 0x%04lX, detail %lu)",
                static_cast<unsigned long>(error), static_cast<unsigned long>(detail));
  return text;
}

// The standard font closest to a family: Courier for fixed-pitch families,
// Times for serif ones, Helvetica (Arial's metrics) for the rest.
const char* standard_font(const std::string& family) {
  // The family is lowercased first, so matching ignores case.
  std::string name;
  for (char c : family) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.find("courier") != std::string::npos || name.find("mono") != std::string::npos) return "Courier";
  // A family with both "serif" and "sans", such as "Sans Serif", does not count as serif and falls
  // through to Helvetica. "Book Serif" gives Times-Roman. A family containing "mono" gives Courier
  // before this test is reached.
  bool serif = name.find("serif") != std::string::npos && name.find("sans") == std::string::npos;
  if (name.find("times") != std::string::npos || serif) return "Times-Roman";
  return "Helvetica";
}

// The bytes a PDF string can show: control characters (and so the NUL
// that would end the text) left out.
std::string shown_text(const std::string& text) {
  std::string out;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  return out;
}

struct Rgb {
  HPDF_REAL red, green, blue;
};
Rgb rgb(COLORREF color) {
  // Red comes from the low byte, green from the next and blue from the third, each divided by 255.
  // For example, 0x0000FF gives red 1, green 0 and blue 0.
  return {static_cast<HPDF_REAL>((color & 0xFF) / 255.0), static_cast<HPDF_REAL>(((color >> 8) & 0xFF) / 255.0),
          static_cast<HPDF_REAL>(((color >> 16) & 0xFF) / 255.0)};
}

TurnedFrame frame_of(const Drawing& drawing) {
  if (rotates(drawing.rotate_angle)) return turned_frame(drawing.width, drawing.height, drawing.rotate_angle);
  // Without rotation only this frame's size is used, because draw applies the frame's matrix only
  // for turned drawings.
  return {drawing.width, drawing.height, 1, 0, 0, 0, 1, 0};
}

std::string points_text(double value) { return vector_number(value); }

}  // namespace

// Holds the libharu document, the current page and its height. draw needs that height to flip y.
struct PdfWriter::Library {
  struct FontChoice {
    const char* name;
    HPDF_Font font;
  };

  HPDF_Doc document = nullptr;
  HPDF_Page page = nullptr;
  double page_height = 0;
  // Fonts already fetched from the document, looked up by the name standard_font returned.
  std::vector<FontChoice> fonts;
  std::string error;  // the first error libharu reported

  // libharu calls this with the Library it was given at HPDF_New. Only the first error is kept, so
  // errors that follow from it do not replace the cause.
  static void HPDF_STDCALL report(HPDF_STATUS error, HPDF_STATUS detail, void* library) {
    auto* self = static_cast<Library*>(library);
    if (self->error.empty()) self->error = library_error_text(error, detail);
  }

  // This object goes to libharu as the callback's user pointer, which is how later library errors
  // reach error.
  Library() : document(HPDF_New(report, this)) {
    if (document == nullptr) {
      error = "the PDF library could not start a document (out of memory)";
      return;
    }
    HPDF_SetCompressionMode(document, HPDF_COMP_ALL);
    HPDF_SetInfoAttr(document, HPDF_INFO_CREATOR, "Tresslin");
  }
  ~Library() {
    if (document != nullptr) HPDF_Free(document);
  }

  // Any recorded error is permanent. From then on add_page, draw and finish all refuse with it.
  bool failed() const { return !error.empty(); }

  HPDF_Font font(const std::string& family) {
    const char* name = standard_font(family);
    // The pointers are compared, not the text. That works because each name comes from one literal
    // in standard_font, so the same font always returns the same pointer.
    for (const FontChoice& choice : fonts)
      if (choice.name == name) return choice.font;
    HPDF_Font font = HPDF_GetFont(document, name, "WinAnsiEncoding");
    // A null font is not cached. Its failure reaches error through report.
    if (font != nullptr) fonts.push_back({name, font});
    return font;
  }

  void set_fill(COLORREF color) {
    Rgb c = rgb(color);
    HPDF_Page_SetRGBFill(page, c.red, c.green, c.blue);
  }

  void rectangle(double left, double top, double right, double bottom) {
    HPDF_Page_Rectangle(page, static_cast<HPDF_REAL>(left), static_cast<HPDF_REAL>(top),
                        static_cast<HPDF_REAL>(right - left), static_cast<HPDF_REAL>(bottom - top));
  }

  // The rectangles cut at the picture's edges, as the bitmap cuts them; one
  // path for each run of one colour.
  void fill_rects(const Drawing& drawing) {
    // Consecutive rectangles of one colour go into one path that is filled once. A colour change
    // first fills the open path. For example, black, black, white gives two fills.
    bool open = false;
    COLORREF color = 0;
    for (const FilledRect& r : drawing.rects) {
      // Each side is clamped into the picture. A rectangle from −5 to 3 becomes 0 to 3, and one
      // that is left empty is skipped without touching the open path.
      long long left = std::clamp<long long>(r.left, 0, drawing.width);
      long long right = std::clamp<long long>(r.right, 0, drawing.width);
      long long top = std::clamp<long long>(r.top, 0, drawing.height);
      long long bottom = std::clamp<long long>(r.bottom, 0, drawing.height);
      if (left >= right || top >= bottom) continue;
      if (open && r.color != color) {
        HPDF_Page_Fill(page);
        open = false;
      }
      if (!open) set_fill(r.color);
      color = r.color;
      open = true;
      rectangle(static_cast<double>(left), static_cast<double>(top), static_cast<double>(right),
                static_cast<double>(bottom));
    }
    // This fills the last run, which no colour change has closed.
    if (open) HPDF_Page_Fill(page);
  }

  // MaxiCode: the dark hexagons as one path, then the bullseye's rings as
  // circles filled even-odd.
  void fill_hexagons(const HexagonShapes& h) {
    const HexagonPicture& p = h.picture;
    const double left = static_cast<double>(h.left), top = static_cast<double>(h.top);
    set_fill(h.color);
    // Each hexagon is offset by the shapes' left and top. All the hexagons share one path, and
    // that path is filled once.
    for (const PixelPoint& centre : p.dark_centres) {
      auto vertices = hexagon_vertices({left + centre.x, top + centre.y}, p.column_step);
      HPDF_Page_MoveTo(page, static_cast<HPDF_REAL>(vertices[0].x), static_cast<HPDF_REAL>(vertices[0].y));
      for (std::size_t k = 1; k < vertices.size(); ++k)
        HPDF_Page_LineTo(page, static_cast<HPDF_REAL>(vertices[k].x), static_cast<HPDF_REAL>(vertices[k].y));
      HPDF_Page_ClosePath(page);
    }
    // The fill runs only when at least one hexagon was added to the path.
    if (!p.dark_centres.empty()) HPDF_Page_Fill(page);
    const double cx = left + p.bullseye_centre.x, cy = top + p.bullseye_centre.y;
    for (double radius : p.bullseye_radii)
      HPDF_Page_Circle(page, static_cast<HPDF_REAL>(cx), static_cast<HPDF_REAL>(cy), static_cast<HPDF_REAL>(radius));
    // The even-odd rule paints the area inside an odd number of circles. With the largest radius
    // first, the outermost band is painted, the next is left clear, and so on inward.
    HPDF_Page_Eofill(page);
  }

  // The text's left edge, middle or right edge where the drawing surface
  // puts it, on its baseline, upright again inside the flipped picture.
  void show_text(const TextRun& run) {
    // Control characters are removed before measuring, so the measured width matches the bytes
    // that are shown.
    std::string text = shown_text(run.text);
    HPDF_Font face = font(run.font_name);
    // With no text or no font, nothing is drawn. A font failure has already been recorded through
    // report.
    if (text.empty() || face == nullptr) return;
    HPDF_TextWidth measure = HPDF_Font_TextWidth(face, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                                                 static_cast<HPDF_UINT>(text.size()));
    // Glyph widths are in thousandths of the font size. For example, 5000 units at em 20 give 100
    // pixels.
    double width = measure.width * run.em / GLYPH_UNITS;
    TextOrigin origin = text_origin(run);
    double x = static_cast<double>(origin.x);
    // Centring splits the spare width in two. A run 200 wide with text 100 wide starts 50 pixels
    // in.
    if (run.format & DT_CENTER) x += (static_cast<double>(run.width) - width) / 2;
    if (run.format & DT_RIGHT) x += static_cast<double>(run.width) - width;
    // The text matrix puts glyphs on their baseline, which lies ascent pixels below the run's top.
    double baseline = static_cast<double>(origin.y + run.ascent);
    HPDF_Page_GSave(page);
    // The clip lasts only until GRestore, so it never reaches later runs.
    if (!(run.format & DT_NOCLIP)) {
      const TextBox& b = run.box;
      rectangle(static_cast<double>(b.left), static_cast<double>(b.top), static_cast<double>(b.right),
                static_cast<double>(b.bottom));
      HPDF_Page_Clip(page);
      // Ending the path without painting makes the rectangle act only as the clip.
      HPDF_Page_EndPath(page);
    }
    set_fill(run.color);
    HPDF_Page_BeginText(page);
    // With size 1, the text matrix alone sets the glyph size. Its −em turns the glyphs upright
    // again inside the y-flipped page matrix.
    HPDF_Page_SetFontAndSize(page, face, 1);
    auto em = static_cast<HPDF_REAL>(run.em);
    HPDF_Page_SetTextMatrix(page, em, 0, 0, -em, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(baseline));
    HPDF_Page_ShowText(page, text.c_str());
    HPDF_Page_EndText(page);
    HPDF_Page_GRestore(page);
  }
};

PdfWriter::PdfWriter() : library_(std::make_unique<Library>()) {}

PdfWriter::~PdfWriter() = default;

// Records the message and returns false, so callers can return the result directly.
bool PdfWriter::refuse(std::string message) {
  error_ = std::move(message);
  return false;
}

bool PdfWriter::add_page(double width, double height) {
  if (library_->failed()) return refuse(library_->error);
  // The test is written in the negated form so that a NaN side also fails it.
  if (!(width >= MIN_PDF_PAGE_SIDE && width <= MAX_PDF_PAGE_SIDE && height >= MIN_PDF_PAGE_SIDE &&
        height <= MAX_PDF_PAGE_SIDE)) {
    return refuse("the PDF page would be " + points_text(width) + " x " + points_text(height) +
                  " points; PDF pages are " + points_text(MIN_PDF_PAGE_SIDE) + " to " +
                  points_text(MAX_PDF_PAGE_SIDE) + " points (200 inches) a side");
  }
  // A failed AddPage leaves page null and an error recorded by report. The check on the last line
  // then returns that error.
  library_->page = HPDF_AddPage(library_->document);
  if (library_->page != nullptr) {
    HPDF_Page_SetWidth(library_->page, static_cast<HPDF_REAL>(width));
    HPDF_Page_SetHeight(library_->page, static_cast<HPDF_REAL>(height));
  }
  library_->page_height = height;
  return library_->failed() ? refuse(library_->error) : true;
}

bool PdfWriter::draw(const Drawing& drawing, const PdfPlacement& at) {
  if (library_->failed()) return refuse(library_->error);
  if (library_->page == nullptr) return refuse("a drawing was placed before the first PDF page");
  TurnedFrame frame = frame_of(drawing);
  long long widest = std::max({frame.width, frame.height, drawing.width, drawing.height});
  if (widest > MAX_PDF_PICTURE_SIDE) {
    return refuse("the picture is " + std::to_string(frame.width) + " x " + std::to_string(frame.height) +
                  " pixels; a PDF picture is at most " + std::to_string(MAX_PDF_PICTURE_SIDE) +
                  " pixels a side (use fewer pixels per module)");
  }
  HPDF_Page page = library_->page;
  auto scale = static_cast<HPDF_REAL>(at.scale);
  HPDF_Page_GSave(page);
  // Pixel (x, y) maps to (left + scale·x, page_height − top − scale·y). For example, page height
  // 72, top 0, scale 0.24 and y = 100 give 48 points from the bottom.
  HPDF_Page_Concat(page, scale, 0, 0, -scale, static_cast<HPDF_REAL>(at.left),
                   static_cast<HPDF_REAL>(library_->page_height - at.top));
  // A turned bitmap is white where no pixel of the picture lands.
  if (rotates(drawing.rotate_angle) && !drawing.transparent_back) {
    library_->set_fill(WHITE);
    library_->rectangle(0, 0, static_cast<double>(frame.width), static_cast<double>(frame.height));
    HPDF_Page_Fill(page);
  }
  if (rotates(drawing.rotate_angle)) {
    HPDF_Page_Concat(page, static_cast<HPDF_REAL>(frame.xx), static_cast<HPDF_REAL>(frame.yx),
                     static_cast<HPDF_REAL>(frame.xy), static_cast<HPDF_REAL>(frame.yy),
                     static_cast<HPDF_REAL>(frame.dx), static_cast<HPDF_REAL>(frame.dy));
  }
  // The background is painted after the rotation matrix, so it covers the drawing's own unturned
  // size.
  if (!drawing.transparent_back) {
    library_->set_fill(drawing.back_color);
    library_->rectangle(0, 0, static_cast<double>(drawing.width), static_cast<double>(drawing.height));
    HPDF_Page_Fill(page);
  }
  // Hexagons are drawn first, then rectangles, then text, so the text lands on top.
  if (drawing.hexagons) library_->fill_hexagons(*drawing.hexagons);
  library_->fill_rects(drawing);
  for (const TextRun& run : drawing.texts) library_->show_text(run);
  HPDF_Page_GRestore(page);
  return library_->failed() ? refuse(library_->error) : true;
}

bool PdfWriter::finish(std::string& document) {
  if (library_->failed()) return refuse(library_->error);
  if (library_->page == nullptr) return refuse("a PDF document needs at least one page");
  HPDF_Doc doc = library_->document;
  // The document is saved to libharu's memory stream and then copied out. ReadFromStream updates
  // size to the bytes it read, and the second resize trims the string to that.
  if (HPDF_SaveToStream(doc) == HPDF_OK) {
    HPDF_UINT32 size = HPDF_GetStreamSize(doc);
    document.resize(size);
    HPDF_ReadFromStream(doc, reinterpret_cast<HPDF_BYTE*>(document.data()), &size);
    document.resize(size);
  }
  if (library_->failed()) return refuse(library_->error);
  // finish succeeds, but this error makes any later add_page, draw or finish refuse.
  library_->error = "the PDF document is finished: it takes no more pages or drawings";
  return true;
}

PdfDocument pdf_document(const Drawing& drawing) {
  // This check comes before the scale, which divides by the resolution.
  if (drawing.resolution <= 0) return {{}, "the picture's resolution must be above 0 dots per inch"};
  TurnedFrame frame = frame_of(drawing);
  double scale = POINTS_PER_INCH / drawing.resolution;
  PdfWriter writer;
  PdfDocument out;
  // The chain stops at the first step that fails. Any partial bytes are then cleared, and the
  // writer's message is returned.
  if (!writer.add_page(static_cast<double>(frame.width) * scale, static_cast<double>(frame.height) * scale) ||
      !writer.draw(drawing, {0, 0, scale}) || !writer.finish(out.bytes)) {
    out.bytes.clear();
    out.error = writer.error();
  }
  return out;
}

namespace {

// This program holds the writer: PDF is one of its formats.
const bool installed = (installed_pdf_writer() = pdf_document, true);

}  // namespace
