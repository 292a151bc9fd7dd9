#include "image/gif_two_colour_pixels.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "eight indices are read as one 64-bit number");

namespace gif_two_colour {

namespace {

constexpr std::uint64_t EACH_BYTE = 0x0101010101010101ULL;
constexpr std::uint64_t LOW_SEVEN_BITS = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
// Multiplying bytes of 0 or 1 by this gathers them in the top byte, byte i
// at bit 56 + i; the partial products never overlap, so nothing carries.
constexpr std::uint64_t GATHER = 0x0102040810204080ULL;

// The top bit of every byte of group that is not 0.
std::uint64_t NonZeroBytes(std::uint64_t group) {
  return (((group & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | group) & HIGH_BITS;
}

// Bit i set where byte i of group differs from value.
unsigned DifferenceBits(std::uint64_t group, BYTE value) {
  return static_cast<unsigned>(((NonZeroBytes(group ^ (EACH_BYTE * value)) >> 7) * GATHER) >> 56);
}

// Eight indices of a row from x on, index i in byte i, or the fewer left at
// its end, with 0 after them.
struct Group {
  std::uint64_t indices = 0;
  int count = 0;
  unsigned Mask() const { return (1u << count) - 1; }
  std::uint64_t ByteMask() const { return count == JUMP ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * count)) - 1; }
};

Group LoadGroup(const BYTE* row, long x, long width) {
  Group group;
  if (width - x >= JUMP) {
    group.count = JUMP;
    std::memcpy(&group.indices, row + x, JUMP);
  } else {
    group.count = static_cast<int>(width - x);
    std::memcpy(&group.indices, row + x, static_cast<std::size_t>(group.count));
  }
  return group;
}

// The first index of the row other than value, or value.
BYTE FirstOtherThan(const BYTE* row, long width, BYTE value) {
  for (long x = 0; x < width; x += JUMP) {
    const Group group = LoadGroup(row, x, width);
    const std::uint64_t others = NonZeroBytes(group.indices ^ (EACH_BYTE * value)) & group.ByteMask();
    if (others != 0) return row[x + std::countr_zero(others) / 8];
  }
  return value;
}

bool HasThirdIndex(const BYTE* row, long width, IndexPair pair) {
  std::uint64_t strangers = 0;
  for (long x = 0; x < width; x += JUMP) {
    const Group group = LoadGroup(row, x, width);
    strangers |= NonZeroBytes(group.indices ^ (EACH_BYTE * pair.first)) &
                 NonZeroBytes(group.indices ^ (EACH_BYTE * pair.other)) & group.ByteMask();
  }
  return strangers != 0;
}

}  // namespace

IndexRows::IndexRows(const BYTE* bits, long width, long height, std::size_t stride, int depth, bool indexed,
                     BYTE* scratch)
    : bits_(bits), width_(width), height_(height), stride_(stride), depth_(indexed ? depth : 0),
      scratch_(scratch), repeats_(scratch + width) {
  const std::size_t bytes = (static_cast<std::size_t>(width_) * static_cast<std::size_t>(depth_) + 7) / 8;
  repeats_[0] = 0;
  for (long r = 1; r < height_; ++r) repeats_[r] = std::memcmp(Stored(r), Stored(r - 1), bytes) == 0;
}

const BYTE* IndexRows::Row(long top_row) const {
  const BYTE* row = Stored(top_row);
  switch (depth_) {
    case 8:
      return row;
    case 4:
      for (long x = 0; x < width_; ++x) {
        scratch_[x] = static_cast<BYTE>((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F);
      }
      return scratch_;
    case 1:
      for (long x = 0; x < width_; ++x) scratch_[x] = static_cast<BYTE>((row[x >> 3] >> (7 - (x & 7))) & 0x01);
      return scratch_;
    default:
      return scratch_;  // zeros
  }
}

bool FindIndexPair(const IndexRows& rows, IndexPair& pair) {
  pair.first = pair.other = rows.Row(0)[0];
  for (long r = 0; r < rows.Height(); ++r) {
    if (rows.SameAsAbove(r)) continue;
    const BYTE* row = rows.Row(r);
    if (pair.other == pair.first) pair.other = FirstOtherThan(row, rows.Width(), pair.first);
    if (HasThirdIndex(row, rows.Width(), pair)) return false;
  }
  return true;
}

bool PackedPixels::Refill(std::size_t& pos) {
  if (next_row_ == rows_.Height()) return false;
  const auto kept = static_cast<int>(filled_ - pos);
  const auto bits = static_cast<unsigned>(Window(pos) & ((1u << kept) - 1));
  taken_ += static_cast<long long>(pos);
  filled_ = 0;
  pending_ = 0;
  Append(bits, kept);
  std::size_t row_above = NO_ROW;
  while (next_row_ < rows_.Height() && filled_ + static_cast<std::size_t>(rows_.Width()) <= PACKED_BITS) {
    const std::size_t row_start = filled_;
    if (row_above != NO_ROW && rows_.SameAsAbove(next_row_)) {
      AppendCopy(row_above, static_cast<std::size_t>(rows_.Width()));
    } else {
      AppendRow(rows_.Row(next_row_));
    }
    StorePending();
    ++next_row_;
    row_above = row_start;
  }
  pos = 0;
  return true;
}

// Up to 64 bits at Filled(), those past count 0. They gather in a word that
// is stored when whole, and by Refill at the end of each row, so that
// windows read every row appended.
void PackedPixels::Append(std::uint64_t bits, int count) {
  const unsigned shift = filled_ & 63;
  pending_ |= bits << shift;
  if (shift + static_cast<unsigned>(count) >= 64) {
    StorePending();
    pending_ = shift == 0 ? 0 : bits >> (64 - shift);
  }
  filled_ += static_cast<std::size_t>(count);
}

// Appends count bits of the buffer from bit from, which lie before Filled().
// Rows of a width of whole bytes copy as bytes.
void PackedPixels::AppendCopy(std::size_t from, std::size_t count) {
  if (((from | filled_) & 7) == 0 && count >= 64) {
    StorePending();
    const std::size_t bytes = count / 8;
    std::memcpy(buffer_ + filled_ / 8, buffer_ + from / 8, bytes);
    filled_ += 8 * bytes;
    from += 8 * bytes;
    count -= 8 * bytes;
    std::memcpy(&pending_, buffer_ + (filled_ >> 6) * sizeof pending_, sizeof pending_);
    pending_ &= LowBits(filled_ & 63);
    if (count == 0) return;
  }
  for (; count > WHOLE_WINDOW; from += WHOLE_WINDOW, count -= WHOLE_WINDOW) {
    Append(Window(from) & LowBits(WHOLE_WINDOW), WHOLE_WINDOW);
  }
  Append(Window(from) & LowBits(count), static_cast<int>(count));
}

// Eight groups at a time go in as one 64-bit append.
void PackedPixels::AppendRow(const BYTE* row) {
  std::uint64_t bits = 0;
  int count = 0;
  for (long x = 0; x < rows_.Width(); x += JUMP) {
    const Group group = LoadGroup(row, x, rows_.Width());
    bits |= static_cast<std::uint64_t>(DifferenceBits(group.indices, first_) & group.Mask()) << count;
    count += group.count;
    if (count == 64) {
      Append(bits, count);
      bits = 0;
      count = 0;
    }
  }
  if (count != 0) Append(bits, count);
}

}  // namespace gif_two_colour
