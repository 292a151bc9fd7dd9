#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr long long MAX_BITMAP_BYTES = INT_MAX;
// The most pixel memory kept for reuse.
constexpr std::size_t SPARE_LIMIT = 16 << 20;

// The pixel memory of the last released bitmap, kept for the next one: a
// program making picture after picture of one size (a label per call) then
// writes into memory it has used before, instead of the allocator handing
// the pages back and faulting them in again each time. Never destroyed, so
// that bitmaps released at exit find it. Used under a GdiLock.
PixelBytes& spare_pixels() {
  static auto* spare = new PixelBytes;
  return *spare;
}

// Memory for size bytes of pixels: the spare when it is large enough, its
// bytes left as they were (reused is then true), else new zeroed memory.
PixelBytes pixel_memory(std::size_t size, bool& reused) {
  PixelBytes pixels;
  reused = spare_pixels().capacity() >= size;
  if (reused) pixels.swap(spare_pixels());
  pixels.resize(size);
  return pixels;
}

// The last byte of a monochrome row that holds pixels, masked to them.
std::uint8_t last_byte_mask(int width) {
  int used = width % 8;
  return used == 0 ? 0xFF : static_cast<std::uint8_t>(0xFF << (8 - used));
}

// Spans up to this many bytes are filled with stores rather than copied.
constexpr std::size_t NARROW_SPAN_BYTES = 64;

constexpr RGBQUAD MONOCHROME_TABLE[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

bool supported_depth(UINT planes, UINT bits_per_pixel) {
  return planes == 1 &&
         (bits_per_pixel == MONOCHROME_BITS_PER_PIXEL || bits_per_pixel == SCREEN_BITS_PER_PIXEL);
}

// A new bitmap, or null when a side is 0 or below or the pixels would pass
// 2 GiB or cannot be had. The caller holds a GdiLock.
HBITMAP add_bitmap(int width, int height, int bits_per_pixel, const void* rows) {
  if (!Bitmap::size_allowed(width, height, bits_per_pixel, false)) return nullptr;
  try {
    auto bitmap = std::make_unique<Bitmap>(width, height, bits_per_pixel);
    if (rows != nullptr) bitmap->load_rows(static_cast<const std::uint8_t*>(rows));
    return to_handle<HBITMAP>(object_table().add(std::move(bitmap)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

long long Bitmap::row_bytes(long long width, int bits_per_pixel) {
  return (width * bits_per_pixel + 15) / 16 * 2;
}

long long Bitmap::dib_row_bytes(long long width, int bits_per_pixel) {
  return (width * bits_per_pixel + 31) / 32 * 4;
}

bool Bitmap::size_allowed(long long width, long long height, int bits_per_pixel, bool dib_rows) {
  if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) return false;
  long long row = dib_rows ? dib_row_bytes(width, bits_per_pixel) : row_bytes(width, bits_per_pixel);
  return row <= MAX_BITMAP_BYTES / height;
}

Bitmap::Bitmap(int width, int height, int bits_per_pixel)
    : GdiObject(object_kind),
      width_(width),
      height_(height),
      bits_per_pixel_(bits_per_pixel),
      stride_(static_cast<int>(row_bytes(width, bits_per_pixel))) {
  bool reused = false;
  bytes_ = pixel_memory(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height), reused);
  if (reused) rows_.assign(static_cast<std::size_t>(height), {UNPAINTED, 0, 0});
  if (bits_per_pixel == MONOCHROME_BITS_PER_PIXEL) colors_ = {MONOCHROME_TABLE[0], MONOCHROME_TABLE[1]};
}

Bitmap::Bitmap(const DibLayout& layout)
    : GdiObject(object_kind),
      width_(layout.width),
      height_(layout.height),
      bits_per_pixel_(layout.bits_per_pixel),
      stride_(static_cast<int>(dib_row_bytes(layout.width, layout.bits_per_pixel))),
      dib_section_(true),
      bottom_up_(!layout.top_down),
      colors_(layout.colors) {
  // A section's bytes are handed out whole: they are cleared at once.
  bool reused = false;
  bytes_ = pixel_memory(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(layout.height), reused);
  if (reused) std::fill(bytes_.begin(), bytes_.end(), std::uint8_t{0});
}

std::unique_ptr<Bitmap> Bitmap::device_copy(const Bitmap& source, int bits_per_pixel) {
  auto copy = std::make_unique<Bitmap>(source.width(), source.height(), bits_per_pixel);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) copy->set_pixel(x, y, source.pixel(x, y));
  }
  return copy;
}

int Bitmap::nearest_index(COLORREF color) const {
  long best_distance = -1;
  int best = 0;
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    long dr = colors_[i].rgbRed - GetRValue(color);
    long dg = colors_[i].rgbGreen - GetGValue(color);
    long db = colors_[i].rgbBlue - GetBValue(color);
    long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best_distance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

Bitmap::~Bitmap() {
  PixelBytes& spare = spare_pixels();
  if (bytes_.capacity() <= SPARE_LIMIT && bytes_.capacity() > spare.capacity()) spare.swap(bytes_);
}

bool Bitmap::uniform(COLORREF color) const {
  const std::uint8_t* first = row_start(0);
  if (monochrome()) {
    std::uint8_t expected = color == WHITE_COLOR ? 0xFF : 0x00;
    int full = width_ / 8;
    for (int i = 0; i < full; ++i) {
      if (first[i] != expected) return false;
    }
    if (width_ % 8 != 0 && first[full] != (expected & last_byte_mask(width_))) return false;
  } else {
    for (int x = 0; x < width_; ++x) {
      if (pixel(x, 0) != color) return false;
    }
  }
  // Padding is 0 in every row, so the other rows must equal the first.
  for (int y = 1; y < height_; ++y) {
    if (std::memcmp(row_start(y), first, stride_) != 0) return false;
  }
  return true;
}

void Bitmap::fill(COLORREF color) {
  for (int x = 0; x < width_; ++x) set_pixel(x, 0, color);
  for (int y = 1; y < height_; ++y) copy_row(y, 0);
}

void Bitmap::fill_box(int left, int top, int right, int bottom, COLORREF color) {
  if (left >= right || top >= bottom) return;
  if (!packed_screen_pixels()) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) set_pixel(x, y, color);
    return;
  }
  const std::uint32_t stored = stored_of(color);
  const std::size_t start = 4 * static_cast<std::size_t>(left);
  const std::size_t span_bytes = 4 * static_cast<std::size_t>(right - left);
  // Four bytes a pixel and no padding: a box as wide as the bitmap writes
  // every byte of its rows, and its other rows are copies of the first.
  const bool whole_rows = left == 0 && right == width_;
  // A bar a few pixels wide is stored pixel by pixel in every row; a wide
  // box copies its first row, which a call to memcpy does faster.
  const int stored_rows = whole_rows || span_bytes > NARROW_SPAN_BYTES ? top + 1 : bottom;
  for (int y = top; y < stored_rows; ++y) {
    std::uint8_t* span = (whole_rows ? row_to_overwrite(y) : row_start(y)) + start;
    for (std::size_t offset = 0; offset < span_bytes; offset += 4) std::memcpy(span + offset, &stored, 4);
  }
  for (int y = stored_rows; y < bottom; ++y) {
    if (whole_rows) {
      copy_row(y, top);
    } else {
      std::memcpy(row_start(y) + start, row_start(top) + start, span_bytes);
    }
  }
}

void Bitmap::copy_box(const Bitmap& source, int source_x, int source_y, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // Rows are taken in the order that reads each source row before it is
  // overwritten when the boxes overlap in one bitmap.
  const bool upwards = &source == this && y > source_y;
  for (int i = 0; i < height; ++i) {
    const int row = upwards ? height - 1 - i : i;
    if (packed_screen_pixels() && source.packed_screen_pixels()) {
      std::memmove(row_start(y + row) + 4 * static_cast<std::size_t>(x),
                   source.row_start(source_y + row) + 4 * static_cast<std::size_t>(source_x),
                   4 * static_cast<std::size_t>(width));
      continue;
    }
    const bool leftwards = &source == this && y == source_y && x > source_x;
    for (int j = 0; j < width; ++j) {
      const int column = leftwards ? width - 1 - j : j;
      set_pixel(x + column, y + row, source.pixel(source_x + column, source_y + row));
    }
  }
}

void Bitmap::copy_row(int y, int source) {
  if (y == source) return;
  if (dib_section_) {
    std::memcpy(row_start(y), row_start(source), static_cast<std::size_t>(stride_));
    return;
  }
  if (rows_.empty()) rows_.assign(static_cast<std::size_t>(height_), {STORED, 0, 0});
  const int owner = readable_row(source);
  // Row y may hold the bytes source shares.
  if (owner == y) return;
  if (rows_[static_cast<std::size_t>(y)].state == COPIED) hand_over_copies(y);
  rows_[static_cast<std::size_t>(y)].state = owner;
  RowState& held = rows_[static_cast<std::size_t>(owner)];
  if (held.state == STORED) {
    held = {COPIED, y, y};
  } else {
    held.first_copy = std::min(held.first_copy, y);
    held.last_copy = std::max(held.last_copy, y);
  }
}

// The row whose bytes row y reads: y, cleared first when it is reused
// memory not reached since, or the row it shares them with.
int Bitmap::readable_row(int y) const {
  const RowState& row = rows_[static_cast<std::size_t>(y)];
  if (row.state >= 0) return row.state;
  if (row.state == UNPAINTED) clear_row(y);
  return y;
}

// Gives row y bytes of its own before they change: those it read until now
// when keep_bytes, for a caller writing part of the row.
void Bitmap::own_row(int y, bool keep_bytes) {
  const std::int32_t state = rows_[static_cast<std::size_t>(y)].state;
  if (state == COPIED) {
    hand_over_copies(y);
  } else if (state == UNPAINTED && keep_bytes) {
    clear_row(y);
  } else if (state >= 0 && keep_bytes) {
    copy_stored_row(y, state);
  }
  rows_[static_cast<std::size_t>(y)] = {STORED, 0, 0};
}

// The rows sharing row y's bytes keep them: the first gets a copy and the
// others share it from then on. Entries of the range that were written or
// copied since share other bytes and are passed over.
void Bitmap::hand_over_copies(int y) {
  const RowState owner = rows_[static_cast<std::size_t>(y)];
  int heir = -1;
  for (int r = owner.first_copy; r <= owner.last_copy; ++r) {
    RowState& row = rows_[static_cast<std::size_t>(r)];
    if (row.state != y) continue;
    if (heir < 0) {
      heir = r;
      copy_stored_row(r, y);
      row = {STORED, 0, 0};
      continue;
    }
    row.state = heir;
    RowState& held = rows_[static_cast<std::size_t>(heir)];
    if (held.state == STORED) held = {COPIED, r, r};
    held.last_copy = r;
  }
  rows_[static_cast<std::size_t>(y)] = {STORED, 0, 0};
}

void Bitmap::clear_row(int y) const {
  std::memset(const_cast<std::uint8_t*>(bytes_.data()) + row_offset(y), 0, static_cast<std::size_t>(stride_));
  rows_[static_cast<std::size_t>(y)].state = STORED;
}

void Bitmap::copy_stored_row(int y, int source) {
  std::memcpy(bytes_.data() + row_offset(y), bytes_.data() + row_offset(source), static_cast<std::size_t>(stride_));
}

void Bitmap::copy_row_bgr(int y, std::uint8_t* out, int bytes_per_pixel) const {
  const std::uint8_t* row = row_start(y);
  // Stored device-dependent true-colour pixels are blue, green, red and 0
  // already.
  if (packed_screen_pixels() && bytes_per_pixel == 4) {
    std::memcpy(out, row, static_cast<std::size_t>(width_) * 4);
    return;
  }
  if (packed_screen_pixels()) {
    // Four bytes a pixel: the fourth lands on the next pixel's first byte,
    // which is written next; the last pixel takes three.
    const std::size_t last = static_cast<std::size_t>(width_) - 1;
    for (std::size_t x = 0; x < last; ++x) std::memcpy(out + 3 * x, row + 4 * x, 4);
    std::memcpy(out + 3 * last, row + 4 * last, 3);
    return;
  }
  for (int x = 0; x < width_; ++x) {
    COLORREF color = pixel(x, y);
    std::uint8_t* target = out + static_cast<std::size_t>(x) * bytes_per_pixel;
    target[0] = GetBValue(color);
    target[1] = GetGValue(color);
    target[2] = GetRValue(color);
    if (bytes_per_pixel == 4) target[3] = 0;
  }
}

void Bitmap::copy_row_indices(int y, std::uint8_t* out) const {
  std::memcpy(out, row_start(y), (static_cast<std::size_t>(width_) * bits_per_pixel_ + 7) / 8);
}

void Bitmap::load_rows(const std::uint8_t* rows) {
  rows_.clear();
  std::memcpy(bytes_.data(), rows, bytes_.size());
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* row = row_start(y);
    if (monochrome()) {
      int used = (width_ + 7) / 8;
      row[used - 1] &= last_byte_mask(width_);
      std::memset(row + used, 0, stride_ - used);
    } else {
      // The fourth byte of a pixel is not part of its colour.
      for (int x = 0; x < width_; ++x) row[4 * static_cast<std::size_t>(x) + 3] = 0;
    }
  }
}

int compatible_bits_per_pixel(const DeviceContext& dc) {
  // A memory context makes bitmaps like the one selected into it (at first
  // the stock monochrome bitmap), the screen true-colour ones.
  if (dc.screen) return SCREEN_BITS_PER_PIXEL;
  return find_object<Bitmap>(dc.bitmap)->device_bits_per_pixel();
}

HBITMAP CreateCompatibleBitmap(HDC context, int width, int height) {
  GdiLock lock;
  const DeviceContext* dc = find_object<DeviceContext>(context);
  if (dc == nullptr) return nullptr;
  return add_bitmap(width, height, compatible_bits_per_pixel(*dc), nullptr);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  if (!supported_depth(planes, bits_per_pixel)) return nullptr;
  GdiLock lock;
  return add_bitmap(width, height, static_cast<int>(bits_per_pixel), bits);
}

HBITMAP CreateBitmapIndirect(const BITMAP* description) {
  if (description == nullptr) return nullptr;
  if (description->bmBits != nullptr &&
      description->bmWidthBytes != Bitmap::row_bytes(description->bmWidth, description->bmBitsPixel)) {
    return nullptr;
  }
  return CreateBitmap(description->bmWidth, description->bmHeight, description->bmPlanes,
                      description->bmBitsPixel, description->bmBits);
}
