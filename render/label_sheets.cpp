// The table of common label sheets, the custom: form and its refusals.
#include "render/label_sheets.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// page_text compares a page against these constants exactly, so a custom page given as 210x297
// parses to these same doubles and prints back as a4.
constexpr double A4_WIDTH = 210, A4_HEIGHT = 297;
// 8.5 x 25.4 = 215.9 and 11 x 25.4 = 279.4; a custom 215.9x279.4 parses to the same doubles as
// these literals, so page_text names it letter.
constexpr double LETTER_WIDTH = 215.9, LETTER_HEIGHT = 279.4;  // 8.5 x 11 in

// Page, COLS x ROWS, LEFT, TOP, HPITCH, VPITCH, W, H in millimetres, from
// the makers' published templates (Letter sheets are published in inches:
// 1 in = 25.4 mm).
constexpr LabelSheet SHEETS[] = {
    // Avery L7160: 21 labels 63.5 x 38.1, margins 7.21 side and 15.15 top, gap 2.54 between columns.
    {"L7160", {A4_WIDTH, A4_HEIGHT, 3, 7, 7.21, 15.15, 66.04, 38.1, 63.5, 38.1}},
    // Avery L7159: 24 labels 63.5 x 33.9, margins 7.21 side and 12.9 top, gap 2.54 between columns.
    {"L7159", {A4_WIDTH, A4_HEIGHT, 3, 8, 7.21, 12.9, 66.04, 33.9, 63.5, 33.9}},
    // Avery L7162: 16 labels 99.1 x 33.9, margins 4.65 side and 12.9 top, gap 2.5 between columns.
    {"L7162", {A4_WIDTH, A4_HEIGHT, 2, 8, 4.65, 12.9, 101.6, 33.9, 99.1, 33.9}},
    // Avery L7163: 14 labels 99.1 x 38.1, margins 4.65 side and 15.15 top, gap 2.5 between columns.
    {"L7163", {A4_WIDTH, A4_HEIGHT, 2, 7, 4.65, 15.15, 101.6, 38.1, 99.1, 38.1}},
    // Avery L7173: 10 labels 99.1 x 57, margins 4.65 side and 6 top, gap 2.5 between columns.
    {"L7173", {A4_WIDTH, A4_HEIGHT, 2, 5, 4.65, 6, 101.6, 57, 99.1, 57}},
    // Avery L7651: 65 labels 38.1 x 21.2, margins 4.75 side and 10.7 top, gap 2.5 between columns.
    {"L7651", {A4_WIDTH, A4_HEIGHT, 5, 13, 4.75, 10.7, 40.6, 21.2, 38.1, 21.2}},
    // Avery 5160: 30 labels 2 5/8 x 1 in, margins 3/16 side and 1/2 top, gap 1/8 between columns.
    {"5160", {LETTER_WIDTH, LETTER_HEIGHT, 3, 10, 4.7625, 12.7, 69.85, 25.4, 66.675, 25.4}},
    // Avery 5161: 20 labels 4 x 1 in, margins 5/32 side and 1/2 top, gap 3/16 between columns.
    {"5161", {LETTER_WIDTH, LETTER_HEIGHT, 2, 10, 3.96875, 12.7, 106.3625, 25.4, 101.6, 25.4}},
    // Avery 5163: 10 labels 4 x 2 in, margins 5/32 side and 1/2 top, gap 3/16 between columns.
    {"5163", {LETTER_WIDTH, LETTER_HEIGHT, 2, 5, 3.96875, 12.7, 106.3625, 50.8, 101.6, 50.8}},
    // Avery 5167: 80 labels 1 3/4 x 1/2 in, margins 9/32 side and 1/2 top, gap 5/16 between columns.
    {"5167", {LETTER_WIDTH, LETTER_HEIGHT, 4, 20, 7.14375, 12.7, 52.3875, 12.7, 44.45, 12.7}},
};

// Runs sheet_fault over the whole table at compile time, so an entry that breaks any rule stops
// the build rather than reaching a user.
constexpr bool every_sheet_fits() {
  for (const LabelSheet& sheet : SHEETS)
    if (sheet_fault(sheet.geometry) != SheetFault::NONE) return false;
  return true;
}
static_assert(every_sheet_fits(), "every label of every sheet lies on its page, labels apart");

// The labels are centred across the page, as the makers lay them out.
constexpr bool centred_across(const SheetGeometry& g) {
  // The right margin is what the page leaves after the last column's right edge; for L7160, 7.21 +
  // 2 x 66.04 + 63.5 = 202.79, and 210 - 202.79 = 7.21, equal to LEFT within 0.01 mm either way.
  double right = g.page_width - (g.left + (g.columns - 1) * g.horizontal_pitch + g.label_width);
  return right - g.left < 0.01 && g.left - right < 0.01;
}
constexpr bool centred_down(const SheetGeometry& g) {
  // The same check down the page; for L7160, 15.15 + 6 x 38.1 + 38.1 = 281.85, and 297 - 281.85 =
  // 15.15, equal to TOP.
  double bottom = g.page_height - (g.top + (g.rows - 1) * g.vertical_pitch + g.label_height);
  return bottom - g.top < 0.01 && g.top - bottom < 0.01;
}
constexpr bool every_sheet_centred() {
  for (const LabelSheet& sheet : SHEETS)
    if (!centred_across(sheet.geometry) || !centred_down(sheet.geometry)) return false;
  return true;
}
static_assert(every_sheet_centred(), "the margins of every sheet are equal on opposite sides");

// Matched in any case by choose_sheet, so Custom: and CUSTOM: both start the custom form.
constexpr std::string_view CUSTOM_PREFIX = "custom:";
constexpr std::string_view CUSTOM_FORM = "custom:PAGE,COLSxROWS,LEFT,TOP,HPITCH,VPITCH,W,H";
// FIELD_NAMES is indexed by the comma field's position, from 0, which field_error and parse_custom
// rely on; FIELD_COUNT is 8.
constexpr const char* FIELD_NAMES[] = {"PAGE", "COLSxROWS", "LEFT", "TOP", "HPITCH", "VPITCH", "W", "H"};
constexpr std::size_t FIELD_COUNT = std::size(FIELD_NAMES);

// ASCII letters only, whatever the locale; other bytes compare unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// The shortest decimal text that reads back as the same number.
std::string mm_text(double value) {
  // to_chars without a format gives the shortest text that reads back exactly: 66.04 prints as
  // 66.04 and 5080 as 5080.
  char text[32];
  auto [end, ignored] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

// Always at least one part: empty text gives one empty part, a,,b gives a, an empty part and b,
// and a trailing separator adds an empty last part, so a4, gives two fields.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A finite decimal number and nothing else.
std::optional<double> number(std::string_view text) {
  double value = 0;
  // from_chars takes no leading spaces or '+', so those fail; inf and nan parse but isfinite turns
  // them away, and trailing text such as 5mm fails the end check.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  // A count outside int's range sets result_out_of_range and is refused here; a negative count
  // such as -3 parses and is left to sheet_fault.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string field_error(std::size_t field, std::string_view text, const char* rule) {
  // field is counted from 0 but shown from 1, so a bad TOP reads: custom sheet: TOP (field 4 of
  // custom:...) must be a number of millimetres, not 'x'.
  return std::string("custom sheet: ") + FIELD_NAMES[field] + " (field " + std::to_string(field + 1) + " of " +
         CUSTOM_FORM.data() + ") " + rule + ", not '" + std::string(text) + "'";
}

std::string fault_message(SheetFault fault, const SheetGeometry& g) {
  // Reports the one fault sheet_fault found, with the numbers that broke it; NONE yields an empty
  // string.
  switch (fault) {
    case SheetFault::PAGE_SIZE:
      return "custom sheet: each side of PAGE must be above 0 and at most " + mm_text(MAX_PAGE_SIDE_MM) +
             " mm (200 inches, the largest PDF page)";
    case SheetFault::LABEL_COUNT:
      return "custom sheet: COLSxROWS " + std::to_string(g.columns) + "x" + std::to_string(g.rows) +
             ": COLS and ROWS must each be 1 to " + std::to_string(MAX_LABELS_PER_SIDE);
    case SheetFault::LABEL_SIZE:
      return "custom sheet: the label size W x H " + mm_text(g.label_width) + " x " + mm_text(g.label_height) +
             " mm: both must be above 0";
    case SheetFault::MARGIN:
      return "custom sheet: LEFT " + mm_text(g.left) + " mm and TOP " + mm_text(g.top) +
             " mm: margins must be at least 0";
    case SheetFault::HORIZONTAL_PITCH:
      return "custom sheet: HPITCH " + mm_text(g.horizontal_pitch) + " mm is smaller than the label width W " +
             mm_text(g.label_width) + " mm: the labels of a row would overlap";
    case SheetFault::VERTICAL_PITCH:
      return "custom sheet: VPITCH " + mm_text(g.vertical_pitch) + " mm is smaller than the label height H " +
             mm_text(g.label_height) + " mm: the labels of a column would overlap";
    case SheetFault::PAST_RIGHT_EDGE:
      return "custom sheet: the labels pass the page's right edge: LEFT + (COLS - 1) x HPITCH + W = " +
             mm_text(g.left + (g.columns - 1) * g.horizontal_pitch + g.label_width) + " mm, the page is " +
             mm_text(g.page_width) + " mm wide";
    case SheetFault::PAST_BOTTOM_EDGE:
      return "custom sheet: the labels pass the page's bottom edge: TOP + (ROWS - 1) x VPITCH + H = " +
             mm_text(g.top + (g.rows - 1) * g.vertical_pitch + g.label_height) + " mm, the page is " +
             mm_text(g.page_height) + " mm high";
    case SheetFault::NONE:
      break;
  }
  return {};
}

// a4, letter or WIDTHxHEIGHT.
bool read_page(std::string_view text, SheetGeometry& g) {
  // The names are tried before the WIDTHxHEIGHT form, in any case.
  if (same_ignoring_case(text, "a4")) {
    g.page_width = A4_WIDTH;
    g.page_height = A4_HEIGHT;
    return true;
  }
  if (same_ignoring_case(text, "letter")) {
    g.page_width = LETTER_WIDTH;
    g.page_height = LETTER_HEIGHT;
    return true;
  }
  // Only a lowercase x splits the sides, so 210X297 gives one part and is refused; zero, negative
  // or oversized sides pass here and fail later in sheet_fault.
  std::vector<std::string_view> sides = split(text, 'x');
  if (sides.size() != 2) return false;
  std::optional<double> width = number(sides[0]), height = number(sides[1]);
  if (!width || !height) return false;
  g.page_width = *width;
  g.page_height = *height;
  return true;
}

bool read_counts(std::string_view text, SheetGeometry& g) {
  // 3x7 gives 3 columns and 7 rows; 3x7x1 splits into three parts and is refused.
  std::vector<std::string_view> counts = split(text, 'x');
  if (counts.size() != 2) return false;
  std::optional<int> columns = whole_number(counts[0]), rows = whole_number(counts[1]);
  if (!columns || !rows) return false;
  g.columns = *columns;
  g.rows = *rows;
  return true;
}

SheetChoice parse_custom(std::string_view text) {
  std::vector<std::string_view> fields = split(text, ',');
  // The field count is checked first, then each field in order, and only the first failure is
  // reported.
  if (fields.size() != FIELD_COUNT) {
    return {std::nullopt, "custom sheet: " + std::to_string(fields.size()) + " fields given, " +
                              std::to_string(FIELD_COUNT) + " needed: " + std::string(CUSTOM_FORM) +
                              " (millimetres; PAGE is a4, letter or WIDTHxHEIGHT)"};
  }
  SheetGeometry g{};
  if (!read_page(fields[0], g)) return {std::nullopt, field_error(0, fields[0], "must be a4, letter or WIDTHxHEIGHT")};
  if (!read_counts(fields[1], g)) return {std::nullopt, field_error(1, fields[1], "must be two whole numbers")};
  // These pointers follow FIELD_NAMES from index 2, so value i goes to field i + 2: LEFT, TOP,
  // HPITCH, VPITCH, W, H.
  double* millimetres[] = {&g.left, &g.top, &g.horizontal_pitch, &g.vertical_pitch, &g.label_width, &g.label_height};
  for (std::size_t i = 0; i < std::size(millimetres); ++i) {
    std::optional<double> value = number(fields[i + 2]);
    if (!value) return {std::nullopt, field_error(i + 2, fields[i + 2], "must be a number of millimetres")};
    *millimetres[i] = *value;
  }
  // Only once every field reads as a number are the rules checked, in SheetFault's order, so a
  // sheet breaking several reports the earliest one.
  SheetFault fault = sheet_fault(g);
  if (fault != SheetFault::NONE) return {std::nullopt, fault_message(fault, g)};
  return {g, {}};
}

std::string page_text(const SheetGeometry& g) {
  // Exact comparison suffices because parsed pages and the table use the same constants; any other
  // size prints as WIDTHxHEIGHT.
  if (g.page_width == A4_WIDTH && g.page_height == A4_HEIGHT) return "a4";
  if (g.page_width == LETTER_WIDTH && g.page_height == LETTER_HEIGHT) return "letter";
  return mm_text(g.page_width) + "x" + mm_text(g.page_height);
}

}  // namespace

// A view of the static table; the span stays valid for the program's life.
std::span<const LabelSheet> label_sheets() { return SHEETS; }

SheetChoice choose_sheet(std::string_view name_or_custom) {
  // The custom prefix is tried before the table, so a custom form is never taken for a sheet name.
  if (name_or_custom.size() >= CUSTOM_PREFIX.size() &&
      same_ignoring_case(name_or_custom.substr(0, CUSTOM_PREFIX.size()), CUSTOM_PREFIX))
    return parse_custom(name_or_custom.substr(CUSTOM_PREFIX.size()));
  // Table names match in any case, so l7160 chooses L7160's geometry.
  for (const LabelSheet& sheet : SHEETS)
    if (same_ignoring_case(sheet.name, name_or_custom)) return {sheet.geometry, {}};
  return {std::nullopt, "no label sheet is named '" + std::string(name_or_custom) +
                            "': name one that `tresslin sheets` lists, or give " + std::string(CUSTOM_FORM) +
                            " in millimetres"};
}

std::string sheet_geometry_text(const SheetGeometry& g) {
  // Fields follow CUSTOM_FORM's order, and mm_text's shortest round-trip text reads back through
  // number to the same doubles; L7160 gives a4,3x7,7.21,15.15,66.04,38.1,63.5,38.1.
  return page_text(g) + "," + std::to_string(g.columns) + "x" + std::to_string(g.rows) + "," + mm_text(g.left) +
         "," + mm_text(g.top) + "," + mm_text(g.horizontal_pitch) + "," + mm_text(g.vertical_pitch) + "," +
         mm_text(g.label_width) + "," + mm_text(g.label_height);
}

std::string label_sheet_line(const LabelSheet& sheet) {
  // For example: L7160 a4,3x7,7.21,15.15,66.04,38.1,63.5,38.1.
  return std::string(sheet.name) + " " + sheet_geometry_text(sheet.geometry);
}
