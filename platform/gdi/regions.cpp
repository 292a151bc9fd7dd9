// Region objects and the arithmetic of bands. Combining two regions walks
// the row edges of both and combines the runs of each slice.
#include "platform/gdi/region.h"

#include <algorithm>
#include <new>
#include <utility>

#include "platform/gdi/gdi.h"

namespace {

// Decides for one slice whether mode keeps it, given whether each operand covers it. Every mode
// other than RGN_AND, RGN_OR and RGN_XOR is taken as a difference. CombineRgn turns away modes
// outside the range and handles RGN_COPY itself, so from there only RGN_DIFF reaches the default.
bool keeps(bool in_first, bool in_second, int mode) {
  switch (mode) {
    case RGN_AND: return in_first && in_second;
    case RGN_OR: return in_first || in_second;
    case RGN_XOR: return in_first != in_second;
    default: return in_first && !in_second;  // RGN_DIFF
  }
}

// The sorted, distinct edges of the given intervals.
template <class Items, class Edges>
std::vector<int> edges_of(const Items& first, const Items& second, Edges edges) {
  // Duplicates are removed so that each slice between neighbouring edges is non-empty. For
  // example, runs 2..4 and 4..7 give edges 2, 4, 5, 8 and slices [2,4), [4,5), [5,8).
  std::vector<int> found;
  for (const auto& item : first) edges(item, found);
  for (const auto& item : second) edges(item, found);
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

// Every run boundary of both operands is an edge, so within one slice each operand either covers
// all of it or none of it. Because the runs are sorted and the slices only move right, the indexes
// a and b only go forward, and the sweep is linear after the sort.
Runs combine_runs(const Runs& first, const Runs& second, int mode) {
  std::vector<int> edges = edges_of(first, second, [](const Run& run, std::vector<int>& out) {
    out.push_back(run.left);
    out.push_back(run.right);
  });
  Runs combined;
  std::size_t a = 0;
  std::size_t b = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    int x = edges[i];
    while (a < first.size() && first[a].right <= x) ++a;
    while (b < second.size() && second[b].right <= x) ++b;
    // After the skips, the current run of each operand is the first that ends after x, and it
    // covers the slice only if it also starts at or before x.
    bool in_first = a < first.size() && first[a].left <= x;
    bool in_second = b < second.size() && second[b].left <= x;
    if (!keeps(in_first, in_second, mode)) continue;
    // Neighbouring kept slices are joined so the output runs stay maximal. For example, RGN_OR of
    // 2..4 and 4..7 keeps [2,4), [4,5) and [5,8), which become one run 2..7.
    if (!combined.empty() && combined.back().right == x) {
      combined.back().right = edges[i + 1];
    } else {
      combined.push_back({x, edges[i + 1]});
    }
  }
  return combined;
}

}  // namespace

// Works like combine_runs but over rows. Each row slice combines the runs of whichever band of
// each operand covers it, and an operand with no band there contributes no runs.
Bands combine_bands(const Bands& first, const Bands& second, int mode) {
  std::vector<int> edges = edges_of(first, second, [](const Band& band, std::vector<int>& out) {
    out.push_back(band.top);
    out.push_back(band.bottom);
  });
  // A static empty list lets the references below bind to something that outlives every call when
  // an operand has no band in a slice.
  static const Runs none;
  Bands combined;
  std::size_t a = 0;
  std::size_t b = 0;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    int y = edges[i];
    while (a < first.size() && first[a].bottom <= y) ++a;
    while (b < second.size() && second[b].bottom <= y) ++b;
    const Runs& first_runs = a < first.size() && first[a].top <= y ? first[a].runs : none;
    const Runs& second_runs = b < second.size() && second[b].top <= y ? second[b].runs : none;
    Runs runs = combine_runs(first_runs, second_runs, mode);
    // Dropping empty slices means every band in the result holds at least one run, which
    // bounding_box relies on when it reads front() and back().
    if (runs.empty()) continue;
    // Vertically touching bands with equal runs are merged, which keeps the header's rule that
    // equal regions are kept alike.
    if (!combined.empty() && combined.back().bottom == y && combined.back().runs == runs) {
      combined.back().bottom = edges[i + 1];
    } else {
      combined.push_back({y, edges[i + 1], std::move(runs)});
    }
  }
  return combined;
}

int shape_of(const Bands& bands) {
  if (bands.empty()) return NULLREGION;
  // Simple means exactly one band with one run, that is a single rectangle.
  return bands.size() == 1 && bands[0].runs.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// For example, corners (10, 5, 2, 1) become left 2, right 10, top 1, bottom 5: one band over rows
// 1..4 with one run over columns 2..9.
Bands rectangle_bands(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return {};
  return {{top, bottom, {{left, right}}}};
}

RECT bounding_box(const Bands& bands) {
  if (bands.empty()) return {0, 0, 0, 0};
  // The top comes from the first band and the bottom from the last because bands are sorted by
  // row. Left and right differ per band, so every band is scanned for them.
  RECT box{bands.front().runs.front().left, bands.front().top, bands.front().runs.back().right,
           bands.back().bottom};
  for (const Band& band : bands) {
    box.left = std::min(box.left, band.runs.front().left);
    box.right = std::max(box.right, band.runs.back().right);
  }
  return box;
}

// The region and its bands are allocated before the lock is taken. Any allocation failure, in this
// function or in the table, gives a null handle.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  try {
    auto region = std::make_unique<Region>();
    region->bands = rectangle_bands(left, top, right, bottom);
    GdiLock lock;
    return to_handle<HRGN>(object_table().add(std::move(region)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode) {
  // With RGN_COPY, second is never looked at and may be any value.
  if (mode < RGN_AND || mode > RGN_COPY) return RGN_ERROR;
  GdiLock lock;
  Region* target = find_object<Region>(destination);
  const Region* one = find_object<Region>(first);
  const Region* other = find_object<Region>(second);
  if (target == nullptr || one == nullptr || (mode != RGN_COPY && other == nullptr)) return RGN_ERROR;
  try {
    // The result is built in full before target's bands are replaced, so destination may also be
    // first or second. On std::bad_alloc the destination keeps its old shape.
    Bands combined = mode == RGN_COPY ? one->bands : combine_bands(one->bands, other->bands, mode);
    target->bands = std::move(combined);
  } catch (const std::bad_alloc&) {
    return RGN_ERROR;
  }
  return shape_of(target->bands);
}

int GetRgnBox(HRGN region, RECT* box) {
  if (box == nullptr) return RGN_ERROR;
  GdiLock lock;
  const Region* found = find_object<Region>(region);
  if (found == nullptr) return RGN_ERROR;
  *box = bounding_box(found->bands);
  return shape_of(found->bands);
}

BOOL PtInRegion(HRGN region, int x, int y) {
  GdiLock lock;
  const Region* found = find_object<Region>(region);
  if (found == nullptr) return FALSE;
  // Bands and runs are half-open, so a point on a run's right column or a band's bottom row is
  // outside.
  for (const Band& band : found->bands) {
    if (y < band.top || y >= band.bottom) continue;
    for (const Run& run : band.runs) {
      if (x >= run.left && x < run.right) return TRUE;
    }
  }
  return FALSE;
}
