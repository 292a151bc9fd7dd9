#include "engine/matrix/aztec/aztec_layout.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/matrix/aztec/aztec_tables.h"

namespace aztec {
namespace {

struct Offset {
  int dx;
  int dy;
};

// The dark modules of the orientation marks at the corners of the mode
// message ring, as multiples of the ring's distance d from the centre plus
// a step: three at the top left, two at the top right, one at the bottom
// right, none at the bottom left.
struct OrientationModule {
  Offset corner;  // -1 or 1 times d
  Offset step;    // towards the side's middle
};
constexpr OrientationModule orientation_marks[] = {
    {{-1, -1}, {0, 0}}, {{-1, -1}, {1, 0}}, {{-1, -1}, {0, 1}},
    {{1, -1}, {0, 0}},  {{1, -1}, {0, 1}},  {{1, 1}, {0, -1}},
};

class Canvas {
 public:
  explicit Canvas(int size) : size_(size), center_(size / 2), rows_(size, std::string(size, '0')) {}

  int size() const { return size_; }
  int center() const { return center_; }
  void set_dark(int x, int y) { rows_[y][x] = '1'; }
  void set_dark_from_center(int dx, int dy) { set_dark(center_ + dx, center_ + dy); }

  ModuleGrid grid() && {
    ModuleGrid grid;
    for (std::string& row : rows_) grid.add_row(std::move(row));
    return grid;
  }

 private:
  int size_;
  int center_;
  std::vector<std::string> rows_;
};

// Lines through the centre and every 16 modules from it, across the whole
// symbol, dark where the distance from the centre is even.
void draw_reference_grid(Canvas& canvas) {
  const int c = canvas.center();
  for (int line = c % GRID_SPACING; line < canvas.size(); line += GRID_SPACING)
    for (int along = c % 2; along < canvas.size(); along += 2) {
      canvas.set_dark(line, along);
      canvas.set_dark(along, line);
    }
}

// Concentric squares around the centre, dark at even distances.
void draw_bullseye(Canvas& canvas, bool compact) {
  const int radius = finder_radius(compact);
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (std::max(std::abs(dx), std::abs(dy)) % 2 == 0) canvas.set_dark_from_center(dx, dy);
}

void draw_orientation_marks(Canvas& canvas, bool compact) {
  const int d = mode_ring(compact);
  for (const OrientationModule& m : orientation_marks)
    canvas.set_dark_from_center(m.corner.dx * d + m.step.dx, m.corner.dy * d + m.step.dy);
}

// The mode message runs clockwise from the top left of its ring: 7 bits a
// side in a compact symbol, 10 in a full-range one (around the grid line
// through the centre).
void draw_mode_message(Canvas& canvas, bool compact, const BitString& bits) {
  const int d = mode_ring(compact);
  const int reach = compact ? 3 : 5;  // either way from the middle of a side
  std::vector<int> along;
  for (int offset = -reach; offset <= reach; ++offset)
    if (compact || offset != 0) along.push_back(offset);
  std::size_t next = 0;
  for (int side = 0; side < 4; ++side)
    for (int offset : along) {
      // The top side turned a quarter clockwise `side` times.
      Offset at{offset, -d};
      for (int turn = 0; turn < side; ++turn) at = {-at.dy, at.dx};
      if (bits[next++]) canvas.set_dark_from_center(at.dx, at.dy);
    }
}

// The symbol coordinate of each layer coordinate, which leaves out the
// grid lines: the centre line, and one after every 15 modules outwards.
std::vector<int> symbol_coordinates(bool compact, int layers, int center) {
  const int base = base_size(compact, layers);
  std::vector<int> coordinate(base);
  if (compact) {
    for (int i = 0; i < base; ++i) coordinate[i] = i;
    return coordinate;
  }
  const int half = base / 2;
  for (int distance = 1; distance <= half; ++distance) {
    const int skipped = distance + (distance - 1) / (GRID_SPACING - 1);
    coordinate[half - distance] = center - skipped;
    coordinate[half + distance - 1] = center + skipped;
  }
  return coordinate;
}

// Each layer, outermost first, is four sides of dominoes taken counter-
// clockwise from its top left corner: down the left side, along the bottom,
// up the right side, back along the top. A domino gives its outer module
// first, then its inner one.
void draw_layers(Canvas& canvas, bool compact, int layers, const BitString& bits) {
  const std::vector<int> coordinate = symbol_coordinates(compact, layers, canvas.center());
  const int last = base_size(compact, layers) - 1;
  std::size_t next = 0;
  for (int layer = 0; layer < layers; ++layer) {
    const int outer = 2 * layer;
    const int dominoes = dominoes_per_side(compact, layers, layer);
    for (int side = 0; side < 4; ++side)
      for (int domino = 0; domino < dominoes; ++domino)
        for (int module = 0; module < 2; ++module) {
          if (!bits[next++]) continue;
          // The left side's module turned a quarter counter-clockwise `side` times.
          int x = outer + module;
          int y = outer + domino;
          for (int turn = 0; turn < side; ++turn) x = std::exchange(y, last - x);
          canvas.set_dark(coordinate[x], coordinate[y]);
        }
  }
}

}  // namespace

ModuleGrid draw_symbol(bool compact, int layers, const BitString& mode_message, const BitString& layer_message) {
  Canvas canvas(layers == 0 ? RUNE_SIZE : symbol_size(compact, layers));
  if (!compact) draw_reference_grid(canvas);
  draw_bullseye(canvas, compact);
  draw_orientation_marks(canvas, compact);
  draw_mode_message(canvas, compact, mode_message);
  draw_layers(canvas, compact, layers, layer_message);
  return std::move(canvas).grid();
}

}  // namespace aztec
