// Two passes over the rows: one gathers the colours, one writes their
// indices. Barcode pictures repeat whole rows and runs of one colour, so a
// row equal to the row below it is copied and the last colour's index is
// kept at hand.
#include "image/exact_palette.h"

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

bool same_as_row_below(const TxImage& image, DWORD y, std::size_t bytes) {
  return y > 0 && std::memcmp(image.GetBits(y), image.GetBits(y - 1), bytes) == 0;
}

bool gather_colors(const TxImage& source, ColorTable& colors) {
  const DWORD width = source.GetWidth();
  const std::size_t pixel_bytes = 3 * static_cast<std::size_t>(width);
  BYTE index;
  for (DWORD y = 0; y < source.GetHeight(); ++y) {
    if (same_as_row_below(source, y, pixel_bytes)) continue;
    const BYTE* pixel = source.GetBits(y);
    for (DWORD x = 0; x < width; ++x, pixel += 3) {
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

void write_indices(const TxImage& source, TxImage& indexed, ColorTable& colors) {
  const DWORD width = source.GetWidth();
  const std::size_t pixel_bytes = 3 * static_cast<std::size_t>(width);
  const WORD bpp = indexed.GetBpp();
  BYTE index;
  for (DWORD y = 0; y < source.GetHeight(); ++y) {
    BYTE* row = indexed.GetBits(y);
    if (same_as_row_below(source, y, pixel_bytes)) {
      std::memcpy(row, indexed.GetBits(y - 1), indexed.GetEffWidth());
      continue;
    }
    const BYTE* pixel = source.GetBits(y);
    for (DWORD x = 0; x < width; ++x, pixel += 3) {
      colors.index_of(pixel, index);
      put_index(row, x, index, bpp);
    }
  }
}

}  // namespace

bool MakeExactPaletteImage(const TxImage& source, TxImage& indexed, WORD least_bpp) {
  if (!source.IsValid() || source.GetBpp() != TRUE_COLOR_BPP || source.AlphaIsValid() ||
      source.GetTransIndex() != -1) {
    return false;
  }
  ColorTable colors;
  if (!gather_colors(source, colors)) return false;
  const std::vector<RGBQUAD>& palette = colors.palette();
  TxImage made;
  const WORD bpp = fewest_bpp(palette.size(), least_bpp);
  if (made.Create(source.GetWidth(), source.GetHeight(), bpp, source.GetType()) == nullptr) return false;
  made.SetPalette(palette.data(), static_cast<DWORD>(palette.size()));
  write_indices(source, made, colors);
  made.SetXDPI(source.GetXDPI());
  made.SetYDPI(source.GetYDPI());
  for (DWORD format : {FORMAT_BMP, FORMAT_GIF, FORMAT_PNG}) {
    made.SetCodecOption(source.GetCodecOption(format), format);
  }
  return indexed.Transfer(made);
}
