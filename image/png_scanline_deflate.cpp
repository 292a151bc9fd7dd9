#include "image/png_scanline_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// One block of deflate's fixed Huffman codes (RFC 1951, 3.2.6).
constexpr std::size_t MIN_MATCH = 3;
constexpr std::size_t MAX_MATCH = 258;
constexpr unsigned END_OF_BLOCK = 256;
constexpr unsigned FINAL_FIXED_BLOCK = 0b011;  // BFINAL 1, BTYPE 01, low bit first
constexpr unsigned char ZLIB_HEADER[2] = {0x78, 0x01};  // 32 KiB window, fastest
constexpr std::size_t ZLIB_FRAME_BYTES = 2 + 4;

constexpr std::array<std::uint16_t, 29> LENGTH_BASE = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LENGTH_EXTRA = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DISTANCE_BASE = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DISTANCE_EXTRA = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Bits as deflate sends them: Huffman codes go most significant bit first
// into a stream filled from each byte's low bit, so they are stored reversed.
struct Bits {
  std::uint32_t value;
  std::uint8_t count;
};

constexpr std::uint32_t reversed(std::uint32_t code, unsigned count) {
  std::uint32_t out = 0;
  for (unsigned i = 0; i < count; ++i) out |= ((code >> i) & 1u) << (count - 1 - i);
  return out;
}

constexpr Bits fixed_literal_code(unsigned symbol) {
  if (symbol <= 143) return {reversed(0x30 + symbol, 8), 8};
  if (symbol <= 255) return {reversed(0x190 + symbol - 144, 9), 9};
  if (symbol <= 279) return {reversed(symbol - 256, 7), 7};
  return {reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr std::array<Bits, 288> make_literal_codes() {
  std::array<Bits, 288> codes{};
  for (unsigned s = 0; s < codes.size(); ++s) codes[s] = fixed_literal_code(s);
  return codes;
}

// Each match length's symbol code followed by its extra bits.
constexpr std::array<Bits, MAX_MATCH + 1> make_length_codes() {
  std::array<Bits, MAX_MATCH + 1> codes{};
  for (unsigned length = MIN_MATCH; length <= MAX_MATCH; ++length) {
    unsigned i = LENGTH_BASE.size() - 1;
    while (LENGTH_BASE[i] > length) --i;
    const Bits symbol = fixed_literal_code(257 + i);
    codes[length] = {symbol.value | ((length - LENGTH_BASE[i]) << symbol.count),
                     static_cast<std::uint8_t>(symbol.count + LENGTH_EXTRA[i])};
  }
  return codes;
}

constexpr std::array<Bits, 288> LITERAL_CODES = make_literal_codes();
constexpr std::array<Bits, MAX_MATCH + 1> LENGTH_CODES = make_length_codes();
static_assert(LITERAL_CODES[0].value == reversed(0b00110000, 8) && LITERAL_CODES[255].count == 9);
static_assert(LENGTH_CODES[3].count == 7 && LENGTH_CODES[11].count == 8 && LENGTH_CODES[258].count == 8);
static_assert(LENGTH_CODES[257].count == 13 && LENGTH_CODES[257].value >> 8 == 30);

// A distance's 5-bit fixed code followed by its extra bits.
Bits distance_code(std::size_t distance) {
  unsigned i = DISTANCE_BASE.size() - 1;
  while (DISTANCE_BASE[i] > distance) --i;
  return {reversed(i, 5) | static_cast<std::uint32_t>((distance - DISTANCE_BASE[i]) << 5),
          static_cast<std::uint8_t>(5 + DISTANCE_EXTRA[i])};
}

class BitWriter {
 public:
  explicit BitWriter(unsigned char* out) : out_(out) {}

  // Up to 32 bits at a time; whole words of 32 leave as they fill.
  void put(Bits bits) {
    pending_ |= static_cast<std::uint64_t>(bits.value) << count_;
    count_ += bits.count;
    if (count_ < 32) return;
    for (int i = 0; i < 4; ++i) out_[i] = static_cast<unsigned char>(pending_ >> (8 * i));
    out_ += 4;
    pending_ >>= 32;
    count_ -= 32;
  }

  // Pads the last byte and returns the end of the bytes written.
  unsigned char* finish() {
    for (; count_ > 0; count_ = count_ > 8 ? count_ - 8 : 0) {
      *out_++ = static_cast<unsigned char>(pending_);
      pending_ >>= 8;
    }
    return out_;
  }

 private:
  unsigned char* out_;
  std::uint64_t pending_ = 0;
  unsigned count_ = 0;
};

// How many bytes from `here` equal those from `earlier`, up to `limit`,
// compared eight at a time once the first three match.
std::size_t match_length(const unsigned char* here, const unsigned char* earlier, std::size_t limit) {
  if (limit < MIN_MATCH || here[0] != earlier[0] || here[1] != earlier[1] || here[2] != earlier[2]) return 0;
  std::size_t length = MIN_MATCH;
  for (; length + 8 <= limit; length += 8) {
    std::uint64_t a, b;
    std::memcpy(&a, here + length, 8);
    std::memcpy(&b, earlier + length, 8);
    if (a == b) continue;
    const std::uint64_t differ = a ^ b;
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
    return length + static_cast<std::size_t>(bit / 8);
  }
  while (length < limit && here[length] == earlier[length]) ++length;
  return length;
}

void put_big_endian(unsigned char* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

}  // namespace

std::size_t scanline_deflate_bound(std::size_t size) {
  // A literal takes at most 9 bits; the block's header and end take 10.
  return ZLIB_FRAME_BYTES + (size * 9 + 10 + 7) / 8;
}

std::size_t deflate_scanlines(const unsigned char* scanlines, std::size_t size, std::size_t stride,
                              unsigned char* out) {
  std::copy(std::begin(ZLIB_HEADER), std::end(ZLIB_HEADER), out);
  BitWriter bits(out + sizeof ZLIB_HEADER);
  bits.put({FINAL_FIXED_BLOCK, 3});
  const Bits up_distance = distance_code(stride);
  const Bits run_distance = distance_code(1);
  for (std::size_t p = 0; p < size;) {
    const std::size_t limit = std::min(MAX_MATCH, size - p);
    const std::size_t up = p >= stride ? match_length(scanlines + p, scanlines + p - stride, limit) : 0;
    const std::size_t run = p >= 1 && up < limit ? match_length(scanlines + p, scanlines + p - 1, limit) : 0;
    const std::size_t length = std::max(up, run);
    if (length < MIN_MATCH) {
      bits.put(LITERAL_CODES[scanlines[p++]]);
      continue;
    }
    bits.put(LENGTH_CODES[length]);
    bits.put(up >= run ? up_distance : run_distance);
    p += length;
  }
  bits.put(LITERAL_CODES[END_OF_BLOCK]);
  unsigned char* end = bits.finish();
  put_big_endian(end, static_cast<std::uint32_t>(adler32(adler32(0, nullptr, 0), scanlines, static_cast<uInt>(size))));
  return static_cast<std::size_t>(end + 4 - out);
}
