// The LZW reader of TxImageGIF: one image's data, from the minimum code size
// through the sub-blocks to the end code, decoded into rows of the frame
// image, in order or by the four passes of an interlaced image.
//
// A code beyond the table stands for the previous string, as the usual
// readers take it; a chain of prefixes longer than the string stack can only
// be a cycle and ends the image. Rows past the image end it too.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

namespace {

constexpr short BAD_CODE_SIZE = -20;
constexpr short NO_LINE_BUFFER = -10;
// The data ended with a zero-length sub-block.
constexpr int END_OF_DATA = -2;
// Interlaced images are stored in four passes: first rows and row steps.
constexpr LONG PASS_START[] = {0, 4, 2, 1};
constexpr LONG PASS_STEP[] = {8, 8, 4, 2};
constexpr LONG PASSES = 4;
static_assert(sizeof(PASS_START) == sizeof(PASS_STEP));

// Packs a line of one index a byte in place: eight pixels a byte for 1-bit
// images, two for 4-bit ones. Returns the bytes the line now takes.
int pack_line(BYTE* line, int length, int bpp) {
  if (bpp == 8) return length;
  const int per_byte = 8 / bpp;
  const int mask = (1 << bpp) - 1;
  const int bytes = (length + per_byte - 1) / per_byte;
  for (int i = 0; i < bytes; ++i) {
    int packed = 0;
    for (int k = 0; k < per_byte; ++k) {
      const int x = i * per_byte + k;
      const int index = x < length ? line[x] & mask : 0;
      packed |= index << (8 - bpp * (k + 1));
    }
    line[i] = static_cast<BYTE>(packed);
  }
  return bytes;
}

}  // namespace

// Decodes one image's data into the frame and passes over what the decoder
// left of the sub-blocks.
void TxImageGIF::ReadImageData(TxImage& frame, TxFile* stream, const tag_image& descriptor) {
  CImageIterator iter{&frame, 0};
  Interlaced = (descriptor.pf & INTERLACE_FLAG) != 0;
  InterlaceHeight = descriptor.h;
  InterlacePass = 0;
  InterlaceRow = PASS_START[0];
  InterlaceStep = PASS_STEP[0];
  int bad_codes = 0;
  decoder(stream, &iter, descriptor.w, bad_codes);
  SkipDataBlocks(stream);
}

short TxImageGIF::init_exp(short size) {
  CodeWidth = static_cast<short>(size + 1);
  CodeCeiling = static_cast<short>(1 << (size + 1));
  ReaderClearCode = static_cast<short>(1 << size);
  ReaderEndCode = static_cast<short>(ReaderClearCode + 1);
  FirstCode = NextEntry = static_cast<short>(ReaderClearCode + 2);
  BlockBytesLeft = 0;
  BitsLeft = 0;
  DecodeStack.fill(0);
  Suffix.fill(0);
  Prefix.fill(0);
  return 0;
}

// The next byte of the data sub-blocks, -1 at the end of the stream or
// END_OF_DATA at the zero-length terminator.
int TxImageGIF::NextDataByte(TxFile* stream) {
  if (BlockBytesLeft < 0) return END_OF_DATA;
  if (BlockBytesLeft == 0) {
    const int size = get_byte(stream);
    if (size < 0) return -1;
    if (size == 0) {
      BlockBytesLeft = -1;
      return END_OF_DATA;
    }
    int read = 0;
    for (int byte; read < size && (byte = get_byte(stream)) >= 0; ++read) BlockBuffer[read] = static_cast<BYTE>(byte);
    if (read == 0) return -1;
    BlockBytesLeft = static_cast<short>(read);
    BlockPointer = BlockBuffer;
  }
  --BlockBytesLeft;
  return *BlockPointer++;
}

short TxImageGIF::get_next_code(TxFile* stream) {
  LONG code = BitsLeft > 0 ? CurrentByte >> (8 - BitsLeft) : 0;
  while (CodeWidth > BitsLeft) {
    const int byte = NextDataByte(stream);
    if (byte == END_OF_DATA) return ReaderEndCode;
    if (byte < 0) return -1;
    CurrentByte = static_cast<BYTE>(byte);
    code |= static_cast<LONG>(byte) << BitsLeft;
    BitsLeft = static_cast<short>(BitsLeft + 8);
  }
  BitsLeft = static_cast<short>(BitsLeft - CodeWidth);
  return static_cast<short>(code & CODE_MASKS[CodeWidth]);
}

short TxImageGIF::decoder(TxFile* stream, CImageIterator* iter, int linewidth, int& bad_code_count) {
  bad_code_count = 0;
  BlockBytesLeft = 0;
  BitsLeft = 0;
  const int size = get_byte(stream);
  if (size < 0) return static_cast<short>(size);
  if (size < 2 || size > 9) return BAD_CODE_SIZE;
  init_exp(static_cast<short>(size));

  std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[static_cast<size_t>(linewidth) + 1]);
  if (!line) return NO_LINE_BUFFER;
  int filled = 0;
  // Pops the decoded string into the line, one byte at a time, handing out
  // every full line.
  int stack_size = 0;
  auto flush_stack = [&]() -> int {
    while (stack_size > 0) {
      line[filled++] = DecodeStack[--stack_size];
      if (filled == linewidth) {
        filled = 0;
        const int result = out_line(iter, line.get(), linewidth);
        if (result < 0) return result;
      }
    }
    return 0;
  };

  // Data that does not begin with a clear code starts from code 0.
  int first_char = 0;
  int old_code = 0;
  for (int code = get_next_code(stream); code != ReaderEndCode; code = get_next_code(stream)) {
    if (code < 0) break;
    if (code == ReaderClearCode) {
      CodeWidth = static_cast<short>(size + 1);
      NextEntry = FirstCode;
      CodeCeiling = static_cast<short>(1 << (size + 1));
      do code = get_next_code(stream);
      while (code == ReaderClearCode);
      if (code < 0 || code == ReaderEndCode) break;
      if (code >= NextEntry) code = 0;
      old_code = first_char = code;
      DecodeStack[stack_size++] = static_cast<BYTE>(code);
      const int result = flush_stack();
      if (result < 0) return static_cast<short>(result);
      continue;
    }
    const int current = code;
    if (code >= NextEntry) {
      if (code > NextEntry) ++bad_code_count;
      DecodeStack[stack_size++] = static_cast<BYTE>(first_char);
      code = old_code;
    }
    // A chain longer than the stack can only come from a cycle in the
    // prefixes: a bad code, which ends the image.
    while (code >= FirstCode && stack_size < static_cast<int>(DecodeStack.size()) - 1) {
      DecodeStack[stack_size++] = Suffix[code];
      code = Prefix[code];
    }
    if (code >= FirstCode) {
      ++bad_code_count;
      break;
    }
    DecodeStack[stack_size++] = static_cast<BYTE>(code);
    if (NextEntry < CodeCeiling) {
      first_char = code;
      Suffix[NextEntry] = static_cast<BYTE>(first_char);
      Prefix[NextEntry] = static_cast<WORD>(old_code);
      ++NextEntry;
      old_code = current;
    }
    if (NextEntry >= CodeCeiling && CodeWidth < MAX_BITS) {
      CodeCeiling = static_cast<short>(CodeCeiling * 2);
      ++CodeWidth;
    }
    const int result = flush_stack();
    if (result < 0) return static_cast<short>(result);
  }
  // The end code, the end of the data or a damaged code: a partly filled
  // line goes out with what it holds.
  return filled > 0 ? static_cast<short>(out_line(iter, line.get(), filled)) : 0;
}

int TxImageGIF::out_line(CImageIterator* iter, BYTE* line, int length) {
  TxImage* image = iter->image;
  if (image == nullptr || !image->IsValid()) return -1;
  const long height = image->GetHeight();
  long row = 0;
  if (Interlaced) {
    if (InterlacePass >= PASSES) return -1;
    row = InterlaceRow;
    InterlaceRow += InterlaceStep;
    while (InterlaceRow >= InterlaceHeight && ++InterlacePass < PASSES) {
      InterlaceRow = PASS_START[InterlacePass];
      InterlaceStep = PASS_STEP[InterlacePass];
    }
  } else {
    row = iter->row++;
  }
  if (row < 0 || row >= height) return -1;
  const int bytes = pack_line(line, length, image->GetBpp());
  std::memcpy(image->GetBits(static_cast<DWORD>(height - 1 - row)), line,
              std::min<size_t>(static_cast<size_t>(bytes), image->GetEffWidth()));
  return 0;
}
