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

constexpr WORD NO_NODE = 0xFFFF;  // the ancestors of a root
constexpr int JUMP_SLOT_BITS = 15;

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
