// The LZW writer of TxImageGIF: the hashing compressor (the default), the
// uncompressed form that sends every pixel as its own code, and the code
// packer both use, which groups codes into data sub-blocks of 254 bytes.
#include <algorithm>
#include <iterator>

#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

namespace {

constexpr int HASH_SHIFT = 4;  // 8 minus the doublings of 5003 up to 65536

constexpr LONG max_code(int bits) { return (1 << bits) - 1; }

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

void TxImageGIF::compressLZW(int init_bits, TxFile* outfile) {
  StartCompressor(init_bits, outfile);
  LONG ent = GifNextPixel();
  cl_hash();
  output(WriterClearCode);
  int c;
  while ((c = GifNextPixel()) != -1) {
    const LONG key = (static_cast<LONG>(c) << MAX_BITS) + ent;
    int i = (c << HASH_SHIFT) ^ ent;
    if (HashKeys[i] == key) {
      ent = HashCodes[i];
      continue;
    }
    bool found = false;
    if (HashKeys[i] >= 0) {
      const int step = i == 0 ? 1 : HASH_SIZE - i;
      do {
        i -= step;
        if (i < 0) i += HASH_SIZE;
        if (HashKeys[i] == key) {
          found = true;
          break;
        }
      } while (HashKeys[i] > 0);
    }
    if (found) {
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

void TxImageGIF::cl_hash() { std::fill(std::begin(HashKeys), std::end(HashKeys), -1); }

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
