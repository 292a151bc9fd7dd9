// Printing a batch of labels on sheets: a PDF document of as many pages of
// the sheet as the labels fill, the labels placed row by row (left to right,
// top to bottom), each symbol at a whole number of printer dots per pixel and
// centred in its label on whole dots. Labels are added one at a time; the
// writer keeps no drawing.
#pragma once

#include <string>

#include "render/drawing.h"
#include "render/label_sheets.h"
#include "render/pdf_writer.h"

constexpr int MAX_PRINTER_DPI = 9600;

class SheetDocument {
 public:
  // The first label goes at start_position (1 to the labels per sheet,
  // counted row by row) of the first sheet, leaving the labels before it
  // for a sheet that is partly used; dpi is the printer's dots per inch. A
  // start or dpi out of range leaves the message in error(), and every call
  // is then refused with it.
  SheetDocument(const SheetGeometry& sheet, int start_position, int dpi);

  // The drawing as the next label, scaled to round(dpi / its resolution)
  // dots per pixel (at least 1). A symbol larger than the label is refused
  // and takes no position: the next label may still be added. A failure of
  // the PDF library refuses this call and all that follow.
  bool add_label(const Drawing& drawing);
  // The whole document; refused when no label was added.
  bool finish(std::string& document);

  const std::string& error() const { return error_; }
  long long labels_added() const { return labels_added_; }

 private:
  bool refuse(std::string message);
  bool break_down(std::string message);
  PdfPlacement place(long long width_dots, long long height_dots, int position) const;

  SheetGeometry sheet_;
  int dpi_;
  long long next_position_;  // counted from the first label of the first sheet
  long long labels_added_ = 0;
  PdfWriter pdf_;
  std::string fault_;  // what refuses every call
  std::string error_;
};
