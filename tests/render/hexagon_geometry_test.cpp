#include "render/hexagon_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int ROWS = 33;
constexpr int COLUMNS = 30;

// Every module dark but the absent 30th of the odd rows, and light under
// the bullseye when asked.
ModuleGrid full_grid(bool light_under_bullseye = false) {
  ModuleGrid grid;
  for (int row = 0; row < ROWS; ++row) {
    std::string modules(COLUMNS, '1');
    if (row % 2 == 1) modules.back() = '0';
    for (int column = 0; column < COLUMNS && light_under_bullseye; ++column) {
      const double dx = column + 0.5 * (row % 2) - 14;
      const double dy = (row - 16) * std::sqrt(3.0) / 2;
      if (dx * dx + dy * dy < 25.01) modules[column] = '0';
    }
    grid.add_row(modules);
  }
  return grid;
}

HexagonPicture picture_of(const ModuleGrid& grid, int column_step) {
  HexagonPicture picture;
  EXPECT_EQ(hexagon_picture(grid, column_step, picture), "");
  return picture;
}

// How many times each pixel of the picture is filled by the runs.
std::vector<int> coverage(const HexagonPicture& picture, const std::vector<PixelRun>& runs) {
  std::vector<int> count(static_cast<std::size_t>(picture.width) * picture.height, 0);
  for (const PixelRun& run : runs) {
    EXPECT_TRUE(run.row >= 0 && run.row < picture.height && run.first >= 0 && run.last < picture.width)
        << run.row << ": " << run.first << "-" << run.last;
    for (int x = run.first; x <= run.last; ++x) ++count[static_cast<std::size_t>(run.row) * picture.width + x];
  }
  return count;
}

// The runs mirrored about the vertical line x = centre_x (2 centre_x whole).
std::vector<PixelRun> mirrored(const std::vector<PixelRun>& runs, double centre_x) {
  const int sum = static_cast<int>(std::lround(2 * centre_x)) - 1;
  std::vector<PixelRun> out;
  for (const PixelRun& run : runs) out.push_back({run.row, sum - run.last, sum - run.first});
  std::sort(out.begin(), out.end(),
            [](const PixelRun& a, const PixelRun& b) { return a.row != b.row ? a.row < b.row : a.first < b.first; });
  return out;
}

// Worked by hand: the hexagon of row 0, column 0 at 6 pixels (centre
// (3, 2 sqrt 3), vertices 2 sqrt 3 from it), and a ring of radii 2 and 3
// about (5, 5).
TEST(HexagonGeometry, RunsOfOneHexagonAndOneRing) {
  const double radius = 6 / std::sqrt(3.0);
  EXPECT_EQ(hexagon_runs({3, radius}, 6),
            (std::vector<PixelRun>{{0, 2, 3}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}, {4, 0, 5}, {5, 1, 4}, {6, 2, 3}}));
  EXPECT_EQ(ring_runs({5, 5}, 2, 3), (std::vector<PixelRun>{{2, 3, 6},
                                                            {3, 2, 3},
                                                            {3, 6, 7},
                                                            {4, 2, 2},
                                                            {4, 7, 7},
                                                            {5, 2, 2},
                                                            {5, 7, 7},
                                                            {6, 2, 3},
                                                            {6, 6, 7},
                                                            {7, 3, 6}}));
  // Pixel centres exactly on a circle belong to the ring outside it: (3.5,
  // 5.5) and (7.5, 5.5) to the ring, (2.5, 5.5) and (5.5, 3.5) to neither.
  EXPECT_EQ(ring_runs({5.5, 5.5}, 0, 2), (std::vector<PixelRun>{{4, 4, 6}, {5, 4, 6}, {6, 4, 6}}));
  EXPECT_EQ(
      ring_runs({5.5, 5.5}, 2, 3),
      (std::vector<PixelRun>{{3, 3, 7}, {4, 3, 3}, {4, 7, 7}, {5, 3, 3}, {5, 7, 7}, {6, 3, 3}, {6, 7, 7}, {7, 3, 7}}));

  const std::array<PixelPoint, HEXAGON_VERTICES> vertices = hexagon_vertices({3, radius}, 6);
  EXPECT_DOUBLE_EQ(vertices[0].y, 0);
  EXPECT_DOUBLE_EQ(vertices[1].x, 6);
  EXPECT_DOUBLE_EQ(vertices[3].y, 2 * radius);
  EXPECT_DOUBLE_EQ(vertices[4].x, 0);
  EXPECT_DOUBLE_EQ(vertices[4].y, 1.5 * radius);
}

TEST(HexagonGeometry, PictureSizeAndBullseye) {
  const HexagonPicture picture = picture_of(full_grid(), 10);
  EXPECT_EQ(picture.width, 300);
  EXPECT_EQ(picture.height, 289);  // 10 (2 / sqrt 3 + 32 sqrt 3 / 2) = 288.7
  EXPECT_DOUBLE_EQ(picture.row_step, 5 * std::sqrt(3.0));
  EXPECT_EQ(picture.dark_centres.size(), 33u * 30 - 16);
  // The centre of the hexagon of row 16, column 14.
  EXPECT_DOUBLE_EQ(picture.bullseye_centre.x, 145);
  EXPECT_DOUBLE_EQ(picture.bullseye_centre.y, picture.radius + 16 * picture.row_step);
  const std::array<double, BULLSEYE_RADII> radii = {5.1, 11.8, 18.6, 25.3, 32.0, 38.7};
  for (int k = 0; k < BULLSEYE_RADII; ++k) EXPECT_NEAR(picture.bullseye_radii[k], radii[k], 1e-9);

  HexagonPicture unused;
  EXPECT_EQ(hexagon_picture(full_grid(), 2, unused),
            "error: the MaxiCode hexagon column step must be 3 to 1000 pixels");
  EXPECT_EQ(hexagon_picture(full_grid(), 1001, unused),
            "error: the MaxiCode hexagon column step must be 3 to 1000 pixels");
  ModuleGrid short_grid = full_grid();
  short_grid.rows.pop_back();
  EXPECT_EQ(hexagon_picture(short_grid, 6, unused), "error: a MaxiCode picture needs 33 rows of 30 modules");
}

// With every module dark the hexagons tile the picture: no pixel twice, none
// left out inside; the rings touch no hexagon outside the bullseye area.
TEST(HexagonGeometry, HexagonsTileAndRingsStayInTheBullseyeArea) {
  for (int step = MIN_HEXAGON_COLUMN_STEP; step <= 10; ++step) {
    const HexagonPicture full = picture_of(full_grid(), step);
    std::vector<PixelRun> runs;
    for (const PixelPoint& centre : full.dark_centres) {
      std::vector<PixelRun> hexagon = hexagon_runs(centre, step);
      runs.insert(runs.end(), hexagon.begin(), hexagon.end());
    }
    const std::vector<int> count = coverage(full, runs);
    for (int y = 0; y < full.height; ++y)
      for (int x = 0; x < full.width; ++x) {
        const int filled = count[static_cast<std::size_t>(y) * full.width + x];
        ASSERT_LE(filled, 1) << "step " << step << " at " << x << ", " << y;
        const bool inside = x + 0.5 > step && x + 0.5 < full.width - step && y + 0.5 > 2 * full.radius &&
                            y + 0.5 < full.height - 2 * full.radius;
        if (inside) {
          ASSERT_EQ(filled, 1) << "step " << step << " at " << x << ", " << y;
        }
      }

    const HexagonPicture ringed = picture_of(full_grid(true), step);
    std::vector<int> all = coverage(ringed, picture_runs(ringed));
    std::vector<int> hexagons_only = coverage(ringed, [&] {
      std::vector<PixelRun> hexagon_runs_only;
      for (const PixelPoint& centre : ringed.dark_centres) {
        std::vector<PixelRun> hexagon = hexagon_runs(centre, step);
        hexagon_runs_only.insert(hexagon_runs_only.end(), hexagon.begin(), hexagon.end());
      }
      return hexagon_runs_only;
    }());
    std::vector<PixelRun> rings;
    for (int k = 0; k < BULLSEYE_RADII; k += 2) {
      std::vector<PixelRun> ring =
          ring_runs(ringed.bullseye_centre, ringed.bullseye_radii[k], ringed.bullseye_radii[k + 1]);
      rings.insert(rings.end(), ring.begin(), ring.end());
    }
    const std::vector<int> ring_count = coverage(ringed, rings);
    for (std::size_t i = 0; i < all.size(); ++i) {
      ASSERT_FALSE(ring_count[i] && hexagons_only[i]) << "step " << step << " pixel " << i;
      ASSERT_EQ(all[i], ring_count[i] + hexagons_only[i]) << "step " << step << " pixel " << i;
    }
  }
}

// Hexagons whose sides fall between pixel centres, and the rings, are
// mirror images of themselves about their centres.
TEST(HexagonGeometry, Symmetry) {
  for (int step = MIN_HEXAGON_COLUMN_STEP; step <= 10; ++step) {
    const HexagonPicture picture = picture_of(full_grid(), step);
    for (const PixelPoint& centre : picture.dark_centres) {
      const bool odd_row_on_half_pixels = step % 2 == 1 && std::fmod(centre.x, 1.0) == 0;
      if (odd_row_on_half_pixels) continue;
      const std::vector<PixelRun> runs = hexagon_runs(centre, step);
      ASSERT_EQ(mirrored(runs, centre.x), runs) << "step " << step << " at " << centre.x << ", " << centre.y;
    }
    for (int k = 0; k < BULLSEYE_RADII; k += 2) {
      const std::vector<PixelRun> ring =
          ring_runs(picture.bullseye_centre, picture.bullseye_radii[k], picture.bullseye_radii[k + 1]);
      ASSERT_EQ(mirrored(ring, picture.bullseye_centre.x), ring) << "step " << step << " ring " << k / 2;
    }
  }
}

// Picture runs are ordered, do not touch each other, and fill what each
// hexagon and ring fills on its own, at every column step (shape runs shift
// one hexagon's runs along its grid row).
TEST(HexagonGeometry, PictureRunsAreMergedShapes) {
  ModuleGrid grid = full_grid(true);
  for (int row = 0; row < ROWS; row += 3) grid.rows[row][row % COLUMNS] = '0';
  for (int step : {3, 4, 5, 7, 10, 13, 24}) {
    const HexagonPicture picture = picture_of(grid, step);
    const std::vector<PixelRun> runs = picture_runs(picture);
    for (std::size_t i = 1; i < runs.size(); ++i)
      ASSERT_TRUE(runs[i].row > runs[i - 1].row || runs[i].first > runs[i - 1].last + 1) << i;
    std::vector<PixelRun> shapes;
    for (const PixelPoint& centre : picture.dark_centres) {
      std::vector<PixelRun> hexagon = hexagon_runs(centre, step);
      shapes.insert(shapes.end(), hexagon.begin(), hexagon.end());
    }
    for (int k = 0; k < BULLSEYE_RADII; k += 2) {
      std::vector<PixelRun> ring =
          ring_runs(picture.bullseye_centre, picture.bullseye_radii[k], picture.bullseye_radii[k + 1]);
      shapes.insert(shapes.end(), ring.begin(), ring.end());
    }
    EXPECT_EQ(shape_runs(picture), shapes) << "step " << step;
    EXPECT_EQ(coverage(picture, runs), coverage(picture, shapes)) << "step " << step;
  }
}

}  // namespace
