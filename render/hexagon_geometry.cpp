#include "render/hexagon_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/matrix/maxicode/maxicode_map.h"

namespace {

constexpr double SQRT_3 = std::numbers::sqrt3;

// The bullseye's circles in module widths (column steps), from ISO/IEC
// 16023's figure of the finder's nominal dimensions: a light centre of
// radius 0.51, then rings 0.67 to 0.68 wide, alternately dark and light,
// out to 3.87.
constexpr std::array<double, BULLSEYE_RADII> BULLSEYE_RADII_IN_MODULES = {0.51, 1.18, 1.86, 2.53, 3.20, 3.87};

// The nearest module not under the bullseye is centred 5 module widths from
// its centre (see maxicode_map.cpp); its hexagon reaches 1 / sqrt(3) nearer.
static_assert(BULLSEYE_RADII_IN_MODULES.back() + 1 / SQRT_3 < 5);

// Rounding down and up of a coordinate well within int's range, without a
// call to the library's floor and ceil.
int floor_of(double x) {
  const int truncated = static_cast<int>(x);
  return truncated - (x < truncated);
}
int ceil_of(double x) {
  const int truncated = static_cast<int>(x);
  return truncated + (x > truncated);
}

// The pixels whose centres (x + 0.5) lie beyond, at or beyond, before, or
// at or before a coordinate.
int first_after(double x) { return floor_of(x - 0.5) + 1; }
int first_from(double x) { return ceil_of(x - 0.5); }
int last_before(double x) { return ceil_of(x - 0.5) - 1; }
int last_up_to(double x) { return floor_of(x - 0.5); }

void add_run(std::vector<PixelRun>& runs, int row, int first, int last) {
  if (first <= last) runs.push_back({row, first, last});
}

// The half-width of a circle of radius r at height dy from its centre; 0
// when the row misses it.
double half_chord(double r, double dy) { return dy < r ? std::sqrt(r * r - dy * dy) : 0; }

}  // namespace

std::string hexagon_picture(std::span<const std::string_view> rows, int width, int column_step, HexagonPicture& out) {
  if (column_step < MIN_HEXAGON_COLUMN_STEP || column_step > MAX_HEXAGON_COLUMN_STEP)
    return "error: the MaxiCode hexagon column step must be 3 to 1000 pixels";
  if (rows.size() != MAXI_ROWS || width != MAXI_COLUMNS)
    return "error: a MaxiCode picture needs 33 rows of 30 modules";

  HexagonPicture picture;
  picture.column_step = column_step;
  picture.row_step = column_step * SQRT_3 / 2;
  picture.radius = column_step / SQRT_3;
  picture.width = MAXI_COLUMNS * column_step;
  picture.height = static_cast<int>(std::ceil(2 * picture.radius + (MAXI_ROWS - 1) * picture.row_step));

  // Odd rows lie half a column step right; the sums are exact.
  auto centre_of = [&](int row, int column) {
    return PixelPoint{(column + 0.5 + 0.5 * (row % 2)) * column_step, picture.radius + row * picture.row_step};
  };
  picture.dark_centres.reserve(MAXI_ROWS * MAXI_COLUMNS);
  for (int row = 0; row < MAXI_ROWS; ++row) {
    const PixelPoint first = centre_of(row, 0);
    const std::string_view modules = rows[row].substr(0, MAXI_COLUMNS);
    for (std::size_t column = 0; column < modules.size(); ++column)
      if (modules[column] == '1')
        picture.dark_centres.push_back({first.x + static_cast<double>(column) * column_step, first.y});
  }
  picture.bullseye_centre = centre_of(MAXI_BULLSEYE_ROW, MAXI_BULLSEYE_COLUMN);
  for (int k = 0; k < BULLSEYE_RADII; ++k) picture.bullseye_radii[k] = BULLSEYE_RADII_IN_MODULES[k] * column_step;
  out = std::move(picture);
  return {};
}

std::array<PixelPoint, HEXAGON_VERTICES> hexagon_vertices(PixelPoint centre, double column_step) {
  const double radius = column_step / SQRT_3;
  const double half_width = column_step / 2;
  return {{{centre.x, centre.y - radius},
           {centre.x + half_width, centre.y - radius / 2},
           {centre.x + half_width, centre.y + radius / 2},
           {centre.x, centre.y + radius},
           {centre.x - half_width, centre.y + radius / 2},
           {centre.x - half_width, centre.y - radius / 2}}};
}

// Each pixel row meets the hexagon in a span whose half-width is half the
// column step across the flat sides and narrows to 0 at the vertices.
std::vector<PixelRun> hexagon_runs(PixelPoint centre, double column_step) {
  std::vector<PixelRun> runs;
  hexagon_runs(centre, column_step, runs);
  return runs;
}

void hexagon_runs(PixelPoint centre, double column_step, std::vector<PixelRun>& runs) {
  const double radius = column_step / SQRT_3;
  runs.clear();
  for (int row = first_after(centre.y - radius); row <= last_before(centre.y + radius); ++row) {
    const double dy = std::abs(row + 0.5 - centre.y);
    const double half_width = dy <= radius / 2 ? column_step / 2 : column_step * (radius - dy) / radius;
    add_run(runs, row, first_from(centre.x - half_width), last_before(centre.x + half_width));
  }
}

std::vector<PixelRun> ring_runs(PixelPoint centre, double inner_radius, double outer_radius) {
  std::vector<PixelRun> runs;
  runs.reserve(2 * (static_cast<std::size_t>(2 * outer_radius) + 2));
  for (int row = first_after(centre.y - outer_radius); row <= last_before(centre.y + outer_radius); ++row) {
    const double dy = std::abs(row + 0.5 - centre.y);
    const double outer = half_chord(outer_radius, dy);
    if (dy >= inner_radius) {
      add_run(runs, row, first_after(centre.x - outer), last_before(centre.x + outer));
      continue;
    }
    const double inner = half_chord(inner_radius, dy);
    add_run(runs, row, first_after(centre.x - outer), last_up_to(centre.x - inner));
    add_run(runs, row, first_from(centre.x + inner), last_before(centre.x + outer));
  }
  return runs;
}

std::vector<PixelRun> shape_runs(const HexagonPicture& picture) {
  std::vector<PixelRun> runs;
  runs.reserve(picture.dark_centres.size() * static_cast<std::size_t>(picture.radius * 2 + 2));
  visit_shape_runs(picture, [&runs](const PixelRun& run) { runs.push_back(run); });
  return runs;
}

std::vector<PixelRun> picture_runs(const HexagonPicture& picture) {
  const std::vector<PixelRun> shapes = shape_runs(picture);
  if (shapes.empty()) return {};
  // Ordered by row (a counting sort), then by first pixel within each row.
  const auto [low, high] = std::minmax_element(shapes.begin(), shapes.end(),
                                               [](const PixelRun& a, const PixelRun& b) { return a.row < b.row; });
  const int first_row = low->row;
  std::vector<std::size_t> start(static_cast<std::size_t>(high->row - first_row) + 2, 0);
  for (const PixelRun& run : shapes) ++start[static_cast<std::size_t>(run.row - first_row) + 1];
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<PixelRun> runs(shapes.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (const PixelRun& run : shapes) runs[next[static_cast<std::size_t>(run.row - first_row)]++] = run;
  for (std::size_t r = 0; r + 1 < start.size(); ++r)
    std::sort(runs.begin() + static_cast<std::ptrdiff_t>(start[r]), runs.begin() + static_cast<std::ptrdiff_t>(start[r + 1]),
              [](const PixelRun& a, const PixelRun& b) { return a.first < b.first; });

  std::vector<PixelRun> merged;
  merged.reserve(runs.size());
  for (const PixelRun& run : runs) {
    if (!merged.empty() && merged.back().row == run.row && run.first <= merged.back().last + 1)
      merged.back().last = std::max(merged.back().last, run.last);
    else
      merged.push_back(run);
  }
  return merged;
}
