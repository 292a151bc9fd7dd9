// The LZW writer of TxImageGIF: the hashing compressor (the default), the
// uncompressed form that sends every pixel as its own code, and the code
// packer they and the two-colour trie use, which groups codes into data
// sub-blocks of 254 bytes.
#include <algorithm>
#include <iterator>

#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

namespace {

constexpr int HASH_SHIFT = 4;  // 8 minus the doublings of 5003 up to 65536

constexpr LONG max_code(int bits) { return (1 << bits) - 1; }

// Open addressing with double hashing over size slots (a prime), -1 marking
// a free one. True with the slot of key, or false with the slot where it
// goes. A probe stops at a key of 0 as at a free slot: the pair (0, 0) placed
// away from its home can hide a key beyond it, which then gets a second code;
// the stream stays valid.
bool probe_past_home(const LONG* keys, int size, LONG key, int home, int& slot) {
  int i = home;
  const int step = i == 0 ? 1 : size - i;
  do {
    i -= step;
    if (i < 0) i += size;
    slot = i;
    if (keys[i] == key) return true;
  } while (keys[i] > 0);
  return false;
}

// Most searches end at the home slot; this part is inlined in the loop.
inline bool probe_slot(const LONG* keys, int size, LONG key, int home, int& slot) {
  slot = home;
  if (keys[home] == key) return true;
  if (keys[home] < 0) return false;
  return probe_past_home(keys, size, key, home, slot);
}

}  // namespace

void TxImageGIF::StartCompressor(int init_bits, TxFile* outfile) {
  OutFile = outfile;
  StartBits = init_bits;
  CodeBits = StartBits;
  ResetPending = 0;
  BitAccumulator = 0;
  BitCount = 0;
  PacketLength = 0;
  CodeLimit = static_cast<WORD>(max_code(CodeBits));
  WriterClearCode = 1 << (init_bits - 1);
  WriterEndCode = WriterClearCode + 1;
  NextCode = static_cast<WORD>(WriterClearCode + 2);
}

// Pictures of at most two indices take the trie in gif_lzw_two_colour.cpp,
// which makes the same bytes faster; others the hashing compressor.
void TxImageGIF::compressLZW(int init_bits, TxFile* outfile) {
  if (compressTwoColorLZW(init_bits, outfile)) return;
  compressHashedLZW(init_bits, outfile);
}

void TxImageGIF::compressHashedLZW(int init_bits, TxFile* outfile) {
  StartCompressor(init_bits, outfile);
  const LONG ent = GifNextPixel();
  cl_hash();
  output(WriterClearCode);
  ContinueHashedLZW(ent);
}

// Greedy LZW from the pixel cursor on: ent is extended while the string and
// the next pixel are in the table, else it goes out and the pair becomes the
// next code; a full table starts again after a clear code.
void TxImageGIF::ContinueHashedLZW(LONG ent) {
  int c;
  while ((c = GifNextPixel()) != -1) {
    const LONG key = HashKey(c, ent);
    int i = 0;
    if (probe_slot(HashKeys.data(), HASH_SIZE, key, HashHome(c, ent), i)) {
      ent = HashCodes[i];
      continue;
    }
    output(ent);
    ent = c;
    if (NextCode < MAX_CODES) {
      HashCodes[i] = NextCode++;
      HashKeys[i] = key;
    } else {
      cl_hash();
      NextCode = static_cast<WORD>(WriterClearCode + 2);
      ResetPending = 1;
      output(WriterClearCode);
    }
  }
  output(ent);
  output(WriterEndCode);
}

LONG TxImageGIF::HashKey(int c, LONG ent) { return (static_cast<LONG>(c) << MAX_BITS) + ent; }

int TxImageGIF::HashHome(int c, LONG ent) { return (c << HASH_SHIFT) ^ ent; }

bool TxImageGIF::FindHashSlot(int c, LONG ent, int& slot) const {
  return probe_slot(HashKeys.data(), HASH_SIZE, HashKey(c, ent), HashHome(c, ent), slot);
}

// Every pixel becomes its own code; the table is counted as an LZW reader
// builds it, so the code width grows and resets exactly as the reader expects.
void TxImageGIF::compressNONE(int init_bits, TxFile* outfile) {
  StartCompressor(init_bits, outfile);
  output(WriterClearCode);
  int c;
  while ((c = GifNextPixel()) != -1) {
    output(c);
    if (NextCode < MAX_CODES) {
      ++NextCode;
    } else {
      NextCode = static_cast<WORD>(WriterClearCode + 2);
      ResetPending = 1;
      output(WriterClearCode);
    }
  }
  output(WriterEndCode);
}

void TxImageGIF::output(int code) {
  BitAccumulator &= CODE_MASKS[BitCount];
  BitAccumulator = BitCount > 0 ? BitAccumulator | (static_cast<LONG>(code) << BitCount) : code;
  BitCount += CodeBits;
  while (BitCount >= 8) {
    char_out(static_cast<BYTE>(BitAccumulator & 0xFF));
    BitAccumulator >>= 8;
    BitCount -= 8;
  }
  if (NextCode > CodeLimit || ResetPending) {
    if (ResetPending) {
      CodeBits = StartBits;
      CodeLimit = static_cast<WORD>(max_code(CodeBits));
      ResetPending = 0;
    } else {
      ++CodeBits;
      CodeLimit = static_cast<WORD>(CodeBits == MAX_BITS ? MAX_CODES : max_code(CodeBits));
    }
  }
  if (code == WriterEndCode) {
    while (BitCount > 0) {
      char_out(static_cast<BYTE>(BitAccumulator & 0xFF));
      BitAccumulator >>= 8;
      BitCount -= 8;
    }
    flush_char();
  }
}

void TxImageGIF::cl_hash() { HashKeys.fill(-1); }

void TxImageGIF::char_out(BYTE c) {
  Packet[PacketLength++] = c;
  if (PacketLength >= 254) flush_char();
}

void TxImageGIF::flush_char() {
  if (PacketLength == 0) return;
  PutByte(OutFile, static_cast<BYTE>(PacketLength));
  PutBytes(OutFile, Packet, PacketLength);
  PacketLength = 0;
}
