// Two passes over the rows: one gathers the colours, one writes their
// indices. Barcode pictures repeat whole rows and runs of one colour, so a
// row equal to the row below it is copied and the last colour's index is
// kept at hand. Rows come from a 24-bit image or straight from a bitmap of
// the drawing surface.
#include "image/exact_palette.h"

#include "platform/gdi/gdi.h"

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

constexpr std::size_t MOST_COLORS = 256;
constexpr WORD TRUE_COLOR_BPP = 24;

// No pixel has this key: keys hold 24 bits.
constexpr DWORD NO_COLOR = 0xFFFFFFFF;

DWORD color_key(const BYTE* bgr) { return DWORD{bgr[0]} | DWORD{bgr[1]} << 8 | DWORD{bgr[2]} << 16; }

class ColorTable {
 public:
  // The colour's index, added when new; false past 256 colours.
  bool index_of(const BYTE* bgr, BYTE& index) {
    const DWORD key = color_key(bgr);
    if (key != last_key_) {
      auto found = indices_.find(key);
      if (found == indices_.end()) {
        if (palette_.size() == MOST_COLORS) return false;
        found = indices_.emplace(key, static_cast<BYTE>(palette_.size())).first;
        palette_.push_back({bgr[0], bgr[1], bgr[2], 0});
      }
      last_key_ = key;
      last_index_ = found->second;
    }
    index = last_index_;
    return true;
  }

  const std::vector<RGBQUAD>& palette() const { return palette_; }

 private:
  std::unordered_map<DWORD, BYTE> indices_;
  std::vector<RGBQUAD> palette_;
  DWORD last_key_ = NO_COLOR;
  BYTE last_index_ = 0;
};

// The rows of a 24-bit image, bottom first.
class ImageRows {
 public:
  static constexpr std::size_t pixel_bytes = 3;

  explicit ImageRows(const TxImage& image)
      : image_(image), row_bytes_(pixel_bytes * image.GetWidth()) {}

  DWORD width() const { return image_.GetWidth(); }
  DWORD height() const { return image_.GetHeight(); }
  bool load(DWORD y) {
    y_ = y;
    return true;
  }
  const BYTE* current() const { return image_.GetBits(y_); }
  bool same_as_row_below() const {
    return y_ > 0 && std::memcmp(current(), image_.GetBits(y_ - 1), row_bytes_) == 0;
  }

 private:
  const TxImage& image_;
  const std::size_t row_bytes_;
  DWORD y_ = 0;
};

// The rows of a bitmap of the drawing surface, bottom first, read one at a
// time as 32-bit pixels: no copy of the whole picture is made.
class BitmapRows {
 public:
  static constexpr std::size_t pixel_bytes = 4;

  BitmapRows(HBITMAP bitmap, const BITMAP& description)
      : bitmap_(bitmap),
        screen_(GetDC(nullptr)),
        width_(static_cast<DWORD>(description.bmWidth)),
        height_(static_cast<DWORD>(description.bmHeight)),
        current_(pixel_bytes * width_),
        below_(pixel_bytes * width_) {
    info_.bmiHeader = {sizeof(BITMAPINFOHEADER), description.bmWidth, description.bmHeight, 1, 32, BI_RGB,
                       0, 0, 0, 0, 0};
  }
  ~BitmapRows() { ReleaseDC(nullptr, screen_); }
  BitmapRows(const BitmapRows&) = delete;
  BitmapRows& operator=(const BitmapRows&) = delete;

  DWORD width() const { return width_; }
  DWORD height() const { return height_; }
  bool load(DWORD y) {
    current_.swap(below_);
    loaded_below_ = y > 0;
    return GetDIBits(screen_, bitmap_, y, 1, current_.data(), &info_, DIB_RGB_COLORS) == 1;
  }
  const BYTE* current() const { return current_.data(); }
  bool same_as_row_below() const { return loaded_below_ && current_ == below_; }

 private:
  HBITMAP bitmap_;
  HDC screen_;
  BITMAPINFO info_{};
  DWORD width_;
  DWORD height_;
  std::vector<BYTE> current_;
  std::vector<BYTE> below_;
  bool loaded_below_ = false;
};

template <class Rows>
bool gather_colors(Rows& rows, ColorTable& colors) {
  BYTE index;
  for (DWORD y = 0; y < rows.height(); ++y) {
    if (!rows.load(y)) return false;
    if (rows.same_as_row_below()) continue;
    const BYTE* pixel = rows.current();
    for (DWORD x = 0; x < rows.width(); ++x, pixel += Rows::pixel_bytes) {
      if (!colors.index_of(pixel, index)) return false;
    }
  }
  return true;
}

WORD fewest_bpp(std::size_t colors, WORD least_bpp) {
  const WORD needed = colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
  return least_bpp > needed ? (least_bpp > 4 ? 8 : 4) : needed;
}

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

template <class Rows>
bool write_indices(Rows& rows, TxImage& indexed, ColorTable& colors) {
  const WORD bpp = indexed.GetBpp();
  BYTE index;
  for (DWORD y = 0; y < rows.height(); ++y) {
    if (!rows.load(y)) return false;
    BYTE* row = indexed.GetBits(y);
    if (rows.same_as_row_below()) {
      std::memcpy(row, indexed.GetBits(y - 1), indexed.GetEffWidth());
      continue;
    }
    const BYTE* pixel = rows.current();
    for (DWORD x = 0; x < rows.width(); ++x, pixel += Rows::pixel_bytes) {
      colors.index_of(pixel, index);
      put_index(row, x, index, bpp);
    }
  }
  return true;
}

// The indexed image of the rows, in made (the resolution and options are
// the caller's to set); false past 256 colours.
template <class Rows>
bool index_rows(Rows& rows, TxImage& made, WORD least_bpp, DWORD format) {
  ColorTable colors;
  if (!gather_colors(rows, colors)) return false;
  const std::vector<RGBQUAD>& palette = colors.palette();
  if (made.Create(rows.width(), rows.height(), fewest_bpp(palette.size(), least_bpp), format) == nullptr) {
    return false;
  }
  made.SetPalette(palette.data(), static_cast<DWORD>(palette.size()));
  return write_indices(rows, made, colors);
}

}  // namespace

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
  return index_rows(rows, made, least_bpp, FORMAT_UNKNOWN) && indexed.Transfer(made);
}
