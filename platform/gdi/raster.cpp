// The raster loop: source boxes painted onto a context through raster
// operations, stretched by repeating or dropping pixels.
#include "platform/gdi/raster.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

namespace {

BYTE operation_code(DWORD raster_op) { return static_cast<BYTE>(raster_op >> 16); }

// The bits of the result, each chosen from the code by the pattern, source
// and destination bits at its place.
COLORREF combine(BYTE code, COLORREF pattern, COLORREF source, COLORREF destination) {
  COLORREF result = 0;
  for (int index = 0; index < 8; ++index) {
    if (((code >> index) & 1) == 0) continue;
    result |= ((index & 4) != 0 ? pattern : ~pattern) & ((index & 2) != 0 ? source : ~source) &
              ((index & 1) != 0 ? destination : ~destination);
  }
  return result & 0x00FFFFFF;
}

bool reads_destination(BYTE code) { return ((code >> 1) & 0x55) != (code & 0x55); }

// Left (or top) edge and length of a signed extent, and whether it runs
// backwards.
struct Extent {
  long long start;
  long long length;
  bool reversed;
};

Extent extent_of(long long origin, long long size) {
  return size < 0 ? Extent{origin + size, -size, true} : Extent{origin, size, false};
}

// For the target's positions first to last - 1 along one axis, the source
// position each shows (dropping or repeating), or -1 outside the source.
std::vector<int> source_positions(const Extent& to, const Extent& from, int source_size, long long first,
                                  long long last) {
  std::vector<int> positions;
  positions.reserve(static_cast<std::size_t>(last - first));
  const bool mirrored = to.reversed != from.reversed;
  for (long long at = first; at < last; ++at) {
    const unsigned long long step = static_cast<unsigned long long>(mirrored ? to.start + to.length - 1 - at
                                                                             : at - to.start);
    const long long position =
        from.start + static_cast<long long>(step * static_cast<unsigned long long>(from.length) /
                                            static_cast<unsigned long long>(to.length));
    positions.push_back(position >= 0 && position < source_size ? static_cast<int>(position) : -1);
  }
  return positions;
}

// The source's colour as the target takes it.
class SourceColors {
 public:
  SourceColors(const DeviceContext& dc, const Bitmap& target, const RasterSource& source)
      : dc_(dc), target_(target), source_(source) {}

  COLORREF at(int x, int y) const {
    const Bitmap& bitmap = *source_.bitmap;
    COLORREF color = bitmap.pixel(x, y);
    if (bitmap.monochrome() && !target_.monochrome()) {
      return color == WHITE_COLOR ? dc_.background_color : dc_.text_color & 0x00FFFFFF;
    }
    if (target_.monochrome() && source_.keyed && !bitmap.monochrome()) {
      return color == (source_.key & 0x00FFFFFF) ? WHITE_COLOR : BLACK_COLOR;
    }
    return target_.monochrome() ? target_.stored_color(color) : color;
  }

 private:
  const DeviceContext& dc_;
  const Bitmap& target_;
  const RasterSource& source_;
};

}  // namespace

bool reads_source(DWORD raster_op) {
  BYTE code = operation_code(raster_op);
  return ((code >> 2) & 0x33) != (code & 0x33);
}

// A plain copy between true-colour bitmaps, same size, from inside the
// source, and not onto rows of the same bitmap it still has to read: whole
// runs of pixels are copied as they are stored.
bool copies_stored_pixels(const Bitmap& target, SignedBox to, const RasterSource& source, SignedBox from,
                          DWORD raster_op) {
  const Bitmap* read = source.bitmap;
  if (raster_op != SRCCOPY || read == nullptr || !target.packed_screen_pixels() || !read->packed_screen_pixels() ||
      to.width != from.width || to.height != from.height || to.width <= 0 || to.height <= 0) {
    return false;
  }
  if (from.x < 0 || from.y < 0 || from.x + from.width > read->width() || from.y + from.height > read->height()) {
    return false;
  }
  // Rows are copied from the top down: a box lower than its source in the
  // same bitmap, overlapping it, would read rows already written.
  return read != &target || to.y <= from.y || to.y >= from.y + from.height;
}

void copy_stored_pixels(const DeviceContext& dc, Bitmap& target, SignedBox to, const Bitmap& read, SignedBox from) {
  const DrawBox box{to.x, to.y, to.x + to.width, to.y + to.height};
  for_each_visible_run(dc, target, box, [&](int y, int left, int right) {
    const int source_y = static_cast<int>(y - to.y + from.y);
    const bool whole_row = left == 0 && right == target.width();
    if (whole_row && &read == &target && from.x == to.x) {
      target.copy_row(y, source_y);
      return;
    }
    const std::uint8_t* source_row = read.screen_row(source_y);
    std::memmove((whole_row ? target.screen_row_to_overwrite(y) : target.screen_row(y)) +
                     4 * static_cast<std::size_t>(left),
                 source_row + 4 * static_cast<std::size_t>(left - to.x + from.x),
                 4 * static_cast<std::size_t>(right - left));
  });
}

void paint_stretched(const DeviceContext& dc, Bitmap& target, SignedBox to, const RasterSource& source,
                     SignedBox from, DWORD raster_op) {
  if (copies_stored_pixels(target, to, source, from, raster_op)) {
    copy_stored_pixels(dc, target, to, *source.bitmap, from);
    return;
  }
  const Extent columns = extent_of(to.x, to.width);
  const Extent rows = extent_of(to.y, to.height);
  if (columns.length == 0 || rows.length == 0) return;
  // Only the part of the box inside the target is ever painted.
  const DrawBox box{std::max(columns.start, 0LL), std::max(rows.start, 0LL),
                    std::min<long long>(columns.start + columns.length, target.width()),
                    std::min<long long>(rows.start + rows.length, target.height())};
  if (box.left >= box.right || box.top >= box.bottom) return;

  RasterSource reading = source;
  std::unique_ptr<Bitmap> snapshot;
  if (!reads_source(raster_op)) {
    reading.bitmap = nullptr;
  } else if (reading.bitmap == &target) {
    // Reading and writing one bitmap: read from a copy, so that overlapping
    // boxes show the picture as it was.
    snapshot = std::make_unique<Bitmap>(target);
    reading.bitmap = snapshot.get();
  }
  std::vector<int> source_columns;
  std::vector<int> source_rows;
  if (reading.bitmap != nullptr) {
    if (from.width == 0 || from.height == 0) return;
    source_columns =
        source_positions(columns, extent_of(from.x, from.width), reading.bitmap->width(), box.left, box.right);
    source_rows =
        source_positions(rows, extent_of(from.y, from.height), reading.bitmap->height(), box.top, box.bottom);
  }

  const BYTE code = operation_code(raster_op);
  const bool copy = raster_op == SRCCOPY;
  const bool destination = reads_destination(code);
  const COLORREF pattern = target.stored_color(dc.brush_color);
  const SourceColors colors(dc, target, reading);
  for_each_visible_run(dc, target, box, [&](int y, int left, int right) {
    int source_y = -1;
    if (reading.bitmap != nullptr) {
      source_y = source_rows[static_cast<std::size_t>(y - box.top)];
      if (source_y < 0) return;
    }
    for (int x = left; x < right; ++x) {
      COLORREF from_source = 0;
      if (reading.bitmap != nullptr) {
        int source_x = source_columns[static_cast<std::size_t>(x - box.left)];
        if (source_x < 0) continue;
        from_source = colors.at(source_x, source_y);
      }
      if (copy) {
        target.set_pixel(x, y, from_source);
        continue;
      }
      COLORREF old = destination ? target.pixel(x, y) : 0;
      target.set_pixel(x, y, combine(code, pattern, from_source, old));
    }
  });
}
