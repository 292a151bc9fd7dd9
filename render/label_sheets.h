// Sheets of labels as their makers publish them: the page, the grid of
// labels and its margins and pitches, in millimetres. A sheet is named from
// the table of common sheets or given as
// custom:PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H
// where PAGE is a4, letter or WIDTHxHEIGHT.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SheetGeometry {
  double page_width;
  double page_height;
  int columns;
  int rows;
  double left;              // page's left edge to the first column's left edge
  double top;               // page's top edge to the first row's top edge
  double horizontal_pitch;  // left edge to left edge of neighbouring columns
  double vertical_pitch;    // top edge to top edge of neighbouring rows
  double label_width;
  double label_height;

  constexpr int labels_per_sheet() const { return columns * rows; }
  bool operator==(const SheetGeometry&) const = default;
};

struct LabelSheet {
  std::string_view name;
  SheetGeometry geometry;
};

// Every rule a sheet keeps, in the order they are checked.
enum class SheetFault {
  NONE,
  PAGE_SIZE,         // each page side above 0 and at most MAX_PAGE_SIDE_MM
  LABEL_COUNT,       // COLS and ROWS from 1 to MAX_LABELS_PER_SIDE
  LABEL_SIZE,        // W and H above 0
  MARGIN,            // LEFT and TOP at least 0
  HORIZONTAL_PITCH,  // HPITCH at least W
  VERTICAL_PITCH,    // VPITCH at least H
  PAST_RIGHT_EDGE,   // LEFT + (COLS - 1) x HPITCH + W within the page width
  PAST_BOTTOM_EDGE,  // TOP + (ROWS - 1) x VPITCH + H within the page height
};

// A PDF page is at most 14,400 points (200 inches) a side.
constexpr double MAX_PAGE_SIDE_MM = 5080;
constexpr int MAX_LABELS_PER_SIDE = 1000;
// Room for the rounding of decimal millimetres when labels end at the edge.
constexpr double SHEET_TOLERANCE_MM = 1e-6;

constexpr SheetFault sheet_fault(const SheetGeometry& g) {
  if (!(g.page_width > 0 && g.page_height > 0 && g.page_width <= MAX_PAGE_SIDE_MM &&
        g.page_height <= MAX_PAGE_SIDE_MM))
    return SheetFault::PAGE_SIZE;
  if (g.columns < 1 || g.rows < 1 || g.columns > MAX_LABELS_PER_SIDE || g.rows > MAX_LABELS_PER_SIDE)
    return SheetFault::LABEL_COUNT;
  if (!(g.label_width > 0 && g.label_height > 0)) return SheetFault::LABEL_SIZE;
  if (!(g.left >= 0 && g.top >= 0)) return SheetFault::MARGIN;
  if (!(g.horizontal_pitch >= g.label_width)) return SheetFault::HORIZONTAL_PITCH;
  if (!(g.vertical_pitch >= g.label_height)) return SheetFault::VERTICAL_PITCH;
  if (!(g.left + (g.columns - 1) * g.horizontal_pitch + g.label_width <= g.page_width + SHEET_TOLERANCE_MM))
    return SheetFault::PAST_RIGHT_EDGE;
  if (!(g.top + (g.rows - 1) * g.vertical_pitch + g.label_height <= g.page_height + SHEET_TOLERANCE_MM))
    return SheetFault::PAST_BOTTOM_EDGE;
  return SheetFault::NONE;
}

// The table of common sheets, in the order `tresslin sheets` lists them.
std::span<const LabelSheet> label_sheets();

// The sheet of that name (any case), or of the custom: form.
struct SheetChoice {
  std::optional<SheetGeometry> geometry;
  std::string error;  // why there is none: the field and the rule it breaks
};
SheetChoice choose_sheet(std::string_view name_or_custom);

// The geometry as PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H (what follows
// custom:), which reads back as the same geometry.
std::string sheet_geometry_text(const SheetGeometry& geometry);

// One line of `tresslin sheets`: NAME and the geometry text.
std::string label_sheet_line(const LabelSheet& sheet);
