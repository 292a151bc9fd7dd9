// A bitmap of the surface. Two kinds share one pixel interface:
//
// - device-dependent bitmaps, in one of the two formats the platform's
//   memory bitmaps come in: true colour, 32 bits per pixel, each pixel
//   stored as 0x00RRGGBB (the byte order of a 32-bit DIB); or monochrome,
//   1 bit per pixel, 0 black and 1 white. Rows run top down, each padded to
//   2 bytes; padding bits stay 0.
// - DIB sections: a device-independent layout (1, 4 or 8 bits through a
//   colour table, 24 bits blue-green-red, 32 bits blue-green-red-unused),
//   rows padded to 4 bytes and bottom up unless made top down, whose bytes
//   the caller reads and writes directly through the section's bits.
//
// In every format the leftmost pixel of a byte sits in its highest bits.
// Drawing reaches the pixels through pixel() and set_pixel() and the
// whole-bitmap and whole-row operations below; an indexed pixel set to a
// colour takes the nearest colour of the table.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/object_table.h"
#include "platform/gdi/pixel_allocator.h"

// The bytes of a bitmap's pixels.
using PixelBytes = std::vector<std::uint8_t, PixelAllocator<std::uint8_t>>;

constexpr int SCREEN_BITS_PER_PIXEL = 32;
constexpr int MONOCHROME_BITS_PER_PIXEL = 1;

constexpr COLORREF BLACK_COLOR = 0x00000000;
constexpr COLORREF WHITE_COLOR = 0x00FFFFFF;

// The format of a DIB section.
struct DibLayout {
  int width;
  int height;  // rows; the order is top_down
  int bits_per_pixel;  // 1, 4, 8, 24 or 32
  bool top_down;
  std::vector<RGBQUAD> colors;  // the colour table of 1, 4 and 8 bits
};

// The layout info describes, or false when it is no format of DIB sections
// (see CreateDIBSection). The colour table is read from the caller's
// structure.
bool dib_layout_of(const BITMAPINFO& info, DibLayout& layout);

class Bitmap final : public GdiObject {
 public:
  static constexpr GdiKind object_kind = GdiKind::bitmap;

  // A device-dependent bitmap of black pixels; bits_per_pixel is
  // SCREEN_BITS_PER_PIXEL or MONOCHROME_BITS_PER_PIXEL. Throws
  // std::bad_alloc when the pixels cannot be had.
  Bitmap(int width, int height, int bits_per_pixel);
  // A DIB section with zeroed bytes. Throws std::bad_alloc likewise.
  explicit Bitmap(const DibLayout& layout);
  // A device-dependent bitmap of bits_per_pixel (monochrome or true
  // colour) holding source's pixels. Throws std::bad_alloc.
  static std::unique_ptr<Bitmap> device_copy(const Bitmap& source, int bits_per_pixel);
  // Whether a bitmap of this size can be made: sides above 0 and at most
  // 2 GiB of pixel bytes, in the device-dependent or the DIB row layout.
  static bool size_allowed(long long width, long long height, int bits_per_pixel, bool dib_rows);
  // Keeps the pixel memory for the next bitmap (see bitmap.cpp).
  ~Bitmap() override;

  // Bytes per row of a device-dependent bitmap (padded to 2 bytes) and of a
  // DIB (padded to 4 bytes).
  static long long row_bytes(long long width, int bits_per_pixel);
  static long long dib_row_bytes(long long width, int bits_per_pixel);

  int width() const { return width_; }
  int height() const { return height_; }
  int bits_per_pixel() const { return bits_per_pixel_; }
  bool dib_section() const { return dib_section_; }
  // A device-dependent monochrome bitmap.
  bool monochrome() const { return !dib_section_ && bits_per_pixel_ == MONOCHROME_BITS_PER_PIXEL; }
  // Device-dependent true colour: four bytes a pixel, blue, green, red, 0.
  bool packed_screen_pixels() const { return !dib_section_ && bits_per_pixel_ == SCREEN_BITS_PER_PIXEL; }
  // The device-dependent format of bitmaps made compatible with this one.
  int device_bits_per_pixel() const {
    return bits_per_pixel_ == MONOCHROME_BITS_PER_PIXEL ? MONOCHROME_BITS_PER_PIXEL : SCREEN_BITS_PER_PIXEL;
  }
  int width_bytes() const { return stride_; }
  const std::vector<RGBQUAD>& colors() const { return colors_; }
  // The section's bytes (rows in the DIB's order); null for a
  // device-dependent bitmap, whose bytes no caller reaches.
  void* bits() { return dib_section_ ? bytes_.data() : nullptr; }
  // Row y counted from the top of a device-dependent true-colour bitmap,
  // read in place by the palette reduction (ScreenBitmapRows) and copied
  // whole by blits between such bitmaps; the second form is for a caller
  // about to write every byte of the row, which then need not be cleared.
  const std::uint8_t* screen_row(int y) const { return packed_screen_pixels() ? row_start(y) : nullptr; }
  std::uint8_t* screen_row(int y) { return packed_screen_pixels() ? row_start(y) : nullptr; }
  std::uint8_t* screen_row_to_overwrite(int y) { return packed_screen_pixels() ? row_to_overwrite(y) : nullptr; }
  bool contains(long long x, long long y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_;
  }

  // The colour a pixel takes when set to color: the colour itself (without
  // its high byte) for 24 and 32 bits, the nearest colour of the table for
  // indexed formats (for monochrome, the nearer of black and white).
  COLORREF stored_color(COLORREF color) const {
    color &= 0x00FFFFFF;
    return bits_per_pixel_ >= 24 ? color : color_at(nearest_index(color));
  }

  // Callers check contains() first. y counts rows from the top.
  COLORREF pixel(int x, int y) const {
    const std::uint8_t* row = row_start(y);
    if (bits_per_pixel_ == 32) {
      std::uint32_t stored;
      std::memcpy(&stored, row + 4 * static_cast<std::size_t>(x), sizeof stored);
      return colorref_of(stored);
    }
    if (bits_per_pixel_ == 24) {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      return RGB(p[2], p[1], p[0]);
    }
    return color_at(index_at(row, x));
  }
  // Sets the pixel to stored_color(color) and returns that colour.
  COLORREF set_pixel(int x, int y, COLORREF color) {
    std::uint8_t* row = row_start(y);
    color &= 0x00FFFFFF;
    if (bits_per_pixel_ == 32) {
      std::uint32_t stored = stored_of(color);
      std::memcpy(row + 4 * static_cast<std::size_t>(x), &stored, sizeof stored);
      return color;
    }
    if (bits_per_pixel_ == 24) {
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
      return color;
    }
    int index = nearest_index(color);
    put_index(row, x, index);
    return color_at(index);
  }

  // Whether every pixel has the colour color (a stored colour).
  bool uniform(COLORREF color) const;
  // Sets every pixel to stored_color(color).
  void fill(COLORREF color);
  // Sets the pixels of the box (right and bottom exclusive, inside the
  // bitmap: callers cut it first) to stored_color(color): the first row's
  // span, then copies of it.
  void fill_box(int left, int top, int right, int bottom, COLORREF color);
  // Copies width x height pixels from (source_x, source_y) of source to
  // (x, y) of this bitmap, both boxes inside their bitmaps (callers cut
  // them first), as if through a copy when source is this bitmap.
  void copy_box(const Bitmap& source, int source_x, int source_y, int x, int y, int width, int height);
  // Copies row source to row y (rows from the top) of this bitmap. Rows of
  // a device-dependent bitmap share the bytes until either is written.
  void copy_row(int y, int source);

  // Row y's pixels as blue, green, red bytes, bytes_per_pixel (3 or 4)
  // apart, into out; the fourth byte of a 4-byte pixel is 0.
  void copy_row_bgr(int y, std::uint8_t* out, int bytes_per_pixel) const;
  // Row y's indices as stored (1, 4 or 8 bits a pixel), into out (width ×
  // bits per pixel / 8 bytes rounded up). Indexed formats only; a
  // monochrome bitmap gives indices into {black, white}.
  void copy_row_indices(int y, std::uint8_t* out) const;
  // Sets the pixels of a device-dependent bitmap from rows laid out as its
  // own (width_bytes() per row, top down), as the platform takes the
  // initial bits of a new bitmap.
  void load_rows(const std::uint8_t* rows);

  // The context the bitmap is selected into, or null.
  HDC selected_into = nullptr;

 private:
  // 0x00BBGGRR and 0x00RRGGBB turn into each other by reversing the bytes
  // and dropping the lowest.
  static std::uint32_t stored_of(COLORREF color) { return __builtin_bswap32(color) >> 8; }
  static COLORREF colorref_of(std::uint32_t stored) { return __builtin_bswap32(stored) >> 8; }

  int index_at(const std::uint8_t* row, int x) const {
    switch (bits_per_pixel_) {
      case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
      case 4: return (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F;
      default: return row[x];
    }
  }
  void put_index(std::uint8_t* row, int x, int index) {
    switch (bits_per_pixel_) {
      case 1: {
        std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>(index != 0 ? row[x >> 3] | bit : row[x >> 3] & ~bit);
        break;
      }
      case 4: {
        int shift = (x & 1) != 0 ? 0 : 4;
        std::uint8_t& slot = row[x >> 1];
        slot = static_cast<std::uint8_t>((slot & ~(0x0F << shift)) | (index << shift));
        break;
      }
      default: row[x] = static_cast<std::uint8_t>(index);
    }
  }
  // An index past the table (a section's bytes may hold any) shows black.
  COLORREF color_at(int index) const {
    if (static_cast<std::size_t>(index) >= colors_.size()) return BLACK_COLOR;
    const RGBQUAD& entry = colors_[static_cast<std::size_t>(index)];
    return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
  }
  // The table entry nearest to color in RGB distance, the first of equals.
  // Between black and white that is white exactly when r + g + b > 382.5.
  int nearest_index(COLORREF color) const;

  // Row y counted from the top, wherever the layout keeps it.
  std::size_t row_offset(int y) const {
    int stored = bottom_up_ ? height_ - 1 - y : y;
    return static_cast<std::size_t>(stored) * stride_;
  }
  // Row y's bytes, to read: those of the row it was copied from while it
  // shares them.
  const std::uint8_t* row_start(int y) const {
    if (!rows_.empty()) y = readable_row(y);
    return bytes_.data() + row_offset(y);
  }
  // Row y's bytes, to change: the row then holds its own.
  std::uint8_t* row_start(int y) {
    if (!rows_.empty() && rows_[static_cast<std::size_t>(y)].state != STORED) own_row(y, true);
    return bytes_.data() + row_offset(y);
  }
  // Row y's bytes for a caller that writes every byte of them.
  std::uint8_t* row_to_overwrite(int y) {
    if (!rows_.empty() && rows_[static_cast<std::size_t>(y)].state != STORED) own_row(y, false);
    return bytes_.data() + row_offset(y);
  }
  int readable_row(int y) const;
  void own_row(int y, bool keep_bytes);
  void hand_over_copies(int y);
  void clear_row(int y) const;
  void copy_stored_row(int y, int source);

  // The state of the rows of a device-dependent bitmap, kept once a row
  // shares another's bytes or the bitmap is made in reused memory; empty
  // when every row reads as stored. A row copied whole from another of the
  // bitmap shares that row's bytes until either is written, so a picture
  // of repeated rows (a barcode's bars) fills one row of each band: the
  // other rows' memory is never reached.
  static constexpr std::int32_t STORED = -1;     // the row holds its bytes
  static constexpr std::int32_t COPIED = -2;     // the same, and rows share them
  static constexpr std::int32_t UNPAINTED = -3;  // reused memory not reached since: reads black
  struct RowState {
    // One of the above, or the row (holding its bytes) whose bytes this
    // row shares.
    std::int32_t state;
    // For a COPIED row: the first and last rows sharing its bytes.
    std::int32_t first_copy;
    std::int32_t last_copy;
  };

  int width_;
  int height_;
  int bits_per_pixel_;
  int stride_;
  bool dib_section_ = false;
  bool bottom_up_ = false;
  std::vector<RGBQUAD> colors_;
  PixelBytes bytes_;
  mutable std::vector<RowState> rows_;  // see RowState
};
