// The picture of a MaxiCode symbol as plain shapes in pixel coordinates
// (origin at the top left, y downwards): a pointy-top hexagon for each dark
// module and the bullseye's three dark rings; and the horizontal runs of
// pixels that fill those shapes, for painters of raster pictures.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/matrix/module_grid.h"

constexpr int MIN_HEXAGON_COLUMN_STEP = 3;
constexpr int MAX_HEXAGON_COLUMN_STEP = 1000;
constexpr int HEXAGON_VERTICES = 6;
constexpr int BULLSEYE_RADII = 6;

struct PixelPoint {
  double x = 0;
  double y = 0;
};

// Pixels first to last (both filled) of one pixel row.
struct PixelRun {
  int row = 0;
  int first = 0;
  int last = 0;

  bool operator==(const PixelRun&) const = default;
};

struct HexagonPicture {
  int width = 0;                         // pixels: 30 column steps
  int height = 0;                        // pixels: two radii and 32 row steps, rounded up
  double column_step = 0;                // between neighbours in a row: a hexagon's width across its flat sides
  double row_step = 0;                   // between rows: column_step x sqrt(3) / 2
  double radius = 0;                     // from a hexagon's centre to its vertices: column_step / sqrt(3)
  std::vector<PixelPoint> dark_centres;  // the centres of the dark hexagons, top row first
  PixelPoint bullseye_centre;
  // The bullseye's circles, innermost first: dark from the 1st to the 2nd,
  // the 3rd to the 4th and the 5th to the 6th.
  std::array<double, BULLSEYE_RADII> bullseye_radii{};
};

// The picture of a MaxiCode grid (33 rows of 30 modules, odd rows offset
// half a module right; '1' dark) at column_step pixels (3 to 1000) between
// the centres of neighbouring hexagons. An empty string on success, else an
// "error: ..." message.
std::string hexagon_picture(std::span<const std::string_view> rows, int width, int column_step, HexagonPicture& out);
inline std::string hexagon_picture(const ModuleGrid& grid, int column_step, HexagonPicture& out) {
  const std::vector<std::string_view> rows(grid.rows.begin(), grid.rows.end());
  return hexagon_picture(rows, grid.width, column_step, out);
}

// A hexagon's vertices clockwise from the top.
std::array<PixelPoint, HEXAGON_VERTICES> hexagon_vertices(PixelPoint centre, double column_step);

// Scan conversion: a pixel is filled when its centre lies inside the shape.
// A centre on a hexagon's side belongs to the hexagon on the side's right,
// so that neighbouring hexagons share no pixel and leave none out between
// them.
std::vector<PixelRun> hexagon_runs(PixelPoint centre, double column_step);
// The same runs into `runs`, whose storage is kept.
void hexagon_runs(PixelPoint centre, double column_step, std::vector<PixelRun>& runs);
// The pixels whose centres lie at inner_radius or more and less than
// outer_radius from the centre (inner_radius 0 for a disc).
std::vector<PixelRun> ring_runs(PixelPoint centre, double inner_radius, double outer_radius);

// Every dark pixel of the picture: the runs of each hexagon (top row of
// the grid first), then of the rings, as they come; no two share a pixel.
std::vector<PixelRun> shape_runs(const HexagonPicture& picture);
// The same runs handed to visit one by one.
template <class Visit>
void visit_shape_runs(const HexagonPicture& picture, Visit&& visit);
// The dark hexagons grid row by grid row: visit(runs, shifts) gets the runs
// of the row's first dark hexagon and, for each dark hexagon of the row, how
// many pixels right of the first it lies; its runs are the first one's
// shifted by that many.
template <class Visit>
void visit_grid_rows(const HexagonPicture& picture, Visit&& visit);

// The same pixels in runs ordered by row and then by first pixel, touching
// runs merged.
std::vector<PixelRun> picture_runs(const HexagonPicture& picture);

template <class Visit>
void visit_grid_rows(const HexagonPicture& picture, Visit&& visit) {
  const std::vector<PixelPoint>& centres = picture.dark_centres;
  std::vector<PixelRun> runs;
  std::vector<int> shifts;
  shifts.reserve(static_cast<std::size_t>(picture.width / picture.column_step) + 1);
  for (std::size_t begin = 0, end = 0; begin < centres.size(); begin = end) {
    const PixelPoint first = centres[begin];
    hexagon_runs(first, picture.column_step, runs);
    // Centres of a grid row lie whole column steps apart: the differences
    // are exact.
    shifts.clear();
    for (end = begin; end < centres.size() && centres[end].y == first.y; ++end)
      shifts.push_back(static_cast<int>(centres[end].x - first.x));
    visit(std::as_const(runs), std::as_const(shifts));
  }
}

template <class Visit>
void visit_shape_runs(const HexagonPicture& picture, Visit&& visit) {
  visit_grid_rows(picture, [&](const std::vector<PixelRun>& runs, const std::vector<int>& shifts) {
    for (int shift : shifts)
      for (const PixelRun& run : runs) visit(PixelRun{run.row, run.first + shift, run.last + shift});
  });
  for (int k = 0; k < BULLSEYE_RADII; k += 2)
    for (const PixelRun& run : ring_runs(picture.bullseye_centre, picture.bullseye_radii[k], picture.bullseye_radii[k + 1]))
      visit(run);
}
