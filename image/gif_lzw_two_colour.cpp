// The LZW writer's road for pictures whose pixels use at most two palette
// indices, as barcodes do. It writes exactly the codes of the hashing
// compressor, which is greedy LZW: the string taken so far grows by the next
// pixel while that pair is in the table; an unknown pair sends the string's
// code and becomes the next code. With two indices a string has at most two
// extensions, so the table is a binary trie indexed by code. The pixels are
// packed one bit each (0 for the first pixel's index, 1 for the other); a
// row equal to the one above is neither scanned nor packed again but copied.
// The walk takes long strings eight pixels at a time, through a cache of
// jumps from a node to its descendant eight levels down, filled where the
// walk first goes down such a path a level at a time. Most strings end a
// pixel or two down, so the first two levels are taken without a look at
// the cache. A string that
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
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/gif_encoder.h"
#include "image/gif_format.h"
#include "image/gif_two_colour_pixels.h"

using namespace gif_format;
using namespace gif_two_colour;

namespace {

constexpr int JUMP_SLOT_BITS = 11;
// A jump's entry: the table's generation in the low 32 bits, then the code
// it starts from and the eight pixels (12 and 8 bits), then the code it
// reaches (12 bits).
constexpr int JUMP_FROM_SHIFT = 32;
constexpr int JUMP_BITS_SHIFT = 44;
constexpr int JUMP_TO_SHIFT = 52;
constexpr uint64_t JUMP_KEY = (uint64_t{1} << JUMP_TO_SHIFT) - 1;
static_assert(MAX_CODES <= 1 << (JUMP_BITS_SHIFT - JUMP_FROM_SHIFT) && MAX_CODES <= 1 << (64 - JUMP_TO_SHIFT));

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

  // The last string begun in a column of the picture: where it began (a
  // GIF holds fewer than 2^32 pixels), its length (at most one pixel per
  // code of a table), and its codes. Sixteen bytes, so that the columns of
  // a wide picture stay in the first-level cache with the trie.
  struct ColumnString {
    uint32_t start = 0;
    WORD length = 0;
    EndedString string;
  };
  static_assert(sizeof(ColumnString) <= 16);

  // A code's pair: the string it extends and the index of its last pixel.
  struct PairMade {
    WORD parent = 0;
    WORD index = 0;
  };

  // Packs the codes as output() does, first code in the low bits, but a
  // 32-bit word at a time into data sub-blocks of the given buffer; Leave
  // hands the state back to output(). A small value: the walk keeps its
  // copy in registers.
  class CodePacker {
   public:
    static constexpr int SUB_BLOCK = 254;  // data bytes of a full sub-block
    static constexpr size_t BUFFER_BYTES = SUB_BLOCK + sizeof(uint32_t);

    void Start(TxImageGIF& picture, BYTE* buffer) {
      gif = &picture;
      block = buffer;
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
        if (length >= SUB_BLOCK) length = WriteBlock(*gif, block, length);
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
    void Leave() const {
      for (int i = 0; i < length; ++i) gif->char_out(block[i]);
      uint64_t rest = bits;
      int rest_count = count;
      for (; rest_count >= 8; rest_count -= 8, rest >>= 8) gif->char_out(static_cast<BYTE>(rest));
      gif->BitAccumulator = static_cast<LONG>(rest);
      gif->BitCount = rest_count;
      gif->CodeBits = width;
      gif->CodeLimit = limit;
      gif->ResetPending = 0;
    }

   private:
    // Writes a full sub-block; returns the bytes left after it.
    [[gnu::noinline]] static int WriteBlock(TxImageGIF& gif, BYTE* block, int length) {
      gif.PutByte(gif.OutFile, static_cast<BYTE>(SUB_BLOCK));
      gif.PutBytes(gif.OutFile, block, SUB_BLOCK);
      std::memmove(block, block + SUB_BLOCK, static_cast<size_t>(length - SUB_BLOCK));
      return length - SUB_BLOCK;
    }

    TxImageGIF* gif = nullptr;
    BYTE* block = nullptr;
    uint64_t bits = 0;  // the low count bits are packed, not yet in block
    int count = 0;
    int width = 0;
    WORD limit = 0;
    int length = 0;
  };

  // Where the walk is and what changes at every string. The walk works on
  // a local copy, which the compiler keeps in registers: the stores to the
  // tables cannot reach it there.
  struct Walk {
    size_t pos = 0;  // in the buffered pixels
    WORD ent = 0;    // the string taken so far
    WORD next_code = 0;
    unsigned generation = 0;
    long long string_start = 0;  // where the string being walked began
    size_t string_column = 0;    // and its column
    long long taken = 0;         // pixels taken before the buffer
    size_t filled = 0;           // pixels buffered
    CodePacker codes;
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
    // Entries of earlier pictures belong to older tables, which the walk
    // tells apart: only new columns need clearing.
    try {
      recalls.resize(static_cast<size_t>(gif->Header.biWidth));
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  void Run(const IndexRows& rows) {
    first_code = static_cast<WORD>(gif->WriterClearCode + 2);
    Restart();
    Walk walk;
    walk.generation = generation;
    walk.next_code = gif->NextCode;
    walk.codes.Start(*gif, block);
    walk.codes.PutClear();
    PackedPixels pixels(rows, pair.first, packed);
    pixels.Refill(walk.pos);
    walk.ent = roots[0];
    walk.pos = 1;
    do {
      if (!WalkBuffer(pixels, walk)) {
        Finish(pixels.Taken(walk.pos), walk);
        return;
      }
    } while (pixels.Refill(walk.pos));
    while (walk.pos < pixels.Filled()) {
      ++walk.pos;
      if (!TakePixel(walk, pixels.Window(walk.pos - 1) & 1)) break;
    }
    Finish(pixels.Taken(walk.pos), walk);
  }

  // Walks while a whole step is buffered; false when the hashing compressor
  // has to take over. Most strings, taken from a recalled one, end at the
  // next pixel. Others go on by jumps of eight pixels, and end within the
  // last eight.
  bool WalkBuffer(const PackedPixels& pixels, Walk& walk) {
    Walk w = walk;
    w.taken = pixels.Taken(0);
    w.filled = pixels.Filled();
    const bool whole = WalkBufferFrom(pixels, w);
    walk = w;
    return whole;
  }

  [[gnu::always_inline]] bool WalkBufferFrom(const PackedPixels& pixels, Walk& w) {
    while (w.pos + WALK_STEP <= w.filled) {
      uint64_t window = pixels.Window(w.pos);
      if (nodes[w.ent].child[window & 1] != 0 && GoDown(w, window)) continue;
      ++w.pos;
      const auto bit = static_cast<unsigned>(window & 1);
      const EndedString ended{w.ent, w.next_code, w.generation};
      if (!EndString(w, bit)) {
        w.ent = roots[bit];
        return false;
      }
      w.ent = RecallColumn(pixels, w, ended, roots[bit]);
    }
    return true;
  }

  // Takes the walk's string down along the window's first pixels: two a
  // level at a time, then eight at once where the jump is cached, else a
  // level at a time, caching the jump when all eight levels are there. True
  // when it took them all; else the string ends before the window's first
  // bit.
  [[gnu::always_inline]] bool GoDown(Walk& w, uint64_t& window) {
    for (int level = 0; level < LEVELS_BEFORE_JUMP; ++level) {
      const WORD next = nodes[w.ent].child[window & 1];
      if (next == 0) return false;
      w.ent = next;
      window >>= 1;
      ++w.pos;
    }
    const auto bits = static_cast<unsigned>(window & 0xFF);
    uint64_t& jump = jumps[JumpSlot(w.ent, bits)];
    const uint64_t key = uint64_t{w.generation} | uint64_t{w.ent} << JUMP_FROM_SHIFT | uint64_t{bits} << JUMP_BITS_SHIFT;
    if ((jump & JUMP_KEY) == key) {
      w.ent = static_cast<WORD>(jump >> JUMP_TO_SHIFT);
      w.pos += JUMP;
      return true;
    }
    int levels = 0;
    for (WORD next; levels < JUMP && (next = nodes[w.ent].child[window & 1]) != 0; ++levels) {
      w.ent = next;
      window >>= 1;
    }
    w.pos += static_cast<size_t>(levels);
    if (levels < JUMP) return false;
    jump = key | uint64_t{w.ent} << JUMP_TO_SHIFT;
    return true;
  }

  // A string ended and the next began at pos - 1. Rows of a picture often
  // repeat, so the string that began last in the same column is tried
  // first: while its table lasts its path is still there, and so is the
  // node added when it ended, one pixel longer. When the pixels from here
  // match that longer string, or else the string itself, the walk takes it
  // whole. The ended string is remembered for its own column.
  // Returns the string taken, root when none is recalled.
  [[gnu::always_inline]] WORD RecallColumn(const PackedPixels& pixels, Walk& w, EndedString ended, WORD root) {
    const long long start = w.taken + static_cast<long long>(w.pos) - 1;
    const long long length = start - w.string_start;
    recalls[w.string_column] = {static_cast<uint32_t>(w.string_start), static_cast<WORD>(length), ended};
    w.string_start = start;
    w.string_column = NextColumn(w.string_column, length);
    const ColumnString& seen = recalls[w.string_column];
    if (seen.string.generation != w.generation) return root;
    const long long from = static_cast<long long>(seen.start) - w.taken;
    if (from < 0) return root;
    const size_t here = w.pos - 1;
    const auto seen_length = static_cast<size_t>(seen.length);
    if (Matches(pixels, w.filled, static_cast<size_t>(from), here, seen_length + 1)) {
      w.pos = here + seen_length + 1;
      return seen.string.grown;
    }
    if (seen_length > 1 && Matches(pixels, w.filled, static_cast<size_t>(from), here, seen_length)) {
      w.pos = here + seen_length;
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
  static bool Matches(const PackedPixels& pixels, size_t filled, size_t a, size_t b, size_t count) {
    return b + count <= filled && SameBits(pixels, a, b, count);
  }

  static bool SameBits(const PackedPixels& pixels, size_t a, size_t b, size_t count) {
    for (; count > WHOLE_WINDOW; a += WHOLE_WINDOW, b += WHOLE_WINDOW, count -= WHOLE_WINDOW) {
      if (((pixels.Window(a) ^ pixels.Window(b)) & LowBits(WHOLE_WINDOW)) != 0) return false;
    }
    return ((pixels.Window(a) ^ pixels.Window(b)) & LowBits(count)) == 0;
  }

  // Extends or ends the walk's string by bit; false when the hashing
  // compressor has to take over.
  bool TakePixel(Walk& w, unsigned bit) {
    const WORD next = nodes[w.ent].child[bit];
    if (next != 0) {
      w.ent = next;
      return true;
    }
    const bool ended = EndString(w, bit);
    w.ent = roots[bit];
    return ended;
  }

  // The walk's string ends before bit: its code goes out and the pair
  // becomes the next code, or a full table starts again. False when the
  // hashing compressor has to take over.
  [[gnu::always_inline]] bool EndString(Walk& w, unsigned bit) {
    w.codes.Put(w.ent, w.next_code);
    if (w.next_code < MAX_CODES) return AddNode(w.ent, bit, w.next_code++);
    Restart();
    w.generation = generation;
    w.next_code = first_code;
    w.codes.PutClear();
    return true;
  }

  size_t JumpSlot(WORD from, unsigned bits) const {
    return ((static_cast<uint32_t>(from) << 8 | bits) * 0x9E3779B1u) >> (32 - JUMP_SLOT_BITS);
  }

  // A new table: the roots lose their children, and what was recalled or
  // cached for older tables no longer matches.
  [[gnu::noinline]] void Restart() {
    if (++generation == 0) {
      std::fill(std::begin(jumps), std::end(jumps), 0);
      std::fill(recalls.begin(), recalls.end(), ColumnString{});
      generation = 1;
    }
    for (const WORD root : roots) nodes[root] = Node{};
    key_zero_home = false;
  }

  // Enters the node below its parent. False when the hashing compressor's
  // table would leave greedy LZW.
  [[gnu::always_inline]] bool AddNode(WORD parent, unsigned bit, WORD code) {
    nodes[code] = Node{};
    nodes[parent].child[bit] = code;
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
  void Finish(long long taken, const Walk& walk) {
    walk.codes.Leave();
    gif->NextCode = walk.next_code;
    const long width = gif->Header.biWidth;
    gif->PixelsLeft = total - taken;
    gif->CursorX = static_cast<LONG>(taken % width);
    gif->CursorY = static_cast<LONG>(gif->Header.biHeight - 1 - taken / width);
    if (gif->PixelsLeft > 0) FillHashTable();
    gif->ContinueHashedLZW(walk.ent);
  }

  // The hash table as the hashing compressor builds it: the codes of this
  // table inserted in the order they were made, each the pair of its parent
  // and its last pixel, as the children of the trie's nodes say.
  void FillHashTable() {
    gif->cl_hash();
    const auto enter_children = [&](WORD node) {
      for (int bit = 0; bit < 2; ++bit) {
        const WORD child = nodes[node].child[bit];
        if (child != 0) pairs_made[child] = {node, roots[bit]};
      }
    };
    for (const WORD root : roots) enter_children(root);
    for (WORD code = first_code; code < gif->NextCode; ++code) enter_children(code);
    for (WORD code = first_code; code < gif->NextCode; ++code) {
      const WORD parent = pairs_made[code].parent;
      const int c = pairs_made[code].index;
      int slot = 0;
      gif->FindHashSlot(c, parent, slot);
      gif->HashKeys[slot] = TxImageGIF::HashKey(c, parent);
      gif->HashCodes[slot] = code;
    }
  }

  TxImageGIF* gif = nullptr;
  IndexPair pair{};
  std::vector<ColumnString> recalls;
  unsigned generation = 0;  // counts the tables begun
  WORD roots[2] = {};  // the codes of the two one-pixel strings
  // The string whose pair with a root's index has its home at slot 0.
  LONG slot_zero_parents[2] = {};
  long long total = 0;
  WORD first_code = 0;
  bool key_zero_home = false;
  // The nodes one level below along a pixel of either index, or 0.
  struct Node {
    WORD child[2];
  };
  Node nodes[MAX_CODES] = {};
  // Jumps of eight levels down the trie, in the slot of where they start
  // and the pixels between; an entry of an older table does not match.
  uint64_t jumps[1 << JUMP_SLOT_BITS] = {};
  PairMade pairs_made[MAX_CODES] = {};  // read when the hashing compressor takes over
  BYTE packed[PACKED_BYTES] = {};
  BYTE block[CodePacker::BUFFER_BYTES] = {};  // the codes packed, not yet written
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
