#include "engine/matrix/pdf417/pdf417_symbol_size.h"

#include <algorithm>
#include <cstdint>

#include "engine/matrix/pdf417/pdf417_codewords.h"
#include "engine/matrix/pdf417/pdf417_layout.h"

namespace {

// A shape chosen for the caller is between 2 and 4.5 times as wide as high:
// the width counts the modules of a row (start and stop patterns and row
// indicators included), the height the rows times the row height, both
// without quiet zones. Within the band the shape of the fewest modules
// wins, fewer columns on a tie; when no shape falls within it, the one
// nearest to it.
constexpr double LEAST_ASPECT = 2.0;
constexpr double MOST_ASPECT = 4.5;

int rows_for(int codewords, int columns) { return std::max(MIN_PDF417_ROWS, (codewords + columns - 1) / columns); }

bool holds(const Pdf417Size& size, int codewords) {
  return size.rows <= MAX_PDF417_ROWS && size.columns <= MAX_PDF417_COLUMNS &&
         size.rows * size.columns <= MAX_SYMBOL_CODEWORDS && size.rows * size.columns >= codewords;
}

// How far the symbol's aspect lies outside the band, as a factor; 1 within it.
double aspect_miss(const Pdf417SizeRequest& request, const Pdf417Size& size) {
  const double width = pdf417_row_modules(size.columns, request.truncated);
  const double aspect = width / (size.rows * request.row_height);
  return aspect < LEAST_ASPECT ? LEAST_ASPECT / aspect : aspect > MOST_ASPECT ? aspect / MOST_ASPECT : 1.0;
}

std::int64_t module_count(const Pdf417SizeRequest& request, const Pdf417Size& size) {
  return std::int64_t{pdf417_row_modules(size.columns, request.truncated)} * size.rows * request.row_height;
}

// The nearest to the band, then the fewest modules, then the fewest columns.
Pdf417Size chosen_size(const Pdf417SizeRequest& request) {
  Pdf417Size best;
  for (int columns = 1; columns <= MAX_PDF417_COLUMNS; ++columns) {
    const Pdf417Size size{columns, rows_for(request.codewords, columns)};
    if (!holds(size, request.codewords)) continue;
    if (best.columns == 0) {
      best = size;
      continue;
    }
    const double miss = aspect_miss(request, size);
    const double best_miss = aspect_miss(request, best);
    if (miss < best_miss || (miss == best_miss && module_count(request, size) < module_count(request, best)))
      best = size;
  }
  return best;
}

int columns_for(int codewords, int rows) { return (codewords + rows - 1) / rows; }

// The fewest columns, or rows, that hold the codewords when the other is
// chosen to fit; a total of at most 928 codewords always fits in some shape.
int least_columns(int codewords) {
  int columns = 1;
  while (columns < MAX_PDF417_COLUMNS && !holds({columns, rows_for(codewords, columns)}, codewords)) ++columns;
  return columns;
}

int least_rows(int codewords) {
  int rows = MIN_PDF417_ROWS;
  while (rows < MAX_PDF417_ROWS && !holds({columns_for(codewords, rows), rows}, codewords)) ++rows;
  return rows;
}

std::string too_small(const Pdf417SizeRequest& request, const std::string& what_is_given, const std::string& hint) {
  return "error: " + std::to_string(request.codewords) + " codewords do not fit in " + what_is_given + "; " + hint +
         " would";
}

}  // namespace

std::string counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string shape_text(int columns, int rows) { return counted(columns, "column") + " x " + counted(rows, "row"); }

std::string choose_pdf417_size(const Pdf417SizeRequest& request, Pdf417Size& size) {
  const int codewords = request.codewords;
  if (request.columns != 0 && request.rows != 0) {
    size = {request.columns, request.rows};
    if (size.rows * size.columns > MAX_SYMBOL_CODEWORDS)
      return "error: " + shape_text(size.columns, size.rows) + " make " + std::to_string(size.rows * size.columns) +
             " codewords, PDF417 allows at most 928";
    if (holds(size, codewords)) return "";
    const Pdf417Size taller{size.columns, rows_for(codewords, size.columns)};
    const Pdf417Size wider{columns_for(codewords, size.rows), size.rows};
    const Pdf417Size fits = holds(taller, codewords)  ? taller
                            : holds(wider, codewords) ? wider
                                                      : Pdf417Size{least_columns(codewords), rows_for(codewords, least_columns(codewords))};
    return too_small(request, shape_text(size.columns, size.rows), shape_text(fits.columns, fits.rows));
  }
  if (request.columns != 0) {
    size = {request.columns, rows_for(codewords, request.columns)};
    if (holds(size, codewords)) return "";
    return too_small(request, counted(request.columns, "column"), counted(least_columns(codewords), "column"));
  }
  if (request.rows != 0) {
    size = {columns_for(codewords, request.rows), request.rows};
    if (holds(size, codewords)) return "";
    return too_small(request, counted(request.rows, "row"), counted(least_rows(codewords), "row"));
  }
  size = chosen_size(request);
  return "";
}
