// The sheet writer: where each label of a batch lands, in printer dots.
#include "render/sheet_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/rotation.h"

namespace {

constexpr double MM_PER_INCH = 25.4;
constexpr double POINTS_PER_INCH = 72;

// One decimal place, used only in the refusal messages.
std::string mm_text(double mm) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", mm);
  return text;
}

// The picture as it is placed: turned when it rotates.
void placed_size(const Drawing& drawing, long long& width, long long& height) {
  if (rotates(drawing.rotate_angle)) {
    // A turned symbol is measured at the size of its turned frame, since that is what is printed.
    TurnedFrame frame = turned_frame(drawing.width, drawing.height, drawing.rotate_angle);
    width = frame.width;
    height = frame.height;
  } else {
    width = drawing.width;
    height = drawing.height;
  }
}

}  // namespace

SheetDocument::SheetDocument(const SheetGeometry& sheet, int start_position, int dpi)
    : sheet_(sheet), dpi_(dpi), next_position_(start_position - 1) {
  // The checks run in order and only the first failure is kept.
  if (sheet_fault(sheet) != SheetFault::NONE) {
    fault_ = "the label sheet's geometry breaks its rules (see the custom: form)";
  } else if (dpi < 1 || dpi > MAX_PRINTER_DPI) {
    fault_ = "the printer's resolution " + std::to_string(dpi) + " dpi must be 1 to " +
             std::to_string(MAX_PRINTER_DPI) + " dots per inch";
  } else if (start_position < 1 || start_position > sheet.labels_per_sheet()) {
    fault_ = "the start position " + std::to_string(start_position) + " must be 1 to " +
             std::to_string(sheet.labels_per_sheet()) + ", the labels of one sheet";
  }
  // error_ gets the fault as well, so error() reports it right after construction.
  error_ = fault_;
}

bool SheetDocument::refuse(std::string message) {
  error_ = std::move(message);
  return false;
}

bool SheetDocument::break_down(std::string message) {
  // Unlike refuse, this also sets fault_, so every later add_label and finish is refused with the
  // same message.
  fault_ = message;
  return refuse(std::move(message));
}

// The symbol's top left corner in whole dots from the page's top left
// corner, so that each of its pixels covers whole dots of the printer.
PdfPlacement SheetDocument::place(long long width_dots, long long height_dots, int position) const {
  double dots_per_mm = dpi_ / MM_PER_INCH;
  // Example: position 4 with 3 columns is column 1, row 1.
  int column = position % sheet_.columns, row = position / sheet_.columns;
  double label_left = (sheet_.left + column * sheet_.horizontal_pitch) * dots_per_mm;
  double label_top = (sheet_.top + row * sheet_.vertical_pitch) * dots_per_mm;
  // Half the space left in the label, rounded to a whole dot; a symbol that overhangs within the
  // tolerance gets a negative offset and spills evenly on both sides.
  double left = std::round(label_left + (sheet_.label_width * dots_per_mm - static_cast<double>(width_dots)) / 2);
  double top = std::round(label_top + (sheet_.label_height * dots_per_mm - static_cast<double>(height_dots)) / 2);
  // Example: at 300 dpi one dot is 0.24 points.
  double points_per_dot = POINTS_PER_INCH / dpi_;
  return {left * points_per_dot, top * points_per_dot, points_per_dot};
}

bool SheetDocument::add_label(const Drawing& drawing) {
  if (!fault_.empty()) return refuse(fault_);
  if (drawing.resolution <= 0) return refuse("the picture's resolution must be above 0 dots per inch");
  // Example: 600 dpi with a 300 dpi picture gives 2; 300 dpi with a 600 dpi picture gives
  // lround(0.5) = 1, and any smaller ratio is raised to 1.
  long long dots_per_pixel = std::max(1L, std::lround(static_cast<double>(dpi_) / drawing.resolution));
  long long width = 0, height = 0;
  placed_size(drawing, width, height);
  long long width_dots = width * dots_per_pixel, height_dots = height * dots_per_pixel;
  double width_mm = static_cast<double>(width_dots) * MM_PER_INCH / dpi_;
  double height_mm = static_cast<double>(height_dots) * MM_PER_INCH / dpi_;
  // The tolerance lets a symbol slightly larger than the label through.
  if (width_mm > sheet_.label_width + SHEET_TOLERANCE_MM || height_mm > sheet_.label_height + SHEET_TOLERANCE_MM) {
    // Returns before the position counter moves, so the next label takes this slot.
    return refuse("label " + std::to_string(labels_added_ + 1) + ": the symbol is " + mm_text(width_mm) + " x " +
                  mm_text(height_mm) + " mm (" + std::to_string(width_dots) + " x " + std::to_string(height_dots) +
                  " dots at " + std::to_string(dpi_) + " dpi), larger than the sheet's labels of " +
                  mm_text(sheet_.label_width) + " x " + mm_text(sheet_.label_height) + " mm");
  }
  // Example: with 24 labels per sheet and start position 23, labels go to slots 22 and 23, then 24
  // % 24 = 0 opens a new page.
  int position = static_cast<int>(next_position_ % sheet_.labels_per_sheet());
  // The first label always needs a page, even when it starts partway through a sheet.
  if (labels_added_ == 0 || position == 0) {
    constexpr double points_per_mm = POINTS_PER_INCH / MM_PER_INCH;
    if (!pdf_.add_page(sheet_.page_width * points_per_mm, sheet_.page_height * points_per_mm))
      return break_down(pdf_.error());
  }
  PdfPlacement at = place(width_dots, height_dots, position);
  // place gives points per dot; this turns it into points per pixel.
  at.scale *= static_cast<double>(dots_per_pixel);
  if (!pdf_.draw(drawing, at)) return break_down(pdf_.error());
  // The counters advance only after the draw has succeeded.
  ++next_position_;
  ++labels_added_;
  return true;
}

bool SheetDocument::finish(std::string& document) {
  if (!fault_.empty()) return refuse(fault_);
  if (labels_added_ == 0) return refuse("no labels were given to print on the sheets");
  // A failure here also sets fault_, so a later finish is refused too.
  return pdf_.finish(document) ? true : break_down(pdf_.error());
}
