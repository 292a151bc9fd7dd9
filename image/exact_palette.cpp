// One pass over the rows gathers the colours and each pixel's index; the
// indexed image is written from those. Barcode pictures repeat whole rows
// and runs of one colour, so a row equal to the row below it is copied and
// the last colour's index is kept at hand. Rows come from a 24-bit image or
// straight from a bitmap of the drawing surface.
#include "image/exact_palette.h"

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr std::size_t MOST_COLORS = 256;
constexpr WORD TRUE_COLOR_BPP = 24;

// No pixel has this key: keys hold 24 bits.
constexpr DWORD NO_COLOR = 0xFFFFFFFF;

DWORD color_key(const BYTE* bgr) { return DWORD{bgr[0]} | DWORD{bgr[1]} << 8 | DWORD{bgr[2]} << 16; }

// The colours met so far, in an open-addressed table of twice the most
// colours, so a probe ends at a free slot soon.
class ColorTable {
 public:
  // The colour's index, added when new; false past 256 colours.
  bool index_of(const BYTE* bgr, BYTE& index) {
    const DWORD key = color_key(bgr);
    if (key != last_key_ && !make_last(key, bgr)) return false;
    index = last_index_;
    return true;
  }

  const std::vector<RGBQUAD>& palette() const { return palette_; }

 private:
  // Makes the colour the last one looked up, adding it when new.
  bool make_last(DWORD key, const BYTE* bgr) {
    std::size_t slot = (key * 0x9E3779B1u) >> (32 - SLOT_BITS);
    while (slots_[slot].key != key && slots_[slot].key != NO_COLOR) slot = (slot + 1) % SLOTS;
    if (slots_[slot].key == NO_COLOR) {
      if (palette_.size() == MOST_COLORS) return false;
      slots_[slot] = {key, static_cast<BYTE>(palette_.size())};
      palette_.push_back({bgr[0], bgr[1], bgr[2], 0});
    }
    last_key_ = key;
    last_index_ = slots_[slot].index;
    return true;
  }

  static constexpr int SLOT_BITS = 9;
  static constexpr std::size_t SLOTS = std::size_t{1} << SLOT_BITS;
  static_assert(SLOTS >= 2 * MOST_COLORS);
  struct Slot {
    DWORD key = NO_COLOR;
    BYTE index = 0;
  };
  Slot slots_[SLOTS];
  std::vector<RGBQUAD> palette_;
  DWORD last_key_ = NO_COLOR;
  BYTE last_index_ = 0;
};

// The rows of a 24-bit image, bottom first.
class ImageRows {
 public:
  static constexpr std::size_t pixel_bytes = 3;

  explicit ImageRows(const TxImage& image) : image_(image) {}

  DWORD width() const { return image_.GetWidth(); }
  DWORD height() const { return image_.GetHeight(); }
  const BYTE* row(DWORD y) const { return image_.GetBits(y); }

 private:
  const TxImage& image_;
};

// The rows of a bitmap of the drawing surface, bottom first, as 32-bit
// pixels: read in place where the surface keeps them so (no copy of the
// picture is made), else copied once through GetDIBits.
class BitmapRows {
 public:
  static constexpr std::size_t pixel_bytes = 4;

  BitmapRows(HBITMAP bitmap, const BITMAP& description)
      : bitmap_(bitmap),
        width_(static_cast<DWORD>(description.bmWidth)),
        height_(static_cast<DWORD>(description.bmHeight)) {}

  // False when the rows can be had neither way.
  bool open() {
    in_place_ = ScreenBitmapRows(bitmap_);
    if (!in_place_.empty()) return true;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width_), static_cast<LONG>(height_), 1, 32,
                      BI_RGB, 0, 0, 0, 0, 0};
    try {
      copy_.resize(pixel_bytes * width_ * height_);
    } catch (const std::bad_alloc&) {
      return false;
    }
    HDC screen = GetDC(nullptr);
    const bool copied = GetDIBits(screen, bitmap_, 0, height_, copy_.data(), &info, DIB_RGB_COLORS) ==
                        static_cast<int>(height_);
    ReleaseDC(nullptr, screen);
    return copied;
  }
  DWORD width() const { return width_; }
  DWORD height() const { return height_; }
  const BYTE* row(DWORD y) const {
    return copy_.empty() ? in_place_[y] : copy_.data() + pixel_bytes * width_ * y;
  }

 private:
  HBITMAP bitmap_;
  DWORD width_;
  DWORD height_;
  std::vector<const BYTE*> in_place_;
  std::vector<BYTE> copy_;
};

// Writes index for pixel x of a row of bpp-bit pixels (zeroed beforehand),
// the leftmost pixel in a byte's highest bits.
void put_index(BYTE* row, DWORD x, BYTE index, WORD bpp) {
  if (bpp == 8) {
    row[x] = index;
    return;
  }
  const DWORD per_byte = 8 / bpp;
  const DWORD shift = (per_byte - 1 - x % per_byte) * bpp;
  row[x / per_byte] |= static_cast<BYTE>(index << shift);
}

// The colour indices of the rows, a byte a pixel, kept only for rows that
// differ from the row below: barcode pictures repeat whole rows.
struct RowIndices {
  static constexpr std::size_t REPEATED = SIZE_MAX;

  std::vector<BYTE> distinct;       // the indices of the distinct rows
  std::vector<std::size_t> offset;  // each row's indices in distinct, or REPEATED
};

template <class Rows>
bool gather_indices(const Rows& rows, ColorTable& colors, RowIndices& indices) {
  const std::size_t row_bytes = Rows::pixel_bytes * rows.width();
  indices.offset.assign(rows.height(), RowIndices::REPEATED);
  for (DWORD y = 0; y < rows.height(); ++y) {
    const BYTE* pixel = rows.row(y);
    if (y > 0) {
      // The surface gives rows copied whole from another as that row.
      const BYTE* below = rows.row(y - 1);
      if (pixel == below || std::memcmp(pixel, below, row_bytes) == 0) continue;
    }
    indices.offset[y] = indices.distinct.size();
    indices.distinct.resize(indices.distinct.size() + rows.width());
    BYTE* index = indices.distinct.data() + indices.offset[y];
    for (DWORD x = 0; x < rows.width(); ++x, pixel += Rows::pixel_bytes) {
      if (!colors.index_of(pixel, index[x])) return false;
    }
  }
  return true;
}

void write_indices(const RowIndices& indices, DWORD width, TxImage& indexed) {
  const WORD bpp = indexed.GetBpp();
  for (DWORD y = 0; y < indices.offset.size(); ++y) {
    BYTE* row = indexed.GetBits(y);
    if (indices.offset[y] == RowIndices::REPEATED) {
      std::memcpy(row, indexed.GetBits(y - 1), indexed.GetEffWidth());
      continue;
    }
    const BYTE* index = indices.distinct.data() + indices.offset[y];
    for (DWORD x = 0; x < width; ++x) put_index(row, x, index[x], bpp);
  }
}

// The indexed image of the rows, in made (the resolution and options are
// the caller's to set); false past 256 colours or when memory runs short.
// One pass reads the rows.
template <class Rows>
bool index_rows(const Rows& rows, TxImage& made, WORD least_bpp, DWORD format) {
  ColorTable colors;
  RowIndices indices;
  try {
    if (!gather_indices(rows, colors, indices)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  const std::vector<RGBQUAD>& palette = colors.palette();
  if (made.Create(rows.width(), rows.height(), ExactPaletteBpp(palette.size(), least_bpp), format) == nullptr) {
    return false;
  }
  made.SetPalette(palette.data(), static_cast<DWORD>(palette.size()));
  write_indices(indices, rows.width(), made);
  return true;
}

}  // namespace

WORD ExactPaletteBpp(std::size_t colors, WORD least_bpp) {
  const WORD needed = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
  return least_bpp > needed ? (least_bpp > 4 ? 8 : 4) : needed;
}

bool MakeExactPaletteImage(const TxImage& source, TxImage& indexed, WORD least_bpp) {
  if (!source.IsValid() || source.GetBpp() != TRUE_COLOR_BPP || source.AlphaIsValid() ||
      source.GetTransIndex() != -1) {
    return false;
  }
  ImageRows rows(source);
  TxImage made;
  if (!index_rows(rows, made, least_bpp, source.GetType())) return false;
  made.SetXDPI(source.GetXDPI());
  made.SetYDPI(source.GetYDPI());
  for (DWORD format : {FORMAT_BMP, FORMAT_GIF, FORMAT_PNG}) {
    made.SetCodecOption(source.GetCodecOption(format), format);
  }
  return indexed.Transfer(made);
}

bool MakeExactPaletteImage(HBITMAP bitmap, TxImage& indexed, WORD least_bpp) {
  BITMAP description{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof description, &description) == 0 ||
      description.bmWidth <= 0 || description.bmHeight <= 0) {
    return false;
  }
  BitmapRows rows(bitmap, description);
  TxImage made;
  return rows.open() && index_rows(rows, made, least_bpp, FORMAT_UNKNOWN) && indexed.Transfer(made);
}
