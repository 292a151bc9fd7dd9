// The GIF decoder of TxImageGIF: walks the blocks of a GIF87a or GIF89a
// stream, reads the extensions' settings, decodes the LZW data of each image
// and composes the frames up to the one asked for onto a screen image, or
// reassembles the encoder's mosaic form into one 24-bit image.
//
// Every read goes through get_byte, which gives -1 past the end, and every
// write through PutLine or the image's bounded pixel setters, so no stream
// reaches outside a buffer. An image whose data the LZW reader refuses
// refuses every frame composed from it. The screen is built in an image of
// its own and moved into this one only when every frame decoded: a failed
// decode leaves this image's pixels as they were.
#include <algorithm>
#include <cstring>
#include <optional>

#include "image/gif_encoder.h"
#include "image/gif_format.h"
#include "image/gif_screen.h"

using namespace gif_format;

namespace {

constexpr int SCREEN_DESCRIPTOR_SIZE = 13;
constexpr int IMAGE_DESCRIPTOR_SIZE = 9;
// Pillow shows such an image in grey; ImageMagick, GraphicsMagick, giflib
// and Netpbm refuse it, and so does this decoder rather than guess colours.
constexpr const char* NO_COLOR_TABLE = "GIF: image without a colour table";

WORD le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

int depth_for_entries(int entries) {
  if (entries <= 2) return 1;
  if (entries <= 16) return 4;
  return 8;
}

// A frame's palette from its colour table. With a transparent index the
// entries past the table are white.
void set_frame_palette(TxImage& frame, const TxImage::rgb_color* entries, int count, bool transparent) {
  BYTE red[256], green[256], blue[256];
  std::fill_n(red, 256, 255);
  std::fill_n(green, 256, 255);
  std::fill_n(blue, 256, 255);
  for (int i = 0; i < count; ++i) {
    red[i] = entries[i].r;
    green[i] = entries[i].g;
    blue[i] = entries[i].b;
  }
  frame.SetPalette(transparent ? 256 : count, red, green, blue);
}

// Copies a mosaic tile's colours to its place, (left, top) counted from the
// picture's top-left corner.
void place_tile(TxImage& mosaic, const TxImage& tile, long left, long top) {
  const long mosaic_height = mosaic.GetHeight();
  const long height = tile.GetHeight();
  for (long y = 0; y < height; ++y) {
    const long row_from_top = height - 1 - y;
    for (long x = 0; x < static_cast<long>(tile.GetWidth()); ++x) {
      mosaic.SetPixelColor(left + x, mosaic_height - top - 1 - row_from_top, tile.GetPixelColor(x, y, true), false);
    }
  }
}

}  // namespace

struct __attribute__((visibility("hidden"))) TxImageGIF::ScreenState {
  tag_dscgif screen{};
  tag_TabCol global{};
  bool has_global = false;
  bool counting = false;
  bool mosaic = false;
  bool cancelled = false;
  // Why an image's data was refused.
  const char* failure = nullptr;
  long last_frame = 0;
  // Counting: the images found and the size of the first.
  int count = 0;
  WORD first_width = 0;
  WORD first_height = 0;
  // Decoding: the images decoded, the composed screen and the mosaic.
  long decoded = 0;
  std::optional<GifScreen> composed;
  TxImage mosaic_image;
  RGBQUAD mosaic_trans_color{};
  bool mosaic_transparent = false;
};

// ---- decoding --------------------------------------------------------------

bool TxImageGIF::Decode(TxFile* stream) {
  if (stream == nullptr) return Fail("null file handler");
  StartReading();
  ScreenState state;
  if (!ReadScreenDescriptor(stream, state.screen)) return Fail("Not a GIF");
  if (Info.Escape == -1) {
    Header.biWidth = state.screen.scrwidth;
    Header.biHeight = state.screen.scrheight;
    return true;
  }
  // A screen the image object cannot hold is refused before anything is
  // allocated, whatever the frames say.
  if (state.screen.scrwidth != 0 && state.screen.scrheight != 0 &&
      !FitsLimits(state.screen.scrwidth, state.screen.scrheight, 8)) {
    return Fail("TXIMAGE_MAX_MEMORY exceeded");
  }
  state.has_global = (state.screen.pflds & COLOR_TABLE_FLAG) != 0;
  if (state.has_global && !ReadColorTable(stream, state.screen.pflds, state.global)) {
    return Fail("GIF: truncated colour table");
  }

  const FrameSettings before = SaveFrameSettings();
  Info.NumFrames = get_num_frames(stream, state);
  if (Info.Frame < 0 || Info.Frame >= Info.NumFrames) {
    return Fail(Info.NumFrames == 0 ? "GIF: no image found" : "GIF: frame out of range");
  }
  state.mosaic = IsMosaic(state);
  if (state.mosaic && !FitsLimits(state.screen.scrwidth, state.screen.scrheight, 24)) {
    return Fail("TXIMAGE_MAX_MEMORY exceeded");
  }
  state.last_frame = state.mosaic ? Info.NumFrames - 1 : Info.Frame;

  ScanFrames(stream, state);
  RewindTo(stream, ReadPosition(stream));
  if (state.cancelled || state.failure != nullptr || state.decoded == 0) {
    const long frames = Info.NumFrames;
    RestoreFrameSettings(before);
    Info.NumFrames = frames;
    if (state.failure != nullptr) return Fail(state.failure);
    return Fail(state.cancelled ? "Cancelled" : "GIF: no image decoded");
  }
  return FinishDecode(state);
}

bool TxImageGIF::Decode(FILE* file) {
  if (!file) return Decode(static_cast<TxFile*>(nullptr));
  TxIOFile stream(file);
  return Decode(&stream);
}

// Moves the decoded picture into this image, which keeps its own settings
// and takes the frame's delay and the screen's transparency.
bool TxImageGIF::FinishDecode(ScreenState& state) {
  TxImage& result = state.mosaic ? state.mosaic_image : state.composed->Image();
  ImageInfo info = Info;
  if (state.mosaic) {
    info.TransIndex = state.mosaic_transparent ? 0 : -1;
    info.TransColor = state.mosaic_trans_color;
  } else {
    info.TransIndex = state.composed->TransIndex();
  }
  info.EffWidth = result.Info.EffWidth;
  info.Bits = result.Info.Bits;
  info.GhostOf = nullptr;
  info.LastColorValid = false;
  result.Info = info;
  return Transfer(result) || Fail("GIF: a ghost image cannot take a decoded picture");
}

// The mosaic form: no global table and many images, the first of which is
// smaller than the screen both ways, or is the encoder's first tile of a
// picture at most one tile wide or high.
bool TxImageGIF::IsMosaic(const ScreenState& state) const {
  const long width = state.screen.scrwidth;
  const long height = state.screen.scrheight;
  const bool smaller_both_ways = state.first_width != width && state.first_height != height;
  const bool first_tile = state.first_width == std::min(width, TILE_WIDTH) &&
                          state.first_height == std::min(height, TILE_HEIGHT) &&
                          (state.first_width != width || state.first_height != height);
  return !state.has_global && Info.NumFrames > 1 && (smaller_both_ways || first_tile);
}

int TxImageGIF::get_num_frames(TxFile* stream, ScreenState& state) {
  const FrameSettings settings = SaveFrameSettings();
  const long start = ReadPosition(stream);
  ScreenState count;
  count.counting = true;
  count.screen = state.screen;
  count.global = state.global;
  count.has_global = state.has_global;
  ScanFrames(stream, count);
  RewindTo(stream, start);
  RestoreFrameSettings(settings);
  state.first_width = count.first_width;
  state.first_height = count.first_height;
  return count.count;
}

void TxImageGIF::ScanFrames(TxFile* stream, ScreenState& state) {
  for (;;) {
    if (!state.counting && Info.Escape > 0) {
      state.cancelled = true;
      return;
    }
    const int introducer = NextBlock(stream);
    if (introducer < 0 || introducer == TRAILER) return;
    if (introducer == EXTENSION_INTRODUCER) {
      if (!DecodeExtension(stream)) return;
    } else if (!ScanImage(stream, state)) {
      return;
    }
  }
}

// The next block's introducer, or -1 at the end of the stream. Stray bytes
// between blocks are passed over, as Pillow, ImageMagick, GraphicsMagick and
// Netpbm pass them (giflib refuses them).
int TxImageGIF::NextBlock(TxFile* stream) {
  for (int byte = get_byte(stream); byte >= 0; byte = get_byte(stream)) {
    if (byte == EXTENSION_INTRODUCER || byte == IMAGE_SEPARATOR || byte == TRAILER) return byte;
  }
  return -1;
}

// One image: its descriptor, its local table and its data. Returns false
// when the frame loop must stop (the stream ended, or the frame asked for is
// done).
bool TxImageGIF::ScanImage(TxFile* stream, ScreenState& state) {
  tag_image descriptor{};
  if (!ReadImageDescriptor(stream, descriptor)) return false;
  tag_TabCol local{};
  const bool has_local = (descriptor.pf & COLOR_TABLE_FLAG) != 0;
  if (has_local && !ReadColorTable(stream, descriptor.pf, local)) return false;
  const tag_TabCol* table = has_local ? &local : (state.has_global ? &state.global : nullptr);
  const int entries = table ? table->sogct : table_entries(state.screen.pflds);
  const int depth = depth_for_entries(entries);
  // The graphic control extension before an image applies to that image only.
  const LONG trans_index = (ControlBlock[0] & TRANSPARENT_FLAG) != 0 ? ControlBlock[3] : -1;
  const int disposal = (ControlBlock[0] >> DISPOSAL_SHIFT) & DISPOSAL_MASK;

  TxImage frame;
  const bool fits = FrameFits(descriptor, depth, state);
  if (!fits || state.counting || !frame.Create(descriptor.w, descriptor.h, depth, FORMAT_GIF)) {
    if (fits && state.counting) {
      if (state.count == 0) {
        state.first_width = descriptor.w;
        state.first_height = descriptor.h;
      }
      ++state.count;
    }
    get_byte(stream);  // the minimum code size
    SkipSubBlocks(stream);
    std::memset(ControlBlock, 0, sizeof(ControlBlock));
    return true;
  }
  if (table == nullptr) {
    state.failure = NO_COLOR_TABLE;
    return false;
  }
  set_frame_palette(frame, table->paleta, table->sogct, trans_index != -1);
  frame.SetTransIndex(trans_index);
  Info.TransIndex = trans_index;
  state.failure = ReadImageData(frame, stream, descriptor);
  if (state.failure != nullptr) return false;
  if (Info.Escape != 0) {
    state.cancelled = true;
    return false;
  }
  if (!ComposeFrame(frame, descriptor, entries, disposal, state)) return false;
  std::memset(ControlBlock, 0, sizeof(ControlBlock));
  return state.decoded++ < state.last_frame;
}

// An image is decoded when it lies inside the screen and the image object
// can hold it; any other image is passed over and not counted.
bool TxImageGIF::FrameFits(const tag_image& descriptor, int depth, const ScreenState& state) const {
  return descriptor.l + descriptor.w <= state.screen.scrwidth &&
         descriptor.t + descriptor.h <= state.screen.scrheight &&
         FitsLimits(descriptor.w, descriptor.h, depth);
}

// Places a decoded frame: onto the screen, or into the mosaic at its offset.
bool TxImageGIF::ComposeFrame(TxImage& frame, const tag_image& descriptor, int table_colors, int disposal,
                              ScreenState& state) {
  if (state.mosaic) {
    if (!state.mosaic_image.IsValid() &&
        !state.mosaic_image.Create(state.screen.scrwidth, state.screen.scrheight, 24, FORMAT_GIF)) {
      return false;
    }
    place_tile(state.mosaic_image, frame, descriptor.l, descriptor.t);
    state.mosaic_transparent = frame.GetTransIndex() != -1;
    if (state.mosaic_transparent) {
      state.mosaic_trans_color = frame.GetPaletteColor(static_cast<BYTE>(frame.GetTransIndex()));
    }
    return true;
  }

  if (!state.composed) state.composed.emplace(state.screen.scrwidth, state.screen.scrheight);
  return state.composed->Draw(frame, descriptor.l, descriptor.t, table_colors, disposal, ControlBlock[3]);
}

// ---- extensions --------------------------------------------------------------

// The settings come from an extension's first sub-block, whatever its
// size; the rest of its sub-blocks are passed over. A block of another size
// than its kind's (a graphic control block of 5 bytes, an application block
// of 10) is still a sub-block, which every reader passes over or reads.
bool TxImageGIF::DecodeExtension(TxFile* stream) {
  const int label = get_byte(stream);
  const int size = get_byte(stream);
  BYTE block[255];
  if (label < 0 || size < 0 || !ReadBytes(stream, block, size)) return false;
  if (size == 0) {
    if (label == COMMENT_LABEL) Comment[0] = '\0';
    return true;  // the terminator: no more sub-blocks
  }
  switch (label) {
    case GRAPHIC_CONTROL_LABEL:
      TakeControlBlock(block, size);
      break;
    case COMMENT_LABEL:
      std::memcpy(Comment, block, static_cast<size_t>(size));
      Comment[size] = '\0';
      break;
    case APPLICATION_LABEL:
      if (size == APPLICATION_ID_LENGTH && std::memcmp(block, LOOP_APPLICATION, APPLICATION_ID_LENGTH) == 0) {
        return ReadLoopCount(stream);
      }
      break;
    default:
      break;
  }
  SkipSubBlocks(stream);
  return true;
}

// A block shorter than the four fields is passed over: readers differ on
// what its fields would be (ImageMagick, GraphicsMagick and giflib decode the
// image, Pillow and Netpbm refuse).
void TxImageGIF::TakeControlBlock(const BYTE* block, int size) {
  if (size < CONTROL_BLOCK_SIZE) return;
  std::memcpy(ControlBlock, block, CONTROL_BLOCK_SIZE);
  // Without the transparency flag the image has no transparent index.
  Info.TransIndex = (ControlBlock[0] & TRANSPARENT_FLAG) != 0 ? ControlBlock[3] : -1;
  Info.FrameDelay = le16(ControlBlock + 1);
  DisposalMethod = (ControlBlock[0] >> DISPOSAL_SHIFT) & DISPOSAL_MASK;
}

// The data sub-blocks of the loop application: the one of id 1 holds the
// loop count.
bool TxImageGIF::ReadLoopCount(TxFile* stream) {
  const int size = get_byte(stream);
  BYTE data[255];
  if (size < 0 || !ReadBytes(stream, data, size)) return false;
  if (size >= 3 && data[0] == LOOP_SUB_BLOCK_ID) Loops = data[1] | (data[2] << 8);
  if (size > 0) SkipSubBlocks(stream);
  return true;
}

// ---- reading ---------------------------------------------------------------

void TxImageGIF::StartReading() {
  ReadPos = 0;
  ReadCount = 0;
  BlockBytesLeft = 0;
  BitsLeft = 0;
  std::memset(ControlBlock, 0, sizeof(ControlBlock));
}

int TxImageGIF::get_byte(TxFile* stream) {
  if (ReadPos >= ReadCount) {
    ReadCount = static_cast<LONG>(stream->Read(ReadBuffer.data(), 1, READ_AHEAD));
    ReadPos = 0;
    if (ReadCount <= 0) {
      ReadCount = 0;
      return -1;
    }
  }
  return ReadBuffer[ReadPos++];
}

// The stream position of the next byte get_byte gives.
long TxImageGIF::ReadPosition(TxFile* stream) const { return stream->Tell() - (ReadCount - ReadPos); }

void TxImageGIF::RewindTo(TxFile* stream, long position) {
  stream->Seek(position, SEEK_SET);
  ReadPos = 0;
  ReadCount = 0;
}

bool TxImageGIF::ReadBytes(TxFile* stream, void* buffer, int count) {
  BYTE* out = static_cast<BYTE*>(buffer);
  for (int i = 0; i < count; ++i) {
    const int byte = get_byte(stream);
    if (byte < 0) return false;
    out[i] = static_cast<BYTE>(byte);
  }
  return true;
}

bool TxImageGIF::ReadScreenDescriptor(TxFile* stream, tag_dscgif& screen) {
  BYTE raw[SCREEN_DESCRIPTOR_SIZE];
  if (!ReadBytes(stream, raw, SCREEN_DESCRIPTOR_SIZE)) return false;
  if (std::memcmp(raw, SIGNATURE_PREFIX, 4) != 0) return false;
  std::memcpy(screen.header, raw, sizeof(screen.header));
  screen.scrwidth = le16(raw + 6);
  screen.scrheight = le16(raw + 8);
  screen.pflds = raw[10];
  screen.bcindx = raw[11];
  screen.pxasrat = raw[12];
  return true;
}

bool TxImageGIF::ReadImageDescriptor(TxFile* stream, tag_image& image) {
  BYTE raw[IMAGE_DESCRIPTOR_SIZE];
  if (!ReadBytes(stream, raw, IMAGE_DESCRIPTOR_SIZE)) return false;
  image.l = le16(raw);
  image.t = le16(raw + 2);
  image.w = le16(raw + 4);
  image.h = le16(raw + 6);
  image.pf = raw[8];
  return true;
}

bool TxImageGIF::ReadColorTable(TxFile* stream, BYTE flags, tag_TabCol& table) {
  table.sogct = static_cast<short>(table_entries(flags));
  static_assert(sizeof(rgb_color) == 3);
  return ReadBytes(stream, table.paleta, 3 * table.sogct);
}

// Passes over the rest of an image's data after the decoder stopped.
void TxImageGIF::SkipDataBlocks(TxFile* stream) {
  if (BlockBytesLeft < 0) {
    BlockBytesLeft = 0;  // the decoder met the terminator
    return;
  }
  SkipSubBlocks(stream);
}

void TxImageGIF::SkipSubBlocks(TxFile* stream) {
  for (int size = get_byte(stream); size > 0; size = get_byte(stream)) {
    for (int i = 0; i < size; ++i) {
      if (get_byte(stream) < 0) return;
    }
  }
}

// ---- frame settings ----------------------------------------------------------

TxImageGIF::FrameSettings TxImageGIF::SaveFrameSettings() const {
  FrameSettings settings{};
  std::memcpy(settings.control, ControlBlock, sizeof(ControlBlock));
  settings.trans_index = Info.TransIndex;
  settings.frame_delay = Info.FrameDelay;
  settings.disposal = DisposalMethod;
  settings.loops = Loops;
  std::memcpy(settings.comment, Comment, sizeof(Comment));
  return settings;
}

void TxImageGIF::RestoreFrameSettings(const FrameSettings& settings) {
  std::memcpy(ControlBlock, settings.control, sizeof(ControlBlock));
  Info.TransIndex = settings.trans_index;
  Info.FrameDelay = settings.frame_delay;
  DisposalMethod = settings.disposal;
  Loops = settings.loops;
  std::memcpy(Comment, settings.comment, sizeof(Comment));
}
