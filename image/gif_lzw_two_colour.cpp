// The LZW writer's road for pictures whose pixels use at most two palette
// indices, as barcodes do. It writes exactly the codes of the hashing
// compressor, which is greedy LZW: the string taken so far grows by the next
// pixel while that pair is in the table; an unknown pair sends the string's
// code and becomes the next code. With two indices a string has at most two
// extensions, so the table is a binary trie indexed by code. The pixels are
// packed one bit each (0 for the first pixel's index, 1 for the other) and
// the walk takes eight at a time, through a table of jumps from a node to
// its descendant eight levels down.
//
// The hashing compressor stops a probe at the key of the pair (0, 0) as at a
// free slot, so its table can leave greedy LZW once that key has to live
// away from its home, slot 0. Before that can happen this road hands the
// hashing compressor the table it would hold, and lets it finish.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

static_assert(std::endian::native == std::endian::little, "eight indices are read as one 64-bit number");

namespace {

constexpr int JUMP = 8;           // pixels taken by one jump
constexpr WORD NO_NODE = 0xFFFF;  // the ancestors of a root
constexpr int MIN_JUMP_SLOT_BITS = 6;
constexpr int MAX_JUMP_SLOT_BITS = 15;
constexpr long MAX_ROW = 65535;  // the widest GIF picture
// The packed pixels hold a whole row after the few bits left from before.
constexpr size_t PACKED_BITS = 2 * (MAX_ROW + 1);
static_assert(PACKED_BITS >= MAX_ROW + JUMP);
constexpr size_t PACKED_BYTES = PACKED_BITS / 8 + 8;  // a window loads 8 bytes

constexpr uint64_t EACH_BYTE = 0x0101010101010101ULL;
constexpr uint64_t LOW_SEVEN_BITS = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ULL;
// Multiplying bytes of 0 or 1 by this gathers them in the top byte, byte i
// at bit 56 + i; the partial products never overlap, so nothing carries.
constexpr uint64_t GATHER = 0x0102040810204080ULL;

// Bit i is set when index i of the count (1 to 8) indices differs from value.
unsigned DifferenceBits(const BYTE* indices, int count, BYTE value) {
  uint64_t group = 0;
  if (count == JUMP) {
    std::memcpy(&group, indices, JUMP);
  } else {
    std::memcpy(&group, indices, static_cast<size_t>(count));
  }
  group ^= EACH_BYTE * value;
  const uint64_t nonzero = (((group & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | group) & HIGH_BITS;
  const auto bits = static_cast<unsigned>(((nonzero >> 7) * GATHER) >> 56);
  return bits & ((1u << count) - 1);
}

// The picture's palette indices a row at a time, top row first, one byte a
// pixel, as GifNextPixel reads them: all 0 without a palette.
class IndexRows {
 public:
  IndexRows(const BYTE* bits, long width, long height, size_t stride, int depth, bool indexed, BYTE* scratch)
      : bits_(bits), width_(width), height_(height), stride_(stride), depth_(indexed ? depth : 0),
        scratch_(scratch) {}

  long Width() const { return width_; }
  long Height() const { return height_; }

  // scratch holds the row of a 1- or 4-bit picture until the next call.
  const BYTE* Row(long top_row) const {
    const BYTE* row = bits_ + static_cast<size_t>(height_ - 1 - top_row) * stride_;
    switch (depth_) {
      case 8:
        return row;
      case 4:
        for (long x = 0; x < width_; ++x) scratch_[x] = static_cast<BYTE>((row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F);
        return scratch_;
      case 1:
        for (long x = 0; x < width_; ++x) scratch_[x] = static_cast<BYTE>((row[x >> 3] >> (7 - (x & 7))) & 0x01);
        return scratch_;
      default:
        return scratch_;  // zeros
    }
  }

 private:
  const BYTE* bits_;
  long width_;
  long height_;
  size_t stride_;
  int depth_;
  BYTE* scratch_;
};

// The first pixel's index, and the other one (the same for a picture of one).
struct IndexPair {
  BYTE first;
  BYTE other;
};

// Bit i set when index i of the group is neither of the pair.
unsigned Strangers(const BYTE* indices, int count, IndexPair pair) {
  return DifferenceBits(indices, count, pair.first) & DifferenceBits(indices, count, pair.other);
}

// False when the picture has a third index.
bool FindIndexPair(const IndexRows& rows, IndexPair& pair) {
  pair.first = pair.other = rows.Row(0)[0];
  for (long r = 0; r < rows.Height(); ++r) {
    const BYTE* row = rows.Row(r);
    for (long x = 0; x < rows.Width(); x += JUMP) {
      const int count = static_cast<int>(std::min<long>(JUMP, rows.Width() - x));
      const unsigned strangers = Strangers(row + x, count, pair);
      if (strangers == 0) continue;
      if (pair.other != pair.first) return false;
      pair.other = row[x + std::countr_zero(strangers)];
      if (Strangers(row + x, count, pair) != 0) return false;
    }
  }
  return true;
}

// The pixels as a bit string, first pixel in bit 0: 0 for the first index,
// 1 for the other. Filled from the rows a buffer at a time.
class PackedPixels {
 public:
  PackedPixels(const IndexRows& rows, BYTE first, BYTE* buffer) : rows_(rows), first_(first), buffer_(buffer) {}

  size_t Filled() const { return filled_; }
  // Pixels taken before bit pos of the buffer.
  long long Taken(size_t pos) const { return taken_ + static_cast<long long>(pos); }

  // Bits pos to pos + 63; those from Filled() on mean nothing.
  uint64_t Window(size_t pos) const {
    uint64_t window = 0;
    std::memcpy(&window, buffer_ + (pos >> 3), sizeof window);
    return window >> (pos & 7);
  }

  // Moves the bits from pos on (fewer than a jump) to the start and appends
  // as many rows as fit; pos becomes 0. False when no row is left.
  bool Refill(size_t& pos) {
    if (next_row_ == rows_.Height()) return false;
    const auto kept = static_cast<int>(filled_ - pos);
    const auto bits = static_cast<unsigned>(Window(pos) & ((1u << kept) - 1));
    taken_ += static_cast<long long>(pos);
    filled_ = 0;
    buffer_[0] = 0;
    Append(bits, kept);
    while (next_row_ < rows_.Height() && filled_ + static_cast<size_t>(rows_.Width()) <= PACKED_BITS) {
      AppendRow(rows_.Row(next_row_++));
    }
    pos = 0;
    return true;
  }

 private:
  // The bits above Filled() in its byte are always 0, so a byte is ORed in.
  void Append(unsigned bits, int count) {
    const size_t byte = filled_ >> 3;
    const unsigned shift = filled_ & 7;
    buffer_[byte] = static_cast<BYTE>(buffer_[byte] | (bits << shift));
    buffer_[byte + 1] = static_cast<BYTE>(bits >> (8 - shift));
    filled_ += static_cast<size_t>(count);
  }

  void AppendRow(const BYTE* row) {
    for (long x = 0; x < rows_.Width(); x += JUMP) {
      const int count = static_cast<int>(std::min<long>(JUMP, rows_.Width() - x));
      Append(DifferenceBits(row + x, count, first_), count);
    }
  }

  const IndexRows& rows_;
  BYTE first_;
  BYTE* buffer_;
  size_t filled_ = 0;
  long long taken_ = 0;
  long next_row_ = 0;
};

}  // namespace

struct TxImageGIF::TwoColorLZW {
  enum class Step { EXTENDED, ENDED, HAND_OVER };

  TwoColorLZW(TxImageGIF& gif, IndexPair pair)
      : gif(gif), pair(pair), roots{pair.first, pair.other}, total(gif.PixelsLeft),
        jump_slot_bits(std::clamp(static_cast<int>(std::bit_width(static_cast<unsigned long long>(total / 2))),
                                  MIN_JUMP_SLOT_BITS, MAX_JUMP_SLOT_BITS)),
        jumps(new (std::nothrow) WORD[size_t{1} << jump_slot_bits]()) {}

  void Run(const IndexRows& rows) {
    first_code = static_cast<WORD>(gif.WriterClearCode + 2);
    Restart();
    gif.output(gif.WriterClearCode);
    PackedPixels pixels(rows, pair.first, packed);
    size_t pos = 0;
    pixels.Refill(pos);
    WORD ent = roots[0];
    pos = 1;
    do {
      if (!WalkBuffer(pixels, pos, ent)) return Finish(pixels.Taken(pos), ent);
    } while (pixels.Refill(pos));
    while (pos < pixels.Filled()) {
      ++pos;
      if (TakePixel(ent, pixels.Window(pos - 1) & 1) == Step::HAND_OVER) break;
    }
    Finish(pixels.Taken(pos), ent);
  }

  // Walks while a whole jump is buffered; false when the hashing compressor
  // has to take over.
  bool WalkBuffer(const PackedPixels& pixels, size_t& pos, WORD& ent) {
    while (pos + JUMP <= pixels.Filled()) {
      uint64_t window = pixels.Window(pos);
      const WORD to = Jump(ent, window & 0xFF);
      if (to != 0) {
        ent = to;
        pos += JUMP;
        continue;
      }
      for (int i = 0; i < JUMP; ++i, window >>= 1) {
        ++pos;
        const Step step = TakePixel(ent, window & 1);
        if (step == Step::HAND_OVER) return false;
        if (step == Step::ENDED) break;
      }
    }
    return true;
  }

  Step TakePixel(WORD& ent, unsigned bit) {
    const WORD next = child[ent][bit];
    if (next != 0) {
      ent = next;
      return Step::EXTENDED;
    }
    return EndString(ent, bit) ? Step::ENDED : Step::HAND_OVER;
  }

  // The string ent ends before bit: its code goes out and the pair becomes
  // the next code, or a full table starts again; ent becomes bit's root.
  // False when the hashing compressor has to take over.
  bool EndString(WORD& ent, unsigned bit) {
    gif.output(ent);
    const WORD parent = ent;
    ent = roots[bit];
    if (gif.NextCode < MAX_CODES) return AddNode(parent, bit, gif.NextCode++);
    Restart();
    gif.NextCode = first_code;
    gif.ResetPending = 1;
    gif.output(gif.WriterClearCode);
    return true;
  }

  // The node reached from `from` by the eight pixels of bits (first in bit
  // 0), or 0. A slot may hold a node of an earlier table or of another pair
  // of the same slot: the node's own ancestor and bits decide.
  WORD Jump(WORD from, unsigned bits) const {
    const WORD to = jumps[JumpSlot(from, bits)];
    const bool reached = to >= first_code && to < gif.NextCode && ancestors[to][JUMP - 1] == from && last_bits[to] == bits;
    return reached ? to : 0;
  }

  size_t JumpSlot(WORD from, unsigned bits) const {
    return ((static_cast<uint32_t>(from) << 8 | bits) * 0x9E3779B1u) >> (32 - jump_slot_bits);
  }

  void Restart() {
    for (const WORD root : roots) {
      child[root][0] = child[root][1] = 0;
      std::fill(std::begin(ancestors[root]), std::end(ancestors[root]), NO_NODE);
      last_bits[root] = 0;
    }
    key_zero_home = false;
  }

  // False when the hashing compressor's table would leave greedy LZW.
  bool AddNode(WORD parent, unsigned bit, WORD code) {
    child[parent][bit] = code;
    child[code][0] = child[code][1] = 0;
    ancestors[code][0] = parent;
    std::memcpy(&ancestors[code][1], &ancestors[parent][0], (JUMP - 1) * sizeof(WORD));
    last_bits[code] = static_cast<BYTE>((last_bits[parent] >> 1) | (bit << (JUMP - 1)));
    const WORD top = ancestors[code][JUMP - 1];
    if (top != NO_NODE) jumps[JumpSlot(top, last_bits[code])] = code;
    return HashStaysGreedy(parent, roots[bit]);
  }

  // Slot 0 is the home of the key 0, the pair (0, 0), and of pairs whose
  // string code is 16 times their index. The key 0 stays reachable while it
  // is at home; another key taking slot 0 first ends that, when index 0 is
  // one of the pair.
  bool HashStaysGreedy(WORD parent, int c) {
    if (TxImageGIF::HashHome(c, parent) != 0 || (roots[0] != 0 && roots[1] != 0)) return true;
    if (TxImageGIF::HashKey(c, parent) == 0) key_zero_home = true;
    return key_zero_home;
  }

  // Leaves the rest to the hashing compressor, which also ends the stream.
  void Finish(long long taken, WORD ent) {
    const long width = gif.Header.biWidth;
    gif.PixelsLeft = total - taken;
    gif.CursorX = static_cast<LONG>(taken % width);
    gif.CursorY = static_cast<LONG>(gif.Header.biHeight - 1 - taken / width);
    if (gif.PixelsLeft > 0) FillHashTable();
    gif.ContinueHashedLZW(ent);
  }

  // The hash table as the hashing compressor builds it: the codes of this
  // table inserted in the order they were made.
  void FillHashTable() {
    gif.cl_hash();
    for (WORD code = first_code; code < gif.NextCode; ++code) {
      const int c = roots[last_bits[code] >> (JUMP - 1)];
      const WORD parent = ancestors[code][0];
      int slot = 0;
      gif.FindHashSlot(c, parent, slot);
      gif.HashKeys[slot] = TxImageGIF::HashKey(c, parent);
      gif.HashCodes[slot] = code;
    }
  }

  TxImageGIF& gif;
  const IndexPair pair;
  const WORD roots[2];  // the codes of the two one-pixel strings
  const long long total;
  const int jump_slot_bits;
  const std::unique_ptr<WORD[]> jumps;
  WORD first_code = 0;
  bool key_zero_home = false;
  WORD child[MAX_CODES][2];
  // ancestors[n][k]: k + 1 levels above n.
  WORD ancestors[MAX_CODES][JUMP];
  // The last eight pixels of n's string, the last in bit 7.
  BYTE last_bits[MAX_CODES];
  BYTE packed[PACKED_BYTES] = {};
};

bool TxImageGIF::compressTwoColorLZW(int init_bits, TxFile* outfile) {
  const long width = Header.biWidth;
  if (PixelsLeft <= 0 || width <= 0 || width > MAX_ROW || Info.Bits == nullptr) return false;
  std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[static_cast<size_t>(width)]());
  if (!scratch) return false;
  const IndexRows rows(Info.Bits, width, Header.biHeight, Info.EffWidth, Header.biBitCount, Header.biClrUsed != 0,
                       scratch.get());
  IndexPair pair{};
  if (!FindIndexPair(rows, pair)) return false;
  std::unique_ptr<TwoColorLZW> lzw(new (std::nothrow) TwoColorLZW(*this, pair));
  if (!lzw || !lzw->jumps) return false;
  StartCompressor(init_bits, outfile);
  lzw->Run(rows);
  return true;
}
