// The LZW writer's road for pictures whose pixels use at most two palette
// indices, as barcodes do. It writes exactly the codes of the hashing
// compressor, which is greedy LZW: the string taken so far grows by the next
// pixel while that pair is in the table; an unknown pair sends the string's
// code and becomes the next code. With two indices a string has at most two
// extensions, so the table is a binary trie indexed by code. The pixels are
// packed one bit each (0 for the first pixel's index, 1 for the other); a
// row equal to the one above is neither scanned nor packed again but copied.
// The walk takes long strings eight pixels at a time, through a table of
// jumps from a node to its descendant eight levels down. A string that
// begins in the column where an earlier one began, over the same pixels, is
// taken whole at once together with the pixel that ended the earlier one:
// in a picture of repeated rows most strings are that and end there. The
// codes are packed a word at a time, as the code packer packs them.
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
#include <vector>

#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

static_assert(std::endian::native == std::endian::little, "eight indices are read as one 64-bit number");

namespace {

constexpr int JUMP = 8;           // pixels taken by one jump
constexpr WORD NO_NODE = 0xFFFF;  // the ancestors of a root
constexpr int JUMP_SLOT_BITS = 15;
constexpr long MAX_ROW = 65535;  // the widest GIF picture
// The packed pixels hold a whole row after the few bits left from before.
constexpr size_t PACKED_BITS = 2 * (MAX_ROW + 1);
static_assert(PACKED_BITS >= MAX_ROW + JUMP);
// Windows and stored words reach 8 bytes past the last bit.
constexpr size_t PACKED_BYTES = PACKED_BITS / 8 + 8;

// A window of the packed pixels holds at least 57 bits; they are taken in
// steps of this many.
constexpr size_t WHOLE_WINDOW = 56;
// The low count bits, count from 0 to 63.
constexpr uint64_t LowBits(size_t count) { return (uint64_t{1} << count) - 1; }

constexpr uint64_t EACH_BYTE = 0x0101010101010101ULL;
constexpr uint64_t LOW_SEVEN_BITS = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t HIGH_BITS = 0x8080808080808080ULL;
// Multiplying bytes of 0 or 1 by this gathers them in the top byte, byte i
// at bit 56 + i; the partial products never overlap, so nothing carries.
constexpr uint64_t GATHER = 0x0102040810204080ULL;

// The top bit of every byte of group that is not 0.
uint64_t NonZeroBytes(uint64_t group) { return (((group & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | group) & HIGH_BITS; }

// Bit i set where byte i of group differs from value.
unsigned DifferenceBits(uint64_t group, BYTE value) {
  return static_cast<unsigned>(((NonZeroBytes(group ^ (EACH_BYTE * value)) >> 7) * GATHER) >> 56);
}

// Eight indices of a row from x on, index i in byte i, or the fewer left at
// its end, with 0 after them.
struct Group {
  uint64_t indices = 0;
  int count = 0;
  unsigned Mask() const { return (1u << count) - 1; }
  uint64_t ByteMask() const { return count == JUMP ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1; }
};

Group LoadGroup(const BYTE* row, long x, long width) {
  Group group;
  if (width - x >= JUMP) {
    group.count = JUMP;
    std::memcpy(&group.indices, row + x, JUMP);
  } else {
    group.count = static_cast<int>(width - x);
    std::memcpy(&group.indices, row + x, static_cast<size_t>(group.count));
  }
  return group;
}

// The picture's palette indices a row at a time, top row first, one byte a
// pixel, as GifNextPixel reads them: all 0 without a palette.
class IndexRows {
 public:
  // scratch holds width + height bytes.
  IndexRows(const BYTE* bits, long width, long height, size_t stride, int depth, bool indexed, BYTE* scratch)
      : bits_(bits), width_(width), height_(height), stride_(stride), depth_(indexed ? depth : 0),
        scratch_(scratch), repeats_(scratch + width) {
    const size_t bytes = (static_cast<size_t>(width_) * static_cast<size_t>(depth_) + 7) / 8;
    repeats_[0] = 0;
    for (long r = 1; r < height_; ++r) repeats_[r] = std::memcmp(Stored(r), Stored(r - 1), bytes) == 0;
  }

  long Width() const { return width_; }
  long Height() const { return height_; }

  // True when the row holds the pixels of the one above it. Barcodes repeat
  // their rows, and a repeated row needs neither a scan nor packing.
  bool SameAsAbove(long top_row) const { return repeats_[top_row] != 0; }

  // scratch holds the row of a 1- or 4-bit picture until the next call.
  const BYTE* Row(long top_row) const {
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

 private:
  const BYTE* Stored(long top_row) const { return bits_ + static_cast<size_t>(height_ - 1 - top_row) * stride_; }

  const BYTE* bits_;
  long width_;
  long height_;
  size_t stride_;
  int depth_;
  BYTE* scratch_;
  BYTE* repeats_;  // 1 for a row that is the one above again
};

// The first pixel's index, and the other one (the same for a picture of one).
struct IndexPair {
  BYTE first;
  BYTE other;
};

// The first index of the row other than value, or value.
BYTE FirstOtherThan(const BYTE* row, long width, BYTE value) {
  for (long x = 0; x < width; x += JUMP) {
    const Group group = LoadGroup(row, x, width);
    const uint64_t others = NonZeroBytes(group.indices ^ (EACH_BYTE * value)) & group.ByteMask();
    if (others != 0) return row[x + std::countr_zero(others) / 8];
  }
  return value;
}

bool HasThirdIndex(const BYTE* row, long width, IndexPair pair) {
  uint64_t strangers = 0;
  for (long x = 0; x < width; x += JUMP) {
    const Group group = LoadGroup(row, x, width);
    strangers |= NonZeroBytes(group.indices ^ (EACH_BYTE * pair.first)) &
                 NonZeroBytes(group.indices ^ (EACH_BYTE * pair.other)) & group.ByteMask();
  }
  return strangers != 0;
}

// False when the picture has a third index.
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
    pending_ = 0;
    Append(bits, kept);
    size_t row_above = NO_ROW;
    while (next_row_ < rows_.Height() && filled_ + static_cast<size_t>(rows_.Width()) <= PACKED_BITS) {
      const size_t row_start = filled_;
      if (row_above != NO_ROW && rows_.SameAsAbove(next_row_)) {
        AppendCopy(row_above, static_cast<size_t>(rows_.Width()));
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

 private:
  // Up to 64 bits at Filled(), those past count 0. They gather in a word
  // that is stored when whole, and by Refill at the end of each row, so
  // that windows read every row appended.
  void Append(uint64_t bits, int count) {
    const unsigned shift = filled_ & 63;
    pending_ |= bits << shift;
    if (shift + static_cast<unsigned>(count) >= 64) {
      StorePending();
      pending_ = shift == 0 ? 0 : bits >> (64 - shift);
    }
    filled_ += static_cast<size_t>(count);
  }

  void StorePending() { std::memcpy(buffer_ + (filled_ >> 6) * sizeof pending_, &pending_, sizeof pending_); }

  // Appends count bits of the buffer from bit from, which lie before Filled().
  void AppendCopy(size_t from, size_t count) {
    for (; count > WHOLE_WINDOW; from += WHOLE_WINDOW, count -= WHOLE_WINDOW) {
      Append(Window(from) & LowBits(WHOLE_WINDOW), WHOLE_WINDOW);
    }
    Append(Window(from) & LowBits(count), static_cast<int>(count));
  }

  // Eight groups at a time go in as one 64-bit append.
  void AppendRow(const BYTE* row) {
    uint64_t bits = 0;
    int count = 0;
    for (long x = 0; x < rows_.Width(); x += JUMP) {
      const Group group = LoadGroup(row, x, rows_.Width());
      bits |= static_cast<uint64_t>(DifferenceBits(group.indices, first_) & group.Mask()) << count;
      count += group.count;
      if (count == 64) {
        Append(bits, count);
        bits = 0;
        count = 0;
      }
    }
    if (count != 0) Append(bits, count);
  }

  static constexpr size_t NO_ROW = ~size_t{0};

  const IndexRows& rows_;
  BYTE first_;
  BYTE* buffer_;
  size_t filled_ = 0;
  uint64_t pending_ = 0;  // the bits of the word Filled() is in
  long long taken_ = 0;
  long next_row_ = 0;
};

}  // namespace

// Its owner is exported; the road's own functions stay inside the module.
struct __attribute__((visibility("hidden"))) TxImageGIF::TwoColorLZW {
  // A string that ended: its code, the code of the string one pixel longer
  // added then, and the table they belong to.
  struct EndedString {
    WORD node = 0;
    WORD grown = 0;
    unsigned generation = 0;
  };

  // The last string begun in a column of the picture: where it began, its
  // length, and its codes.
  struct ColumnString {
    long long start = 0;
    long long length = 0;
    EndedString string;
  };

  // Packs the codes as output() does, first code in the low bits, but a
  // 32-bit word at a time into data sub-blocks; Leave hands the state back
  // to output().
  struct CodePacker {
    static constexpr int SUB_BLOCK = 254;  // data bytes of a full sub-block

    void Start(TxImageGIF& picture) {
      gif = &picture;
      bits = 0;
      count = 0;
      length = 0;
      width = gif->CodeBits;
      limit = gif->CodeLimit;
    }

    // The code at the current width, which grows when the table's next code
    // passes the limit.
    void Put(WORD code, WORD next_code) {
      bits |= uint64_t{code} << count;
      count += width;
      if (count >= 32) {
        const auto word = static_cast<uint32_t>(bits);
        std::memcpy(block + length, &word, sizeof word);
        length += static_cast<int>(sizeof word);
        bits >>= 32;
        count -= 32;
        if (length >= SUB_BLOCK) WriteBlock();
      }
      if (next_code > limit) {
        ++width;
        limit = static_cast<WORD>(width == MAX_BITS ? MAX_CODES : (1 << width) - 1);
      }
    }

    // A clear code, after which the width starts again.
    void PutClear() {
      Put(static_cast<WORD>(gif->WriterClearCode), 0);
      width = gif->StartBits;
      limit = static_cast<WORD>((1 << width) - 1);
    }

    // The bytes packed so far go to output()'s packet, the bits of a byte
    // not yet whole to its accumulator.
    void Leave() {
      for (int i = 0; i < length; ++i) gif->char_out(block[i]);
      for (; count >= 8; count -= 8, bits >>= 8) gif->char_out(static_cast<BYTE>(bits));
      gif->BitAccumulator = static_cast<LONG>(bits);
      gif->BitCount = count;
      gif->CodeBits = width;
      gif->CodeLimit = limit;
      gif->ResetPending = 0;
    }

   private:
    void WriteBlock() {
      gif->PutByte(gif->OutFile, static_cast<BYTE>(SUB_BLOCK));
      gif->PutBytes(gif->OutFile, block, SUB_BLOCK);
      length -= SUB_BLOCK;
      std::memmove(block, block + SUB_BLOCK, static_cast<size_t>(length));
    }

    TxImageGIF* gif = nullptr;
    uint64_t bits = 0;  // the low count bits are packed, not yet in block
    int count = 0;
    int width = 0;
    WORD limit = 0;
    int length = 0;
    BYTE block[SUB_BLOCK + sizeof(uint32_t)] = {};
  };

  // Takes on a picture whose pixels are those of the pair; false when the
  // memory for its columns cannot be had.
  bool Begin(TxImageGIF& picture, IndexPair indices) {
    gif = &picture;
    pair = indices;
    roots[0] = pair.first;
    roots[1] = pair.other;
    for (int bit = 0; bit < 2; ++bit) slot_zero_parents[bit] = TxImageGIF::HashHome(roots[bit], 0);
    total = gif->PixelsLeft;
    string_start = 0;
    string_column = 0;
    try {
      recalls.assign(static_cast<size_t>(gif->Header.biWidth), ColumnString{});
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void Run(const IndexRows& rows) {
    first_code = static_cast<WORD>(gif->WriterClearCode + 2);
    Restart();
    codes.Start(*gif);
    codes.PutClear();
    PackedPixels pixels(rows, pair.first, packed);
    size_t pos = 0;
    pixels.Refill(pos);
    WORD ent = roots[0];
    pos = 1;
    do {
      if (!WalkBuffer(pixels, pos, ent)) {
        Finish(pixels.Taken(pos), ent);
        return;
      }
    } while (pixels.Refill(pos));
    while (pos < pixels.Filled()) {
      ++pos;
      if (!TakePixel(ent, pixels.Window(pos - 1) & 1)) break;
    }
    Finish(pixels.Taken(pos), ent);
  }

  // Walks while a whole jump is buffered; false when the hashing compressor
  // has to take over. Most strings, taken from a recalled one, end at the
  // next pixel. Others go on by jumps of eight pixels; where no jump goes on,
  // the string mostly ends within eight pixels: it goes down two levels at a
  // time while that path exists (three times at most), then one.
  bool WalkBuffer(const PackedPixels& pixels, size_t& taken, WORD& string) {
    size_t pos = taken;
    WORD ent = string;
    while (pos + JUMP <= pixels.Filled()) {
      uint64_t window = pixels.Window(pos);
      if (nodes[ent].child[window & 1] != 0) {
        const WORD to = Jump(ent, window & 0xFF);
        if (to != 0) {
          ent = to;
          pos += JUMP;
          continue;
        }
        Descend(nodes[ent].descendants2[window & 3], 2, ent, window, pos);
        Descend(nodes[ent].descendants2[window & 3], 2, ent, window, pos);
        Descend(nodes[ent].descendants2[window & 3], 2, ent, window, pos);
        Descend(nodes[ent].child[window & 1], 1, ent, window, pos);
        // A jump lost to another pair of its slot leaves the string longer.
        if (nodes[ent].child[window & 1] != 0) continue;
      }
      ++pos;
      const auto bit = static_cast<unsigned>(window & 1);
      const unsigned built_in = generation;
      if (!EndString(ent, bit)) {
        taken = pos;
        string = roots[bit];
        return false;
      }
      ent = RecallColumn(pixels, {ent, static_cast<WORD>(gif->NextCode - 1), built_in}, roots[bit], pos);
    }
    taken = pos;
    string = ent;
    return true;
  }

  // A string ended and the next began at pos - 1. Rows of a picture often
  // repeat, so the string that began last in the same column is tried
  // first: while its table lasts its path is still there, and so is the
  // node added when it ended, one pixel longer. When the pixels from here
  // match that longer string, or else the string itself, the walk takes it
  // whole. The ended string is remembered for its own column.
  // Returns the string taken, root when none is recalled.
  WORD RecallColumn(const PackedPixels& pixels, EndedString ended, WORD root, size_t& pos) {
    const long long start = pixels.Taken(pos - 1);
    const long long length = start - string_start;
    recalls[string_column] = {string_start, length, ended};
    string_start = start;
    string_column = NextColumn(string_column, length);
    const ColumnString& seen = recalls[string_column];
    if (seen.string.generation != generation) return root;
    const long long from = seen.start - pixels.Taken(0);
    if (from < 0) return root;
    const size_t here = pos - 1;
    const auto seen_length = static_cast<size_t>(seen.length);
    if (Matches(pixels, static_cast<size_t>(from), here, seen_length + 1)) {
      pos = here + seen_length + 1;
      return seen.string.grown;
    }
    if (seen_length > 1 && Matches(pixels, static_cast<size_t>(from), here, seen_length)) {
      pos = here + seen_length;
      return seen.string.node;
    }
    return root;
  }

  // The column count pixels after column.
  size_t NextColumn(size_t column, long long count) const {
    const size_t width = recalls.size();
    const auto whole = static_cast<long long>(width);
    column += static_cast<size_t>(count < whole ? count : count % whole);
    return column >= width ? column - width : column;
  }

  // True when the count buffered pixels from b are those from a.
  static bool Matches(const PackedPixels& pixels, size_t a, size_t b, size_t count) {
    return b + count <= pixels.Filled() && SameBits(pixels, a, b, count);
  }

  static bool SameBits(const PackedPixels& pixels, size_t a, size_t b, size_t count) {
    for (; count > 0; a += WHOLE_WINDOW, b += WHOLE_WINDOW) {
      const size_t bits = std::min(count, WHOLE_WINDOW);
      if (((pixels.Window(a) ^ pixels.Window(b)) & LowBits(bits)) != 0) return false;
      count -= bits;
    }
    return true;
  }

  // Goes down to `to`, levels below ent along the window's first bits, when
  // that node exists (is not 0).
  static void Descend(WORD to, int levels, WORD& ent, uint64_t& window, size_t& pos) {
    const int taken = to != 0 ? levels : 0;
    ent = to != 0 ? to : ent;
    window >>= taken;
    pos += static_cast<size_t>(taken);
  }

  // Extends or ends the string ent by bit; false when the hashing
  // compressor has to take over.
  bool TakePixel(WORD& ent, unsigned bit) {
    const WORD next = nodes[ent].child[bit];
    if (next != 0) {
      ent = next;
      return true;
    }
    const bool ended = EndString(ent, bit);
    ent = roots[bit];
    return ended;
  }

  // The string ends before bit: its code goes out and the pair becomes the
  // next code, or a full table starts again. False when the hashing
  // compressor has to take over.
  bool EndString(WORD string, unsigned bit) {
    codes.Put(string, gif->NextCode);
    if (gif->NextCode < MAX_CODES) return AddNode(string, bit, gif->NextCode++);
    Restart();
    gif->NextCode = first_code;
    codes.PutClear();
    return true;
  }

  // The node reached from `from` by the eight pixels of bits (first in bit
  // 0), or 0. A slot may hold a node of an earlier table or picture, or of
  // another pair of the same slot: the node's own ancestor and bits decide.
  WORD Jump(WORD from, unsigned bits) const {
    const WORD to = jumps[JumpSlot(from, bits)];
    const bool reached =
        to >= first_code && to < gif->NextCode && nodes[to].jump_from == from && nodes[to].last_bits == bits;
    return reached ? to : 0;
  }

  size_t JumpSlot(WORD from, unsigned bits) const {
    return ((static_cast<uint32_t>(from) << 8 | bits) * 0x9E3779B1u) >> (32 - JUMP_SLOT_BITS);
  }

  void Restart() {
    ++generation;
    for (const WORD root : roots) {
      nodes[root] = Node{};
      nodes[root].jump_from = NO_NODE;
      std::fill(std::begin(ancestors[root]), std::end(ancestors[root]), NO_NODE);
    }
    key_zero_home = false;
  }

  // Enters the node in the rows of its parent, its grandparent and its
  // ancestor eight levels up. False when the hashing compressor's table
  // would leave greedy LZW.
  bool AddNode(WORD parent, unsigned bit, WORD code) {
    WORD* const line = ancestors[code];
    line[0] = parent;
    std::memcpy(&line[1], &ancestors[parent][0], (JUMP - 1) * sizeof(WORD));
    Node& node = nodes[code];
    Node& above = nodes[parent];
    node = Node{};
    node.jump_from = line[JUMP - 1];
    node.last_bits = static_cast<BYTE>((above.last_bits >> 1) | (bit << (JUMP - 1)));
    above.child[bit] = code;
    const WORD grandparent = line[1];
    if (grandparent != NO_NODE) nodes[grandparent].descendants2[node.last_bits >> (JUMP - 2)] = code;
    if (node.jump_from != NO_NODE) jumps[JumpSlot(node.jump_from, node.last_bits)] = code;
    return HashStaysGreedy(parent, bit);
  }

  // Slot 0 is the home of the key 0, the pair (0, 0), and of pairs whose
  // string code is 16 times their index. The key 0 stays reachable while it
  // is at home; another key taking slot 0 first ends that, when index 0 is
  // one of the pair.
  bool HashStaysGreedy(WORD parent, unsigned bit) {
    if (parent != slot_zero_parents[bit] || (roots[0] != 0 && roots[1] != 0)) return true;
    if (TxImageGIF::HashKey(roots[bit], parent) == 0) key_zero_home = true;
    return key_zero_home;
  }

  // Leaves the rest to the hashing compressor, which also ends the stream.
  void Finish(long long taken, WORD ent) {
    codes.Leave();
    const long width = gif->Header.biWidth;
    gif->PixelsLeft = total - taken;
    gif->CursorX = static_cast<LONG>(taken % width);
    gif->CursorY = static_cast<LONG>(gif->Header.biHeight - 1 - taken / width);
    if (gif->PixelsLeft > 0) FillHashTable();
    gif->ContinueHashedLZW(ent);
  }

  // The hash table as the hashing compressor builds it: the codes of this
  // table inserted in the order they were made.
  void FillHashTable() {
    gif->cl_hash();
    for (WORD code = first_code; code < gif->NextCode; ++code) {
      const int c = roots[nodes[code].last_bits >> (JUMP - 1)];
      const WORD parent = ancestors[code][0];
      int slot = 0;
      gif->FindHashSlot(c, parent, slot);
      gif->HashKeys[slot] = TxImageGIF::HashKey(c, parent);
      gif->HashCodes[slot] = code;
    }
  }

  TxImageGIF* gif = nullptr;
  CodePacker codes;
  IndexPair pair{};
  std::vector<ColumnString> recalls;
  long long string_start = 0;  // where the string being walked began
  size_t string_column = 0;    // and its column
  unsigned generation = 0;     // counts the tables begun
  WORD roots[2] = {};  // the codes of the two one-pixel strings
  // The string whose pair with a root's index has its home at slot 0.
  LONG slot_zero_parents[2] = {};
  long long total = 0;
  WORD first_code = 0;
  bool key_zero_home = false;
  // What a walk reads of a node, in 16 bytes: the table of them stays in the
  // nearest cache.
  struct alignas(16) Node {
    // The node 1 or 2 levels below along bits (the first in bit 0), or 0.
    WORD child[2];
    WORD descendants2[4];
    // The ancestor eight levels up, NO_NODE above the root.
    WORD jump_from;
    // The last eight pixels of the node's string, the last in bit 7.
    BYTE last_bits;
  };
  Node nodes[MAX_CODES] = {};
  // Read when a node is added: ancestors[code][k] is k + 1 levels above,
  // NO_NODE above the root.
  WORD ancestors[MAX_CODES][JUMP] = {};
  // A node eight levels below another, in the slot of that one and the bits
  // between them.
  WORD jumps[1 << JUMP_SLOT_BITS] = {};
  BYTE packed[PACKED_BYTES] = {};
};

bool TxImageGIF::compressTwoColorLZW(int init_bits, TxFile* outfile) {
  const long width = Header.biWidth;
  const long height = Header.biHeight;
  if (PixelsLeft <= 0 || width <= 0 || width > MAX_ROW || height <= 0 || Info.Bits == nullptr) return false;
  std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[static_cast<size_t>(width + height)]());
  if (!scratch) return false;
  const IndexRows rows(Info.Bits, width, height, Info.EffWidth, Header.biBitCount, Header.biClrUsed != 0,
                       scratch.get());
  IndexPair pair{};
  if (!FindIndexPair(rows, pair)) return false;
  // The tables are kept per thread, as the PNG writer keeps its memory: a
  // program writing picture after picture neither allocates nor faults them
  // in again. They are zeroed once; later pictures read only entries they
  // wrote themselves or check against their own table.
  thread_local std::unique_ptr<TwoColorLZW> kept;
  std::unique_ptr<TwoColorLZW> lzw = std::move(kept);
  if (!lzw) lzw.reset(new (std::nothrow) TwoColorLZW());
  if (!lzw) return false;
  const bool begun = lzw->Begin(*this, pair);
  if (begun) {
    StartCompressor(init_bits, outfile);
    lzw->Run(rows);
  }
  kept = std::move(lzw);
  return begun;
}
