// The GIF encoder of TxImageGIF: its settings, the stream's blocks, the
// single image, the true-colour mosaic and the animation. The compressors
// are in gif_lzw_writer.cpp and gif_rle_writer.cpp.
#include "image/gif_encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/gif_format.h"

using namespace gif_format;

namespace {

constexpr LONG MAX_GIF_VALUE = 65535;  // the 16-bit size and offset fields

}  // namespace

TxImageGIF::TxImageGIF() : TxImage(FORMAT_GIF) {}

void TxImageGIF::SetLoops(int loops) { Loops = loops; }
long TxImageGIF::GetLoops() const { return Loops; }
void TxImageGIF::SetDisposalMethod(int method) { DisposalMethod = method; }
long TxImageGIF::GetDisposalMethod() const { return DisposalMethod; }

void TxImageGIF::SetComment(const char* comment) {
  if (!comment) return;
  // strncpy copies at most MAX_COMMENT (255) characters and adds no terminator when the source is
  // that long, so Comment needs MAX_COMMENT + 1 bytes and the next line ends it. The length then
  // fits the one-byte sub-block size that EncodeComment writes.
  std::strncpy(Comment, comment, MAX_COMMENT);
  Comment[MAX_COMMENT] = '\0';
}

void TxImageGIF::GetComment(char* buffer) const {
  // The caller's buffer must hold up to MAX_COMMENT + 1 bytes.
  if (buffer) std::strcpy(buffer, Comment);
}

// ---- single image ---------------------------------------------------------

bool TxImageGIF::Encode(TxFile* stream) {
  if (EncodeSafeCheck(stream)) return false;
  if (!FitsGifLimits(*this)) return false;
  // PutByte and PutBytes only set WriteFailed, and StreamFailed reads it at the end, so it is
  // cleared here to keep an earlier call's failure from refusing this one.
  WriteFailed = false;
  // Above 8 bits a pixel has no palette index, so the mosaic path writes its own header, blocks
  // and trailer.
  if (GetBpp() > 8) return EncodeRGB(stream);
  EncodeHeader(stream);
  EncodeExtension(stream);
  EncodeComment(stream);
  if (!EncodeBody(stream, false)) return false;
  PutByte(stream, TRAILER);
  return !StreamFailed(stream) || Fail("Write Error in GIF file");
}

bool TxImageGIF::Encode(FILE* file) {
  // A null file still goes through the TxFile overload, so the refusal comes from that overload's
  // checks.
  if (!file) return Encode(static_cast<TxFile*>(nullptr));
  TxIOFile stream(file);
  return Encode(&stream);
}

// True-colour images: tiles of at most 17 x 15 pixels, each with its own
// 256-entry table, so every pixel keeps its exact colour.
bool TxImageGIF::EncodeRGB(TxFile* stream) {
  EncodeHeader(stream);
  EncodeComment(stream);
  // One tile object serves every tile. It is created again only when its size differs from the
  // previous tile's.
  std::unique_ptr<TxImageGIF> tile(new (std::nothrow) TxImageGIF);
  if (!tile) return Fail("GIF: can't allocate memory");
  const long width = GetWidth();
  const long height = GetHeight();
  const bool transparent = IsTransparent();
  const RGBQUAD trans_color = GetTransColor();
  for (long top = 0; top < height; top += TILE_HEIGHT) {
    for (long left = 0; left < width; left += TILE_WIDTH) {
      // Edge tiles shrink: a width of 40 gives tiles at left 0, 17 and 34, with widths 17, 17 and
      // 6.
      const long tile_width = std::min(TILE_WIDTH, width - left);
      const long tile_height = std::min(TILE_HEIGHT, height - top);
      if (!tile->IsValid() || static_cast<long>(tile->GetWidth()) != tile_width ||
          static_cast<long>(tile->GetHeight()) != tile_height) {
        if (!tile->Create(tile_width, tile_height, 8, FORMAT_UNKNOWN)) {
          return Fail(tile->GetLastError());
        }
      }
      // Slot 0 is kept for the transparent colour. Pixel slots run from 1 to 17 * 14 + 1 + 16 =
      // 255, one slot per pixel of a 17 x 15 tile.
      if (transparent) {
        tile->SetTransIndex(0);
        tile->SetPaletteColor(0, trans_color);
      }
      for (long j = 0; j < tile_height; ++j) {
        for (long k = 0; k < tile_width; ++k) {
          const BYTE slot = static_cast<BYTE>((TILE_WIDTH * j + 1 + k) & 255);
          // Row height - 1 is the picture's top, where GifNextPixel starts. With a height of 40,
          // the tile at top 0 reads rows 25 to 39, and its row 0 is source row 25.
          const RGBQUAD color = GetPixelColor(left + k, height - top - tile_height + j, true);
          tile->SetPaletteColor(slot, color);
          tile->SetPixelIndex(k, j, tile->GetNearestIndex(color));
        }
      }
      // FitsGifLimits has kept the width and height within 65535, so left and top fit the 16-bit
      // offset fields.
      tile->SetOffset(left, top);
      tile->EncodeExtension(stream);
      if (!tile->EncodeBody(stream, true)) return Fail(tile->GetLastError());
    }
  }
  PutByte(stream, TRAILER);
  return !StreamFailed(stream) || Fail("Write Error in GIF file");
}

// ---- animation ------------------------------------------------------------

bool TxImageGIF::Encode(TxFile* stream, TxImage** images, int count, bool local_tables) {
  // Nothing is written unless every frame passes, which keeps the stream untouched on refusal.
  if (!CheckFrames(stream, images, count)) return false;
  WriteFailed = false;
  std::unique_ptr<TxImageGIF> frame(new (std::nothrow) TxImageGIF);
  if (!frame) return Fail("GIF: can't allocate memory");
  frame->Ghost(images[0]);
  // The header is built from frame after Ghost(images[0]), so the first image's size and palette
  // form the screen descriptor and the global table.
  frame->EncodeHeader(stream);
  // Loops counts plays. 1 writes no loop extension, 3 writes 2, and 0 writes max(-1, 0) = 0.
  if (Loops != 1) {
    frame->Loops = std::max<LONG>(Loops - 1, 0);
    frame->EncodeLoopExtension(stream);
  }
  // DisposalMethod is set again after each Ghost call so that this object's setting reaches every
  // frame's control block.
  frame->DisposalMethod = DisposalMethod;
  frame->EncodeExtension(stream);
  // The comment is taken from this object, not from frame.
  EncodeComment(stream);
  // The first frame relies on the global table. Later frames write their own table only when
  // local_tables is set.
  if (!frame->EncodeBody(stream, false)) return Fail(frame->GetLastError());
  for (int i = 1; i < count; ++i) {
    frame->Ghost(images[i]);
    frame->DisposalMethod = DisposalMethod;
    frame->EncodeExtension(stream);
    if (!frame->EncodeBody(stream, local_tables)) return Fail(frame->GetLastError());
  }
  PutByte(stream, TRAILER);
  return !StreamFailed(stream) || Fail("Write Error in GIF file");
}

bool TxImageGIF::Encode(FILE* file, TxImage** images, int count, bool local_tables) {
  if (!file) return Encode(static_cast<TxFile*>(nullptr), images, count, local_tables);
  TxIOFile stream(file);
  return Encode(&stream, images, count, local_tables);
}

// Every frame is checked before the first byte is written, so a refused
// animation leaves the stream untouched.
bool TxImageGIF::CheckFrames(TxFile* stream, TxImage** images, int count) {
  if (!stream) return Fail("invalid file pointer");
  if (!images || count <= 0 || !images[0] || !images[0]->IsValid()) {
    return Fail("multipage GIF, no images!");
  }
  for (int i = 0; i < count; ++i) {
    if (!images[i] || !images[i]->IsValid()) return Fail("Bad image pointer");
    if (images[i]->GetBpp() > 8) return Fail("multipage GIF, images must have 8 bits or less");
    if (!FitsGifLimits(*images[i])) return false;
  }
  return true;
}

bool TxImageGIF::FitsGifLimits(const TxImage& image) {
  long x = 0;
  long y = 0;
  image.GetOffset(&x, &y);
  // The sizes are compared as DWORD, and negative offsets are refused.
  const bool fits = image.GetWidth() <= static_cast<DWORD>(MAX_GIF_VALUE) &&
                    image.GetHeight() <= static_cast<DWORD>(MAX_GIF_VALUE) && x >= 0 &&
                    x <= MAX_GIF_VALUE && y >= 0 && y <= MAX_GIF_VALUE;
  return fits || Fail("GIF: image too large");
}

// ---- stream blocks --------------------------------------------------------

void TxImageGIF::EncodeHeader(TxFile* stream) {
  PutBytes(stream, SIGNATURE, SIGNATURE_LENGTH);
  Putword(GetWidth(), stream);
  Putword(GetHeight(), stream);
  const int bpp = GetBpp();
  // The size field bpp - 1 declares 2^bpp entries. For bpp 8, (15 * 32) & 0xFF = 0xE0, giving
  // 0xE7; bpp 4 gives 0xE3 and bpp 1 gives 0x80. Without a palette the value is 0x11, with no
  // table flag.
  const BYTE flags = GetPalette() ? static_cast<BYTE>((((bpp + 7) * 32) | (bpp - 1) | 0x80) & 0xFF)
                                  : 0x11;
  PutByte(stream, flags);
  PutByte(stream, 0);  // background colour index
  PutByte(stream, 0);  // pixel aspect ratio
  WriteColorTable(stream);
}

// The entries go out in one write of up to 256 of them, not one each.
void TxImageGIF::WriteColorTable(TxFile* stream) {
  const RGBQUAD* palette = GetPalette();
  if (!palette) return;
  constexpr DWORD ENTRIES = 256;
  BYTE table[3 * ENTRIES];
  const DWORD colors = GetNumColors();
  for (DWORD first = 0; first < colors; first += ENTRIES) {
    // Sixteen colours go out as one write of 48 bytes. A count above 256 is sent in chunks of 256
    // entries.
    const DWORD count = std::min(colors - first, ENTRIES);
    for (DWORD i = 0; i < count; ++i) {
      table[3 * i] = palette[first + i].rgbRed;
      table[3 * i + 1] = palette[first + i].rgbGreen;
      table[3 * i + 2] = palette[first + i].rgbBlue;
    }
    PutBytes(stream, table, 3 * count);
  }
}

// A transparent index outside the palette marks nothing transparent.
bool TxImageGIF::HasTransparentIndex() const {
  // A negative TransIndex means none.
  return Info.TransIndex >= 0 && static_cast<DWORD>(Info.TransIndex) < GetNumColors();
}

void TxImageGIF::EncodeExtension(TxFile* stream) {
  const bool transparent = HasTransparentIndex();
  // Disposal keeps 3 bits: method 2 with transparency gives (2 << 2) | 1 = 0x09.
  ControlBlock[0] = static_cast<BYTE>(((DisposalMethod & 7) << 2) | (transparent ? 1 : 0));
  // The delay is little-endian: 300 becomes 0x2C then 0x01.
  ControlBlock[1] = static_cast<BYTE>(Info.FrameDelay & 0xFF);
  ControlBlock[2] = static_cast<BYTE>((Info.FrameDelay >> 8) & 0xFF);
  ControlBlock[3] = transparent ? static_cast<BYTE>(Info.TransIndex) : 0;
  const BYTE introducer[3] = {EXTENSION_INTRODUCER, GRAPHIC_CONTROL_LABEL, CONTROL_BLOCK_SIZE};
  PutBytes(stream, introducer, 3);
  PutBytes(stream, ControlBlock, 4);
  // A zero-length sub-block ends the extension.
  PutByte(stream, 0);
}

void TxImageGIF::EncodeLoopExtension(TxFile* stream) {
  const BYTE introducer[3] = {EXTENSION_INTRODUCER, APPLICATION_LABEL, APPLICATION_ID_LENGTH};
  PutBytes(stream, introducer, 3);
  PutBytes(stream, LOOP_APPLICATION, APPLICATION_ID_LENGTH);
  PutByte(stream, 3);  // sub-block length
  PutByte(stream, LOOP_SUB_BLOCK_ID);
  // Loops here is the already reduced count. In the loop extension, 0 means repeat forever.
  Putword(Loops, stream);
  PutByte(stream, 0);
}

void TxImageGIF::EncodeComment(TxFile* stream) {
  const size_t length = std::strlen(Comment);
  if (length == 0) return;
  // SetComment keeps the length at 255 or less, so the whole comment fits one sub-block.
  const BYTE introducer[3] = {EXTENSION_INTRODUCER, COMMENT_LABEL, static_cast<BYTE>(length)};
  PutBytes(stream, introducer, 3);
  PutBytes(stream, Comment, length);
  PutByte(stream, 0);
}

bool TxImageGIF::EncodeBody(TxFile* stream, bool local_color_map) {
  const long width = GetWidth();
  const long height = GetHeight();
  // GifNextPixel reads this cursor. It starts at row height - 1, the top row, and counts
  // PixelsLeft down to zero.
  CursorX = 0;
  CursorY = height - 1;
  // The product is taken as long long because 65535 * 65535 exceeds a 32-bit long.
  PixelsLeft = static_cast<long long>(width) * height;

  const int bpp = GetBpp();
  PutByte(stream, IMAGE_SEPARATOR);
  Putword(Info.XOffset, stream);
  Putword(Info.YOffset, stream);
  Putword(width, stream);
  Putword(height, stream);
  // Without a local table the flags are 0: no table and no interlace.
  PutByte(stream, local_color_map ? static_cast<BYTE>((bpp - 1) | 0x80) : 0);
  if (local_color_map) WriteColorTable(stream);

  // A code size below 2 is refused by the reader, so 1-bit images use 2. The compressors get one
  // bit more, 3 in that case, to leave room for the clear and end codes.
  const int code_size = bpp == 1 ? 2 : bpp;
  PutByte(stream, static_cast<BYTE>(code_size));
  // Any option other than NONE or RLE selects LZW.
  switch (GetCodecOption(FORMAT_GIF)) {
    case COMPRESS_NONE:
      compressNONE(code_size + 1, stream);
      break;
    case COMPRESS_RLE:
      compressRLE(code_size + 1, stream);
      break;
    default:
      compressLZW(code_size + 1, stream);
      break;
  }
  PutByte(stream, 0);
  return !StreamFailed(stream) || Fail("Write Error in GIF file");
}

// Pixels go out row by row from the top of the picture, left to right.
int TxImageGIF::GifNextPixel() {
  // -1 tells the caller that every pixel has been sent.
  if (PixelsLeft == 0) return -1;
  --PixelsLeft;
  // The cursor never leaves the picture: no bounds check per pixel. Bytes
  // of 8-bit rows are read in place, as this runs once per pixel.
  int index = 0;
  // With biClrUsed 0, every pixel is given index 0.
  if (Header.biClrUsed != 0) {
    index = Header.biBitCount == 8 ? Info.Bits[static_cast<size_t>(CursorY) * Info.EffWidth + CursorX]
                                   : BlindGetPixelIndex(CursorX, CursorY);
  }
  // For a width of 3, the pixel after (2, y) is (0, y - 1).
  if (++CursorX == Header.biWidth) {
    CursorX = 0;
    --CursorY;
  }
  return index;
}

void TxImageGIF::Putword(int value, TxFile* stream) {
  // The value is written low byte first and any bits above 16 are dropped, which is why
  // FitsGifLimits bounds sizes and offsets.
  const BYTE bytes[2] = {static_cast<BYTE>(value & 0xFF), static_cast<BYTE>((value >> 8) & 0xFF)};
  PutBytes(stream, bytes, 2);
}

void TxImageGIF::PutByte(TxFile* stream, BYTE c) {
  // A failure is only recorded. Writing goes on, and StreamFailed reports it at the end.
  if (!stream->PutC(c)) WriteFailed = true;
}

void TxImageGIF::PutBytes(TxFile* stream, const void* bytes, size_t count) {
  if (stream->Write(bytes, 1, count) != count) WriteFailed = true;
}

bool TxImageGIF::StreamFailed(TxFile* stream) {
  // The flush comes first, so buffered write errors show up in the result. It runs even when
  // WriteFailed is already set.
  const bool flushed = stream->Flush();
  return WriteFailed || !flushed || stream->Error() != 0;
}
