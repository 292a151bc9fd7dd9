/*
 * Chooses the Data Matrix size for a count of data codewords, or builds the error message when no
 * size will do. choose_size takes the fixed-size path when rows or columns is nonzero. Otherwise
 * it scans the size table for the fewest modules among the sizes that the shape and DMRE settings
 * allow. The searches and the messages read the settings through allowed and shapes_of, so a
 * message names the same shapes that the search used.
 */
#include "engine/matrix/datamatrix/dm_size_choice.h"

namespace datamatrix {
namespace {

// The 144x144 entry, resolved at compile time; if find_size could not find it, the constant
// expression would not compile.
constexpr const DataMatrixSize& LARGEST = *find_size(144, 144);

std::string name_of(const DataMatrixSize& size) {
  return std::to_string(size.rows) + "x" + std::to_string(size.columns);
}

// A square is refused only when rectangles alone are asked for, and an ISO/IEC 16022 rectangle
// only when squares alone are. A DMRE size also needs dmre. The final return covers a kind outside
// the three cases.
bool allowed(const DataMatrixSize& size, const DataMatrixSettings& settings) {
  switch (size.kind) {
    case DataMatrixKind::SQUARE:
      return settings.shape != DataMatrixShape::RECTANGLE;
    case DataMatrixKind::RECTANGLE:
      return settings.shape != DataMatrixShape::SQUARE;
    case DataMatrixKind::DMRE:
      return settings.shape != DataMatrixShape::SQUARE && settings.dmre;
  }
  return false;
}

std::string shapes_of(const DataMatrixSettings& settings) {
  switch (settings.shape) {
    case DataMatrixShape::SQUARE:
      return "square";
    case DataMatrixShape::RECTANGLE:
      return settings.dmre ? "rectangular or DMRE" : "rectangular";
    case DataMatrixShape::ANY:
      return settings.dmre ? "square, rectangular or DMRE" : "square or rectangular";
  }
  return "";
}

// The table's order breaks ties: squares, then ISO/IEC 16022 rectangles.
const DataMatrixSize* smallest_holding(const DataMatrixSettings& settings, int data_codewords) {
  // The strict < keeps the first of equally small sizes. For example, with DMRE allowed, 62
  // codewords fit both 32x32 and 16x64 at 1024 modules each, and 32x32 stays because it comes
  // first in the table.
  const DataMatrixSize* best = nullptr;
  for (const DataMatrixSize& size : datamatrix_sizes)
    if (allowed(size, settings) && size.data_codewords >= data_codewords && (!best || size.modules() < best->modules()))
      best = &size;
  return best;
}

// Picks the allowed size with the most data codewords, the first one on a tie; nullptr only when
// the settings allow no size, which too_long and fixed_size do not check before using it.
const DataMatrixSize* largest_allowed(const DataMatrixSettings& settings) {
  const DataMatrixSize* best = nullptr;
  for (const DataMatrixSize& size : datamatrix_sizes)
    if (allowed(size, settings) && (!best || size.data_codewords > best->data_codewords)) best = &size;
  return best;
}

// Names of one kind in table order, joined by ", ".
std::string size_list(DataMatrixKind kind) {
  std::string list;
  for (const DataMatrixSize& size : datamatrix_sizes)
    if (size.kind == kind) list += (list.empty() ? "" : ", ") + name_of(size);
  return list;
}

std::string needs(int data_codewords) {
  return "error: the data needs " + std::to_string(data_codewords) + " data codewords";
}

// The absolute limit is tested first, so data past 1558 codewords names 144x144 and its capacities
// whatever the shape. Otherwise, 60 codewords asked as rectangles without DMRE reads "...more than
// the 49 of the largest rectangular Data Matrix (16x48)".
std::string too_long(const DataMatrixSettings& settings, int data_codewords) {
  if (data_codewords > LARGEST.data_codewords)
    return needs(data_codewords) + ", more than the " + std::to_string(LARGEST.data_codewords) +
           " of the largest Data Matrix (" + name_of(LARGEST) + "), which holds at most " + LARGEST_SYMBOL_HOLDS;
  const DataMatrixSize& largest = *largest_allowed(settings);
  return needs(data_codewords) + ", more than the " + std::to_string(largest.data_codewords) + " of the largest " +
         shapes_of(settings) + " Data Matrix (" + name_of(largest) + ")";
}

// The requested size is formatted before any check, so every message quotes it even when one side
// is zero. Only the DMRE setting is applied to a fixed size; the shape setting is not.
const DataMatrixSize* fixed_size(const DataMatrixSettings& settings, int data_codewords, std::string& error) {
  const std::string asked = std::to_string(settings.rows) + "x" + std::to_string(settings.columns);
  if (settings.rows <= 0 || settings.columns <= 0) {
    error = "error: a fixed Data Matrix size needs both rows and columns (asked for " + asked + ")";
    return nullptr;
  }
  const DataMatrixSize* size = find_size(settings.rows, settings.columns);
  if (size == nullptr) {
    error = "error: " + asked + " is not a Data Matrix size; the square sizes are " +
            size_list(DataMatrixKind::SQUARE) + ", the rectangular ones " + size_list(DataMatrixKind::RECTANGLE) +
            ", and the DMRE ones " + size_list(DataMatrixKind::DMRE);
    return nullptr;
  }
  if (size->kind == DataMatrixKind::DMRE && !settings.dmre) {
    error = "error: " + asked + " is a DMRE size (ISO/IEC 21471); allow DMRE to use it";
    return nullptr;
  }
  if (size->data_codewords >= data_codewords) return size;
  error = needs(data_codewords) + ", more than the " + std::to_string(size->data_codewords) + " of a " + asked +
          " Data Matrix; ";
  // The hint searches by the shape settings, not by the kind of the fixed size that was too small.
  if (const DataMatrixSize* fits = smallest_holding(settings, data_codewords))
    error += "the smallest " + shapes_of(settings) + " size that holds it is " + name_of(*fits);
  else
    error += "no " + shapes_of(settings) + " size holds it (the largest, " + name_of(*largest_allowed(settings)) +
             ", holds " + std::to_string(largest_allowed(settings)->data_codewords) + ")";
  return nullptr;
}

}  // namespace

const DataMatrixSize* choose_size(const DataMatrixSettings& settings, int data_codewords, std::string& error) {
  // Any nonzero side means a fixed size; fixed_size refuses it unless both sides are positive.
  if (settings.rows != 0 || settings.columns != 0) return fixed_size(settings, data_codewords, error);
  if (const DataMatrixSize* size = smallest_holding(settings, data_codewords)) return size;
  error = too_long(settings, data_codewords);
  return nullptr;
}

}  // namespace datamatrix
