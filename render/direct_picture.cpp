// The drawing is rasterised into rows of one bit a pixel (1 where the ink
// colour lies), band by band as the painter paints it: the rows between two
// rectangle edges look alike, so the first row of a band is drawn from the
// rectangles crossing it and copied down. The palette then lists the
// colours as the exact-palette reduction lists them, in the order the rows,
// bottom first, show them.
#include "render/direct_picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <vector>

#include "image/exact_palette.h"

namespace {

// The drawing surface keeps 24 bits of a colour.
constexpr COLORREF COLOR_BITS = 0x00FFFFFF;

bool plain_rgb(COLORREF color) { return (color & ~COLOR_BITS) == 0; }

// The one colour besides the background that the drawing paints (the
// background itself when it paints none), or nothing when the drawing is
// not of two colours of plain RGB.
std::optional<COLORREF> ink_of(const Drawing& drawing) {
  const COLORREF back = drawing.back_color;
  if (!plain_rgb(back)) return std::nullopt;
  COLORREF ink = back;
  auto add = [&](COLORREF color) {
    if (!plain_rgb(color)) return false;
    if (color == back || color == ink) return true;
    if (ink != back) return false;
    ink = color;
    return true;
  };
  if (drawing.hexagons && !add(drawing.hexagons->color)) return std::nullopt;
  for (const FilledRect& r : drawing.rects)
    if (!add(r.color)) return std::nullopt;
  return ink;
}

// A rectangle cut to the picture.
struct Span {
  long long left, top, right, bottom;
  bool ink;
};

class BitRows {
 public:
  // The rows are followed by a word of slack, so that words can be ORed
  // into the last row past its end.
  BitRows(long long width, long long height)
      : row_bytes_(static_cast<std::size_t>((width + 7) / 8)),
        size_(row_bytes_ * static_cast<std::size_t>(height)),
        bits_(size_ + sizeof(std::uint64_t)) {}

  std::size_t row_bytes() const { return row_bytes_; }
  std::uint8_t* row(long long y) { return bits_.data() + row_bytes_ * static_cast<std::size_t>(y); }
  std::span<const std::uint8_t> bits() const { return {bits_.data(), size_}; }

  // Sets (or clears) pixels [left, right) of a row (left < right), the
  // leftmost pixel in a byte's highest bit.
  void paint(long long y, long long left, long long right, bool ink) {
    std::uint8_t* r = row(y);
    const std::size_t first = static_cast<std::size_t>(left / 8), last = static_cast<std::size_t>((right - 1) / 8);
    const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (left % 8));
    const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - (right - 1) % 8));
    if (first == last) return put(r[first], head & tail, ink);
    put(r[first], head, ink);
    std::memset(r + first + 1, ink ? 0xFF : 0x00, last - first - 1);
    put(r[last], tail, ink);
  }

 private:
  static void put(std::uint8_t& byte, std::uint8_t mask, bool ink) {
    byte = ink ? (byte | mask) : (byte & static_cast<std::uint8_t>(~mask));
  }

  std::size_t row_bytes_;
  std::size_t size_;
  std::vector<std::uint8_t> bits_;
};

std::vector<Span> spans_of(const Drawing& drawing, COLORREF ink) {
  std::vector<Span> spans;
  spans.reserve(drawing.rects.size());
  for (const FilledRect& r : drawing.rects) {
    Span s{std::max(r.left, 0LL), std::max(r.top, 0LL), std::min(r.right, drawing.width),
           std::min(r.bottom, drawing.height), r.color == ink && ink != drawing.back_color};
    if (s.left < s.right && s.top < s.bottom) spans.push_back(s);
  }
  return spans;
}

// Paints the spans in order over a background of 0 bits.
void rasterise(const std::vector<Span>& spans, long long height, BitRows& rows) {
  // The spans by top row, each row's in drawing order (a counting sort),
  // and the rows where a band begins.
  std::vector<std::size_t> first(static_cast<std::size_t>(height) + 2, 0);
  std::vector<std::uint8_t> band_start(static_cast<std::size_t>(height) + 1, 0);
  for (const Span& s : spans) {
    ++first[static_cast<std::size_t>(s.top) + 1];
    band_start[static_cast<std::size_t>(s.top)] = band_start[static_cast<std::size_t>(s.bottom)] = 1;
  }
  for (std::size_t y = 1; y < first.size(); ++y) first[y] += first[y - 1];
  std::vector<std::size_t> by_top(spans.size());
  std::vector<std::size_t> placed(first.begin(), first.end() - 1);
  for (std::size_t i = 0; i < spans.size(); ++i) by_top[placed[static_cast<std::size_t>(spans[i].top)]++] = i;

  std::vector<std::size_t> active;  // in drawing order
  long long top = 0;
  while (top < height) {
    long long bottom = top + 1;
    while (bottom < height && !band_start[static_cast<std::size_t>(bottom)]) ++bottom;
    std::erase_if(active, [&](std::size_t i) { return spans[i].bottom <= top; });
    for (std::size_t k = first[static_cast<std::size_t>(top)]; k < first[static_cast<std::size_t>(top) + 1]; ++k)
      active.insert(std::lower_bound(active.begin(), active.end(), by_top[k]), by_top[k]);
    for (std::size_t i : active) rows.paint(top, spans[i].left, spans[i].right, spans[i].ink);
    for (long long y = top + 1; y < bottom; ++y) std::memcpy(rows.row(y), rows.row(top), rows.row_bytes());
    top = bottom;
  }
}

std::uint64_t to_big_endian(std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(value);
  return value;
}

// The longest run one word's bits can hold.
constexpr long long MAX_WORD_RUN = 64;

// One row of pixels gathered in aligned words, the leftmost pixel in the
// highest bit, then ORed into a row of bytes. Setting runs in words of the
// row's own bytes instead would read each word right after writing an
// overlapping one, which the processor cannot forward.
class WordRow {
 public:
  explicit WordRow(long long width) : words_(static_cast<std::size_t>(width / 64 + 2)) {}

  void clear() { std::fill(words_.begin(), words_.end(), 0); }
  // Sets pixels [left + shift, left + shift + length) for each shift, the
  // shifts ascending: ones is length high bits, 0 < length <= MAX_WORD_RUN.
  // The word being filled and the one after it are kept in registers.
  void set(long long left, const std::vector<int>& shifts, std::uint64_t ones) {
    std::size_t w = static_cast<std::size_t>(left + shifts.front()) / 64;
    std::uint64_t here = 0, after = 0;
    for (int shift : shifts) {
      const std::size_t x = static_cast<std::size_t>(left + shift);
      const std::size_t at = x / 64;
      const unsigned offset = x % 64;
      if (at != w) {
        words_[w] |= here;
        words_[w + 1] |= after;
        here = after = 0;
        w = at;
      }
      here |= ones >> offset;
      after |= (ones << 1) << (63 - offset);  // the bits past the word; none when offset is 0
    }
    words_[w] |= here;
    words_[w + 1] |= after;
  }
  // ORs the row into row_bytes bytes (and into as many zero bits after them
  // as make up the last word: the rows keep a word of slack).
  void or_into(std::uint8_t* row, std::size_t row_bytes) const {
    for (std::size_t b = 0, w = 0; b < row_bytes; b += 8, ++w) {
      std::uint64_t word;
      std::memcpy(&word, row + b, sizeof word);
      word |= to_big_endian(words_[w]);
      std::memcpy(row + b, &word, sizeof word);
    }
  }

 private:
  std::vector<std::uint64_t> words_;
};

// The dark hexagons of each grid row: the runs of one hexagon, set at each
// hexagon's shift; rows that reach past the picture's edges are cut run by
// run.
void paint_hexagon_rows(const HexagonShapes& h, long long width, long long height, BitRows& rows) {
  WordRow gathered(width);
  visit_grid_rows(h.picture, [&](const std::vector<PixelRun>& runs, const std::vector<int>& shifts) {
    for (const PixelRun& run : runs) {
      const long long y = h.top + run.row, left = h.left + run.first, length = run.last - run.first + 1;
      if (y < 0 || y >= height) continue;
      if (left >= 0 && left + shifts.back() + length <= width && length <= MAX_WORD_RUN) {
        const std::uint64_t ones = ~std::uint64_t{0} << (64 - length);
        gathered.clear();
        gathered.set(left, shifts, ones);
        gathered.or_into(rows.row(y), rows.row_bytes());
        continue;
      }
      for (int shift : shifts) {
        const long long first = std::max(left + shift, 0LL), end = std::min(left + shift + length, width);
        if (first < end) rows.paint(y, first, end, true);
      }
    }
  });
}

// The hexagons' and rings' pixels, then the rectangles over them row by
// row: such drawings have few rectangles, and their rows seldom repeat.
void rasterise_hexagons(const Drawing& drawing, COLORREF ink, BitRows& rows) {
  const HexagonShapes& h = *drawing.hexagons;
  if (h.color == ink && ink != drawing.back_color) {
    paint_hexagon_rows(h, drawing.width, drawing.height, rows);
    const HexagonPicture& p = h.picture;
    for (int k = 0; k < BULLSEYE_RADII; k += 2)
      for (const PixelRun& run : ring_runs(p.bullseye_centre, p.bullseye_radii[k], p.bullseye_radii[k + 1])) {
        const long long y = h.top + run.row;
        const long long left = std::max(h.left + run.first, 0LL), right = std::min(h.left + run.last + 1, drawing.width);
        if (y >= 0 && y < drawing.height && left < right) rows.paint(y, left, right, true);
      }
  }
  for (const Span& s : spans_of(drawing, ink))
    for (long long y = s.top; y < s.bottom; ++y) rows.paint(y, s.left, s.right, s.ink);
}

RGBQUAD quad_of(COLORREF color) {
  return {GetBValue(color), GetGValue(color), GetRValue(color), 0};
}

// The last byte of a row's bits with its padding bits cleared.
std::uint8_t last_byte_mask(long long width) { return static_cast<std::uint8_t>(0xFF << ((8 - width % 8) % 8)); }

// Whether any pixel holds the bit other than the first one.
bool other_shown(BitRows& rows, long long width, long long height, bool first) {
  if (!first) return std::any_of(rows.bits().begin(), rows.bits().end(), [](std::uint8_t b) { return b != 0; });
  const std::size_t last = rows.row_bytes() - 1;
  for (long long y = 0; y < height; ++y) {
    const std::uint8_t* r = rows.row(y);
    if (r[last] != last_byte_mask(width)) return true;
    for (std::size_t i = 0; i < last; ++i)
      if (r[i] != 0xFF) return true;
  }
  return false;
}

// Writes pixel x of a row of bpp-bit indices (zeroed beforehand), bpp
// under 8.
void put_index(BYTE* row, long long x, BYTE index, WORD bpp) {
  const long long per_byte = 8 / bpp;
  row[x / per_byte] |= static_cast<BYTE>(index << ((per_byte - 1 - x % per_byte) * bpp));
}

// Each byte of bits as eight bytes of indices 0 and 1, leftmost first.
constexpr std::array<std::array<BYTE, 8>, 256> BYTE_INDICES = [] {
  std::array<std::array<BYTE, 8>, 256> table{};
  for (int byte = 0; byte < 256; ++byte)
    for (int k = 0; k < 8; ++k) table[byte][k] = static_cast<BYTE>((byte >> (7 - k)) & 1);
  return table;
}();

// A row of bits (1 for the bit other than first's, after flip) as one
// index byte a pixel: whole bytes through the table, the rest pixel by
// pixel.
void write_index_bytes(const std::uint8_t* from, std::uint8_t flip, long long width, BYTE* to) {
  const long long whole = width / 8;
  for (long long i = 0; i < whole; ++i) std::memcpy(to + 8 * i, BYTE_INDICES[from[i] ^ flip].data(), 8);
  for (long long x = 8 * whole; x < width; ++x) to[x] = BYTE_INDICES[from[whole] ^ flip][x % 8];
}

// The bit rows, top down, into the picture's rows, bottom up: index 0 for
// the first colour.
void write_rows(BitRows& rows, long long width, long long height, bool first, TxImage& picture) {
  const WORD bpp = picture.GetBpp();
  const std::uint8_t flip = first ? 0xFF : 0x00;
  const std::uint8_t last_mask = last_byte_mask(width);
  for (long long y = 0; y < height; ++y) {
    const std::uint8_t* from = rows.row(height - 1 - y);
    BYTE* to = picture.GetBits(static_cast<DWORD>(y));
    if (bpp == 1) {
      const std::size_t row_bytes = rows.row_bytes();
      if (flip == 0)
        std::memcpy(to, from, row_bytes);
      else
        for (std::size_t i = 0; i < row_bytes; ++i) to[i] = from[i] ^ flip;
      to[row_bytes - 1] &= last_mask;
      continue;
    }
    if (bpp == 8) {
      write_index_bytes(from, flip, width, to);
      continue;
    }
    for (long long x = 0; x < width; ++x) {
      const bool bit = (from[x / 8] >> (7 - x % 8)) & 1;
      if (bit != first) put_index(to, x, 1, bpp);
    }
  }
}

}  // namespace

bool direct_indexed_picture(const Drawing& drawing, TxImage& picture, WORD least_bpp) {
  if (!drawing.texts.empty() || rotates(drawing.rotate_angle) || drawing.width <= 0 || drawing.height <= 0) return false;
  try {
    const std::optional<COLORREF> ink = ink_of(drawing);
    if (!ink) return false;
    BitRows rows(drawing.width, drawing.height);
    if (drawing.hexagons)
      rasterise_hexagons(drawing, *ink, rows);
    else
      rasterise(spans_of(drawing, *ink), drawing.height, rows);

    const bool first = (rows.row(drawing.height - 1)[0] & 0x80) != 0;
    const COLORREF colors[2] = {first ? *ink : drawing.back_color, first ? drawing.back_color : *ink};
    const RGBQUAD palette[2] = {quad_of(colors[0]), quad_of(colors[1])};
    const DWORD count = other_shown(rows, drawing.width, drawing.height, first) ? 2 : 1;
    TxImage made;
    if (made.Create(static_cast<DWORD>(drawing.width), static_cast<DWORD>(drawing.height),
                    ExactPaletteBpp(count, least_bpp)) == nullptr)
      return false;
    made.SetPalette(palette, count);
    write_rows(rows, drawing.width, drawing.height, first, made);
    return picture.Transfer(made);
  } catch (const std::bad_alloc&) {
    return false;
  }
}
