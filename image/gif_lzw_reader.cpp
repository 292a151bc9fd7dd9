// The LZW reader of TxImageGIF: one image's data, from the minimum code size
// through the sub-blocks to the end code, decoded into rows of the frame
// image, in order or by the four passes of an interlaced image.
//
// The data is judged as the common readers (Pillow, ImageMagick,
// GraphicsMagick, giflib, Netpbm) judge it. Refused, as they all refuse it:
// - a code beyond the next free table entry once the table has grown (as
//   the second code, ImageMagick, GraphicsMagick and giflib make pictures of
//   it that differ among them, and Pillow and Netpbm refuse: refused too);
// - a first code (at the start or after a clear code) that is not a colour
//   index;
// - data that ends (end code, terminator or end of file) before the last
//   pixel.
// Passed over, as they all pass it over: codes after the last pixel and a
// missing end code. Where they disagree, the safe way: a minimum code size
// outside 2 to 8 is refused, and indices past the colour table are kept, as
// Pillow and giflib keep them (the others refuse them).
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "image/gif_encoder.h"
#include "image/gif_format.h"

using namespace gif_format;

namespace {

// A colour table holds at most 256 entries, so 8 bits name every index.
// The readers give pictures for sizes 0 and 1, but index 0 whatever the
// data for 0 and different pictures for 1; GraphicsMagick and giflib refuse
// sizes above 8.
constexpr int MIN_CODE_SIZE = 2;
constexpr int MAX_CODE_SIZE = 8;
constexpr const char* BAD_CODE_SIZE = "GIF: LZW minimum code size outside 2 to 8";
constexpr const char* CODE_BEYOND_TABLE = "GIF: LZW code beyond the next table entry";
constexpr const char* FIRST_CODE_NOT_INDEX = "GIF: first LZW code after a clear code is not a colour index";
constexpr const char* DATA_ENDS_EARLY = "GIF: image data ends before the last pixel";
constexpr const char* NO_LINE_BUFFER = "Can't allocate memory";
// No code read since the start or the last clear code.
constexpr int NO_CODE = -1;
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
// left of the sub-blocks. Returns why the data was refused, or nullptr.
const char* TxImageGIF::ReadImageData(TxImage& frame, TxFile* stream, const tag_image& descriptor) {
  CImageIterator iter{&frame, 0};
  Interlaced = (descriptor.pf & INTERLACE_FLAG) != 0;
  InterlaceHeight = descriptor.h;
  InterlacePass = 0;
  InterlaceRow = PASS_START[0];
  InterlaceStep = PASS_STEP[0];
  const char* failure = DecodeLzw(stream, &iter, descriptor.w);
  SkipDataBlocks(stream);
  return failure;
}

void TxImageGIF::ResetCodeTable() {
  CodeWidth = static_cast<short>(std::bit_width(static_cast<unsigned>(ReaderClearCode)));
  CodeCeiling = static_cast<short>(ReaderClearCode * 2);
  NextEntry = FirstCode;
}

// The next byte of the data sub-blocks, -1 at the zero-length terminator
// (noted in BlockBytesLeft) or at the end of the stream.
int TxImageGIF::NextDataByte(TxFile* stream) {
  if (BlockBytesLeft < 0) return -1;
  if (BlockBytesLeft == 0) {
    const int size = get_byte(stream);
    if (size <= 0) {
      if (size == 0) BlockBytesLeft = -1;
      return -1;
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

// The next code of CodeWidth bits, low bits first; -1 when the data ended.
int TxImageGIF::ReadCode(TxFile* stream) {
  LONG code = BitsLeft > 0 ? CurrentByte >> (8 - BitsLeft) : 0;
  while (CodeWidth > BitsLeft) {
    const int byte = NextDataByte(stream);
    if (byte < 0) return -1;
    CurrentByte = static_cast<BYTE>(byte);
    code |= static_cast<LONG>(byte) << BitsLeft;
    BitsLeft = static_cast<short>(BitsLeft + 8);
  }
  BitsLeft = static_cast<short>(BitsLeft - CodeWidth);
  return static_cast<int>(code & CODE_MASKS[CodeWidth]);
}

const char* TxImageGIF::DecodeLzw(TxFile* stream, CImageIterator* iter, int width) {
  BlockBytesLeft = 0;
  BitsLeft = 0;
  const int size = get_byte(stream);
  if (size < 0) return DATA_ENDS_EARLY;
  if (size < MIN_CODE_SIZE || size > MAX_CODE_SIZE) return BAD_CODE_SIZE;
  ReaderClearCode = static_cast<short>(1 << size);
  ReaderEndCode = static_cast<short>(ReaderClearCode + 1);
  FirstCode = static_cast<short>(ReaderClearCode + 2);
  ResetCodeTable();

  std::unique_ptr<BYTE[]> line(new (std::nothrow) BYTE[static_cast<size_t>(width)]);
  if (!line) return NO_LINE_BUFFER;
  int filled = 0;
  int previous = NO_CODE;
  BYTE first_byte = 0;
  for (;;) {
    const int code = ReadCode(stream);
    if (code < 0 || code == ReaderEndCode) return DATA_ENDS_EARLY;
    if (code == ReaderClearCode) {
      ResetCodeTable();
      previous = NO_CODE;
      continue;
    }
    if (previous == NO_CODE && code >= ReaderClearCode) return FIRST_CODE_NOT_INDEX;
    if (code > NextEntry) return CODE_BEYOND_TABLE;

    int depth = StackString(code, previous, first_byte);
    if (depth == 0) return CODE_BEYOND_TABLE;
    if (previous != NO_CODE && NextEntry < MAX_CODES) {
      Prefix[NextEntry] = static_cast<WORD>(previous);
      Suffix[NextEntry] = first_byte;
      if (++NextEntry == CodeCeiling && CodeWidth < MAX_BITS) {
        ++CodeWidth;
        CodeCeiling = static_cast<short>(CodeCeiling * 2);
      }
    }
    previous = code;

    while (depth > 0) {
      line[filled++] = DecodeStack[--depth];
      if (filled < width) continue;
      filled = 0;
      if (PutLine(iter, line.get(), width)) return nullptr;  // the last pixel: the rest is passed over
    }
  }
}

// Puts the code's string onto the stack, last byte first, and sets
// first_byte to its first byte (code naming the next entry stands for the
// previous string and that string's first byte). Every entry's prefix is a
// smaller code, so the chain reaches an index; the stack bound is the cycle
// guard, should the table ever hold one. Returns the string's length, 0 for
// a cycle.
int TxImageGIF::StackString(int code, int previous, BYTE& first_byte) {
  int depth = 0;
  int walk = code;
  if (code == NextEntry) {
    DecodeStack[depth++] = first_byte;
    walk = previous;
  }
  while (walk >= FirstCode && depth < static_cast<int>(DecodeStack.size()) - 1) {
    DecodeStack[depth++] = Suffix[walk];
    walk = Prefix[walk];
  }
  if (walk >= FirstCode) return 0;
  first_byte = static_cast<BYTE>(walk);
  DecodeStack[depth++] = first_byte;
  return depth;
}

// Stores one line of indices (one a byte) in the next row; true when that
// was the image's last row.
bool TxImageGIF::PutLine(CImageIterator* iter, BYTE* line, int length) {
  TxImage* image = iter->image;
  const long height = image->GetHeight();
  long row = 0;
  if (Interlaced) {
    row = InterlaceRow;
    InterlaceRow += InterlaceStep;
    while (InterlaceRow >= InterlaceHeight && ++InterlacePass < PASSES) {
      InterlaceRow = PASS_START[InterlacePass];
      InterlaceStep = PASS_STEP[InterlacePass];
    }
  } else {
    row = iter->row++;
  }
  const int bytes = pack_line(line, length, image->GetBpp());
  std::memcpy(image->GetBits(static_cast<DWORD>(height - 1 - row)), line,
              std::min<size_t>(static_cast<size_t>(bytes), image->GetEffWidth()));
  return Interlaced ? InterlacePass >= PASSES : iter->row >= height;
}
