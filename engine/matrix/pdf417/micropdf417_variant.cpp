/*
 * Picks the MicroPDF417 variant for the data. Among the variants that match the columns and rows
 * asked for, it takes the one of fewest modules with enough data codewords. It also keeps the
 * largest allowed variant, to name in the error.
 */
#include "engine/matrix/pdf417/micropdf417_variant.h"

#include "engine/matrix/pdf417/pdf417_symbol_size.h"

namespace {

bool is_allowed(const MicroPdf417Variant& v, int columns, int rows) {
  // A value of 0 for columns or rows places no constraint.
  return (columns == 0 || v.columns == columns) && (rows == 0 || v.rows == rows);
}

int module_count(const MicroPdf417Variant& v) { return v.row_modules() * v.rows; }

// The row counts of the variants of the columns (0: all), in increasing
// order, without repeats.
std::string row_counts(int columns) {
  std::string list;
  // Rows are tried in increasing order, and the inner loop breaks at the first match, which sorts
  // the list and drops repeats. RAP_COUNT bounds the rows because the table check keeps left_rap +
  // rows - 1 at most 52.
  for (int rows = 1; rows <= RAP_COUNT; ++rows) {
    for (const MicroPdf417Variant& v : micropdf417_variants) {
      if (!is_allowed(v, columns, rows)) continue;
      list += (list.empty() ? "" : " ") + std::to_string(rows);
      break;
    }
  }
  return list;
}

}  // namespace

std::string choose_micropdf417_variant(int data_codewords, int columns, int rows, MicroPdf417Variant& variant) {
  const MicroPdf417Variant* best = nullptr;
  const MicroPdf417Variant* largest = nullptr;
  for (const MicroPdf417Variant& v : micropdf417_variants) {
    if (!is_allowed(v, columns, rows)) continue;
    if (!largest || v.data_codewords() > largest->data_codewords()) largest = &v;
    // The strict < keeps the earlier variant on a tie, and the table lists fewer columns first.
    if (v.data_codewords() >= data_codewords && (!best || module_count(v) < module_count(*best))) best = &v;
  }
  // Reached only when no variant matches the shape. With both columns and rows at 0 every variant
  // matches, so that case never gets here.
  if (!largest) {
    const std::string asked = columns == 0 ? counted(rows, "row") : shape_text(columns, rows);
    return "error: no MicroPDF417 variant of " + asked + " (rows: " + row_counts(columns) + ")";
  }
  if (!best) {
    return "error: data too long for MicroPDF417: " + std::to_string(data_codewords) + " codewords, at most " +
           std::to_string(largest->data_codewords()) + " (" + shape_text(largest->columns, largest->rows) + ")";
  }
  variant = *best;
  return "";
}
