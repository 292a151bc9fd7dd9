// The pixels of a picture of at most two palette indices, as the two-colour
// LZW road reads them: its rows of indices, the pair of indices it uses, and
// the pixels packed one bit each (0 for the first pixel's index, 1 for the
// other). Barcodes repeat their rows: a row equal to the one above is
// neither scanned nor packed again but copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/win_types.h"

namespace gif_two_colour {

constexpr int JUMP = 8;          // pixels the walk takes at once
constexpr int LEVELS_BEFORE_JUMP = 2;  // and one at a time before a jump
constexpr int WALK_STEP = LEVELS_BEFORE_JUMP + JUMP;  // the most pixels one step reads
constexpr long MAX_ROW = 65535;  // the widest GIF picture
// The packed pixels hold a whole row after the few bits left from before.
constexpr std::size_t PACKED_BITS = 2 * (MAX_ROW + 1);
static_assert(PACKED_BITS >= MAX_ROW + WALK_STEP);
// Windows and stored words reach 8 bytes past the last bit.
constexpr std::size_t PACKED_BYTES = PACKED_BITS / 8 + 8;

// A window of the packed pixels holds at least 57 bits; they are taken in
// steps of this many.
constexpr std::size_t WHOLE_WINDOW = 56;
// The low count bits, count from 0 to 63.
constexpr std::uint64_t LowBits(std::size_t count) { return (std::uint64_t{1} << count) - 1; }

// The picture's palette indices a row at a time, top row first, one byte a
// pixel, as GifNextPixel reads them: all 0 without a palette.
class IndexRows {
 public:
  // scratch holds width + height bytes.
  IndexRows(const BYTE* bits, long width, long height, std::size_t stride, int depth, bool indexed, BYTE* scratch);

  long Width() const { return width_; }
  long Height() const { return height_; }

  // True when the row holds the pixels of the one above it.
  bool SameAsAbove(long top_row) const { return repeats_[top_row] != 0; }

  // scratch holds the row of a 1- or 4-bit picture until the next call.
  const BYTE* Row(long top_row) const;

 private:
  const BYTE* Stored(long top_row) const { return bits_ + static_cast<std::size_t>(height_ - 1 - top_row) * stride_; }

  const BYTE* bits_;
  long width_;
  long height_;
  std::size_t stride_;
  int depth_;
  BYTE* scratch_;
  BYTE* repeats_;  // 1 for a row that is the one above again
};

// The first pixel's index, and the other one (the same for a picture of one).
struct IndexPair {
  BYTE first;
  BYTE other;
};

// The pair the picture's pixels use; false when it has a third index.
bool FindIndexPair(const IndexRows& rows, IndexPair& pair);

// The pixels as a bit string, first pixel in bit 0: 0 for the first index,
// 1 for the other. Filled from the rows a buffer at a time.
class PackedPixels {
 public:
  // buffer holds PACKED_BYTES.
  PackedPixels(const IndexRows& rows, BYTE first, BYTE* buffer) : rows_(rows), first_(first), buffer_(buffer) {}

  std::size_t Filled() const { return filled_; }
  // Pixels taken before bit pos of the buffer.
  long long Taken(std::size_t pos) const { return taken_ + static_cast<long long>(pos); }

  // Bits pos to pos + 63; those from Filled() on mean nothing.
  std::uint64_t Window(std::size_t pos) const {
    std::uint64_t window = 0;
    std::memcpy(&window, buffer_ + (pos >> 3), sizeof window);
    return window >> (pos & 7);
  }

  // Moves the bits from pos on (fewer than a walk step) to the start and appends
  // as many rows as fit; pos becomes 0. False when no row is left.
  bool Refill(std::size_t& pos);

 private:
  void Append(std::uint64_t bits, int count);
  void StorePending() { std::memcpy(buffer_ + (filled_ >> 6) * sizeof pending_, &pending_, sizeof pending_); }
  void AppendCopy(std::size_t from, std::size_t count);
  void AppendRow(const BYTE* row);

  static constexpr std::size_t NO_ROW = ~std::size_t{0};

  const IndexRows& rows_;
  BYTE first_;
  BYTE* buffer_;
  std::size_t filled_ = 0;
  std::uint64_t pending_ = 0;  // the bits of the word Filled() is in
  long long taken_ = 0;
  long next_row_ = 0;
};

}  // namespace gif_two_colour
