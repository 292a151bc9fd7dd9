// Writing drawings as vector PDF pages through libharu: one filled path per
// run of rectangles of one colour, text as text in a standard PDF font
// (Helvetica, Times or Courier by the run's font family, in the Windows
// Latin-1 encoding the drawing's text is in; no font is embedded), rotation
// as a matrix. Pages are added one at a time, so a sheet of labels is drawn
// label by label.
#pragma once

#include <memory>
#include <string>

#include "render/drawing.h"
#include "render/pdf_format.h"

// PDF pages are 3 to 14,400 points a side.
constexpr double MIN_PDF_PAGE_SIDE = 3;
constexpr double MAX_PDF_PAGE_SIDE = 14400;
// PDF numbers in content are at most 32,767: the largest picture side that
// is drawn in its own pixels.
constexpr long long MAX_PDF_PICTURE_SIDE = 32767;

// Placing a drawing on a page: its top left corner left and top points from
// the page's top left corner, scale points per pixel.
struct PdfPlacement {
  double left;
  double top;
  double scale;
};

class PdfWriter {
 public:
  PdfWriter();
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // A new page of width x height points, which the next drawings go on.
  bool add_page(double width, double height);
  // The drawing, turned when it rotates, on the current page.
  bool draw(const Drawing& drawing, const PdfPlacement& placement);
  // The whole document; the writer takes nothing more afterwards.
  bool finish(std::string& document);

  // Why the last call returned false.
  const std::string& error() const { return error_; }

 private:
  bool refuse(std::string message);

  struct Library;  // the libharu document and what it reports
  std::unique_ptr<Library> library_;
  std::string error_;
};

// One page of the picture's size (turned when it rotates) in points at the
// drawing's resolution.
PdfDocument pdf_document(const Drawing& drawing);
