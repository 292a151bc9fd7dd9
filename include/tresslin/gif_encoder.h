// TxImageGIF: the GIF codec class. Writes GIF89a streams: images of 1, 4 and
// 8 bits as one image with a global colour table, deeper images losslessly as
// a mosaic of small tiles with their own tables, and animations from an array
// of images. The pixel data goes through one of three compressors chosen by
// the image's GIF codec option: LZW (default), uncompressed (1) or
// run-length (2); all three produce streams any LZW reader accepts.
//
// Reads GIF87a and GIF89a streams: one frame (the image's Frame) composed
// over the frames before it, the frame count, the extensions' settings, and
// the mosaic form reassembled into one 24-bit image.
#pragma once

#include <array>
#include <cstdio>
#include <cstring>

#include <tresslin/export.h>
#include <tresslin/txfile.h>
#include <tresslin/tximage.h>

class TRESSLIN_API TxImageGIF : public TxImage {
 public:
  // Codec option values for FORMAT_GIF.
  static constexpr DWORD COMPRESS_LZW = 0;
  static constexpr DWORD COMPRESS_NONE = 1;
  static constexpr DWORD COMPRESS_RLE = 2;

  TxImageGIF();
  TxImageGIF(const TxImageGIF& other) = default;
  TxImageGIF& operator=(const TxImageGIF& other) = default;
  ~TxImageGIF() override = default;

  void SetLoops(int loops);
  long GetLoops() const;
  void SetDisposalMethod(int method);
  long GetDisposalMethod() const;
  // Keeps at most 255 characters.
  void SetComment(const char* comment);
  // Copies the comment (at most 255 characters and the terminator).
  void GetComment(char* buffer) const;

  bool Encode(TxFile* stream);
  // An animation of count images; local_tables gives the frames after the
  // first their own colour tables.
  bool Encode(TxFile* stream, TxImage** images, int count, bool local_tables);
  bool Encode(FILE* file);
  bool Encode(FILE* file, TxImage** images, int count, bool local_tables);

  // Decodes the frame Frame of the stream into this image; NumFrames tells
  // the frames found. On failure this image's pixels stay as they were.
  bool Decode(TxFile* stream);
  bool Decode(FILE* file);

 protected:
  // The logical screen descriptor, the 13 bytes at the start of a file.
  struct tag_dscgif {
    char header[6];
    WORD scrwidth;
    WORD scrheight;
    BYTE pflds;
    BYTE bcindx;
    BYTE pxasrat;
  };
  // An image descriptor, the 9 bytes after the image separator.
  struct tag_image {
    WORD l;
    WORD t;
    WORD w;
    WORD h;
    BYTE pf;
  };
  // A colour table: its entry count and the entries.
  struct tag_TabCol {
    short colres;
    short sogct;
    rgb_color paleta[256];
  };
  // The decoder's row cursor: the image and the next row, counted from the
  // top.
  struct CImageIterator {
    TxImage* image;
    long row;
  };
  // Output state of the run-length compressor.
  struct tag_RLE {
    int rl_pixel;
    int rl_basecode;
    int rl_count;
    int rl_table_pixel;
    int rl_table_max;
    int just_cleared;
    int out_bits;
    int out_bits_init;
    int out_count;
    int out_bump;
    int out_bump_init;
    int out_clear;
    int out_clear_init;
    int max_ocodes;
    int code_clear;
    int code_eof;
    unsigned int obuf;
    int obits;
    BYTE oblock[256];
    int oblen;
  };

  void EncodeHeader(TxFile* stream);
  void EncodeExtension(TxFile* stream);
  void EncodeLoopExtension(TxFile* stream);
  void EncodeComment(TxFile* stream);
  // Writes one image (descriptor, optional local table, compressed data);
  // false with "Write Error in GIF file" when the stream failed.
  bool EncodeBody(TxFile* stream, bool local_color_map);
  bool EncodeRGB(TxFile* stream);
  int GifNextPixel();
  void Putword(int value, TxFile* stream);

  void compressLZW(int init_bits, TxFile* outfile);
  // The two roads of compressLZW, which write the same bytes: the hashing
  // compressor for any picture, and a trie for pictures whose pixels use at
  // most two indices (false, nothing written, for others).
  void compressHashedLZW(int init_bits, TxFile* outfile);
  bool compressTwoColorLZW(int init_bits, TxFile* outfile);
  void compressNONE(int init_bits, TxFile* outfile);
  void compressRLE(int init_bits, TxFile* outfile);
  void output(int code);
  void cl_hash();
  void char_out(BYTE c);
  void flush_char();

  void rle_clear(tag_RLE* rle);
  void rle_flush(tag_RLE* rle);
  void rle_flush_withtable(int count, tag_RLE* rle);
  void rle_flush_clearorrep(int count, tag_RLE* rle);
  void rle_flush_fromclear(int count, tag_RLE* rle);
  void rle_output_plain(int c, tag_RLE* rle);
  void rle_reset_out_clear(tag_RLE* rle);
  static unsigned int rle_compute_triangle_count(unsigned int count, unsigned int nrepcodes);
  static unsigned int rle_isqrt(unsigned int x);
  void rle_write_block(tag_RLE* rle);
  void rle_block_out(BYTE c, tag_RLE* rle);
  void rle_block_flush(tag_RLE* rle);
  void rle_output(int val, tag_RLE* rle);
  void rle_output_flush(tag_RLE* rle);

  // Reads one extension after its introducer; false when the stream ended.
  bool DecodeExtension(TxFile* stream);
  // The next byte (0 to 255) from the read-ahead buffer, or -1.
  int get_byte(TxFile* stream);
  // The next LZW code, or -1 when the image data ended.
  int ReadCode(TxFile* stream);
  // Decodes one image's data into the iterator's image, up to its last
  // pixel. Returns why the data was refused, or nullptr.
  const char* DecodeLzw(TxFile* stream, CImageIterator* iter, int width);
  // Puts a code's string onto DecodeStack, last byte first; its length, or 0
  // when the table holds a cycle.
  int StackString(int code, int previous, BYTE& first_byte);
  // Stores one line of indices (one a byte); true when it was the last row.
  bool PutLine(CImageIterator* iter, BYTE* line, int length);
  // The table after a clear code: the colour indices and the two controls,
  // read with codes one bit wider than the indices.
  void ResetCodeTable();
  // Where the frames go and what the decoding found on the way.
  struct ScreenState;
  // Counts the frames from the stream position, which is restored after, as
  // are the settings the extensions on the way change; notes the first
  // image's size in the state.
  int get_num_frames(TxFile* stream, ScreenState& state);

  static constexpr int HASH_SIZE = 5003;
  static constexpr int READ_AHEAD = 16384;

  // A table the codec fills before it reads it (the compressors their hash
  // keys, the decoder its read-ahead and string tables): a new codec leaves
  // it unset rather than clearing tens of kilobytes, and a copy takes its
  // bytes as they are.
  template <typename T, size_t N>
  struct WorkTable : std::array<T, N> {
    WorkTable() {}
    WorkTable(const WorkTable& other) : std::array<T, N>() { *this = other; }
    WorkTable& operator=(const WorkTable& other) {
      std::memmove(this->data(), other.data(), sizeof(T) * N);
      return *this;
    }
  };

  // Graphic control extension data: flags, delay (little-endian), index.
  BYTE ControlBlock[4] = {};
  LONG CursorX = 0;
  LONG CursorY = 0;
  // 64 bits: a 1-bit image may hold more than 2^31 pixels.
  long long PixelsLeft = 0;
  LONG BitAccumulator = 0;
  LONG BitCount = 0;
  LONG Interlaced = 0;
  LONG InterlaceRow = 0;
  LONG InterlaceStep = 0;
  LONG InterlaceHeight = 0;
  LONG InterlacePass = 0;
  LONG ReadPos = 0;
  LONG ReadCount = 0;
  WorkTable<BYTE, READ_AHEAD> ReadBuffer;
  short CodeWidth = 0;
  short ReaderClearCode = 0;
  short ReaderEndCode = 0;
  short FirstCode = 0;
  short CodeCeiling = 0;
  short NextEntry = 0;
  short BlockBytesLeft = 0;
  short BitsLeft = 0;
  BYTE CurrentByte = 0;
  BYTE BlockBuffer[257] = {};
  BYTE* BlockPointer = nullptr;
  WorkTable<BYTE, 4096> DecodeStack;
  WorkTable<BYTE, 4096> Suffix;
  WorkTable<WORD, 4096> Prefix;
  WorkTable<LONG, HASH_SIZE> HashKeys;
  WorkTable<WORD, HASH_SIZE> HashCodes;
  LONG CodeBits = 0;
  WORD CodeLimit = 0;
  WORD NextCode = 0;
  LONG ResetPending = 0;
  LONG StartBits = 0;
  TxFile* OutFile = nullptr;
  LONG WriterClearCode = 0;
  LONG WriterEndCode = 0;
  LONG PacketLength = 0;
  BYTE Packet[256] = {};
  char Comment[256] = {};
  LONG Loops = 0;
  LONG DisposalMethod = 0;

 private:
  // Every byte goes out through these two, which remember a refused write:
  // a memory stream that cannot grow refuses bytes without setting its error
  // indicator.
  void PutByte(TxFile* stream, BYTE c);
  void PutBytes(TxFile* stream, const void* bytes, size_t count);
  // Flushes the stream; true when it or an earlier write failed.
  bool StreamFailed(TxFile* stream);
  bool HasTransparentIndex() const;
  bool FitsGifLimits(const TxImage& image);
  bool CheckFrames(TxFile* stream, TxImage** images, int count);
  void WriteColorTable(TxFile* stream);
  void StartCompressor(int init_bits, TxFile* outfile);
  // The hashing compressor from the pixel cursor on, with ent the string
  // taken so far; it writes the rest of the codes and the end code.
  void ContinueHashedLZW(LONG ent);
  static LONG HashKey(int c, LONG ent);
  // The slot where the search for the pair (c, ent) starts.
  static int HashHome(int c, LONG ent);
  // True with the slot of the pair (c, ent), or false with where it goes.
  bool FindHashSlot(int c, LONG ent, int& slot) const;
  // The two-colour road's tables and pixels.
  struct TwoColorLZW;

  // What one frame's extensions set, saved while frames are counted.
  struct FrameSettings {
    BYTE control[4];
    LONG trans_index;
    DWORD frame_delay;
    LONG disposal;
    LONG loops;
    char comment[256];
  };
  FrameSettings SaveFrameSettings() const;
  void RestoreFrameSettings(const FrameSettings& settings);
  void StartReading();
  long ReadPosition(TxFile* stream) const;
  void RewindTo(TxFile* stream, long position);
  bool ReadBytes(TxFile* stream, void* buffer, int count);
  bool ReadScreenDescriptor(TxFile* stream, tag_dscgif& screen);
  bool ReadImageDescriptor(TxFile* stream, tag_image& image);
  bool ReadColorTable(TxFile* stream, BYTE flags, tag_TabCol& table);
  int NextBlock(TxFile* stream);
  void TakeControlBlock(const BYTE* block, int size);
  bool ReadLoopCount(TxFile* stream);
  int NextDataByte(TxFile* stream);
  void SkipDataBlocks(TxFile* stream);
  void SkipSubBlocks(TxFile* stream);
  bool IsMosaic(const ScreenState& state) const;
  bool FrameFits(const tag_image& descriptor, int depth, const ScreenState& state) const;
  // Returns why the image's data was refused, or nullptr.
  const char* ReadImageData(TxImage& frame, TxFile* stream, const tag_image& descriptor);
  void ScanFrames(TxFile* stream, ScreenState& state);
  bool ScanImage(TxFile* stream, ScreenState& state);
  bool ComposeFrame(TxImage& frame, const tag_image& descriptor, int table_colors, int disposal,
                    ScreenState& state);
  bool FinishDecode(ScreenState& state);

  bool WriteFailed = false;
};
