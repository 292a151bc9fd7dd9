/*
 * Packs a symbol's data into bytes and adds its error correction. BitStream collects bits most
 * significant first. qr_data_codewords walks the segmentation: it writes each character set's ECI
 * designator where the set changes, GS1's FNC1 once, then each segment's mode indicator, count and
 * data. terminate_and_pad then fills the stream to the form's data capacity. qr_final_codewords
 * must get that output: it splits it into the form's blocks, computes Reed-Solomon codewords per
 * block and interleaves data, then error correction.
 */
#include "engine/matrix/qr/qr_bits.h"

#include <algorithm>
#include <span>

#include "engine/reed_solomon.h"

namespace {

// Pad codewords alternate, starting with 0xEC; the loop in terminate_and_pad toggles k with k ^=
// 1.
constexpr int PAD_CODEWORDS[] = {0xEC, 0x11};

// Bits appended most significant first into bytes.
class BitStream {
 public:
  // Callers pass the data codeword count, so the vector need not grow while bits are appended.
  explicit BitStream(std::size_t capacity_bytes) { bytes_.reserve(capacity_bytes); }

  // Appends the low `bits` bits of value, highest first, starting a zero byte at each byte
  // boundary; append(5, 3) on an empty stream gives byte 0xA0 and length 3.
  void append(int value, int bits) {
    for (int bit = bits - 1; bit >= 0; --bit) {
      if (length_ % 8 == 0) bytes_.push_back(0);
      if ((value >> bit) & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> (length_ % 8));
      ++length_;
    }
  }
  int length() const { return length_; }
  // Moves the bytes out and leaves the stream empty, so it is called once, last.
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
  int length_ = 0;
};

// The ECI number in 8, 16 or 24 bits, led by 0, 10 or 110.
void append_eci_designator(BitStream& stream, int eci) {
  stream.append(QR_ECI_INDICATOR, QR_INDICATOR_BITS);
  if (eci < QR_ECI_8_BIT_LIMIT) stream.append(eci, 8);
  else if (eci < QR_ECI_16_BIT_LIMIT) stream.append(0b10 << 14 | eci, 16);
  else stream.append(0b110 << 21 | eci, 24);
}

void append_numeric(BitStream& stream, const QrText& text, const QrSegment& segment) {
  // Digits go in groups of three as 10 bits; a leftover single digit takes 4 bits and a leftover
  // pair 7, so "12345" becomes 123 in 10 bits and 45 in 7.
  int group = 0;
  int digits = 0;
  for (int i = segment.first; i < segment.first + segment.count; ++i) {
    const QrCharacter& c = text.characters[i];
    group = group * 10 + (text.bytes[segment.charset][c.offset[segment.charset]] - '0');
    if (++digits == 3) {
      stream.append(group, 10);
      group = digits = 0;
    }
  }
  if (digits > 0) stream.append(group, digits == 1 ? 4 : 7);
}

void append_alphanumeric(BitStream& stream, const QrText& text, const QrSegment& segment) {
  // A character can give two values (GS1's literal %), so a pair may span characters; values 10
  // and 11 make 10 * 45 + 11 = 461 in 11 bits, and an odd last value takes 6 bits.
  int pending = -1;
  for (int i = segment.first; i < segment.first + segment.count; ++i) {
    int values[2];
    const int count = qr_alphanumeric_values_of(text, text.characters[i], segment.charset, values);
    for (int k = 0; k < count; ++k) {
      if (pending < 0) {
        pending = values[k];
      } else {
        stream.append(pending * 45 + values[k], 11);
        pending = -1;
      }
    }
  }
  if (pending >= 0) stream.append(pending, 6);
}

void append_bytes(BitStream& stream, const QrText& text, const QrSegment& segment) {
  for (int i = segment.first; i < segment.first + segment.count; ++i) {
    const QrCharacter& c = text.characters[i];
    const std::string& bytes = text.bytes[segment.charset];
    // Copies each character's byte_count bytes from its offset in the segment's set, so a
    // multibyte character is written whole.
    for (int k = 0; k < c.byte_count[segment.charset]; ++k)
      stream.append(static_cast<unsigned char>(bytes[c.offset[segment.charset] + k]), 8);
  }
}

void append_kanji(BitStream& stream, const QrText& text, const QrSegment& segment) {
  for (int i = segment.first; i < segment.first + segment.count; ++i) stream.append(text.characters[i].kanji, 13);
}

// The number of characters the count field gives: a literal % of GS1 data
// counts twice in alphanumeric mode, and byte mode counts bytes.
int segment_count(const QrText& text, const QrSegment& segment) {
  // Numeric and Kanji segments count one per character.
  if (segment.mode != QR_ALPHANUMERIC && segment.mode != QR_BYTE) return segment.count;
  int count = 0;
  for (int i = segment.first; i < segment.first + segment.count; ++i) {
    const QrCharacter& c = text.characters[i];
    // Dividing the alphanumeric cost by the per-value cost counts a doubled % as two.
    count += segment.mode == QR_BYTE ? c.byte_count[segment.charset]
                                     : c.cost[segment.charset][QR_ALPHANUMERIC] / qr_character_cost[QR_ALPHANUMERIC];
  }
  return count;
}

void append_segment(BitStream& stream, const QrText& text, const QrSegment& segment, int mode_class) {
  // The indicator and count field widths depend on the mode class as well as the mode.
  const QrModeHeader& header = qr_mode_header(mode_class, segment.mode);
  stream.append(header.indicator, header.indicator_bits);
  stream.append(segment_count(text, segment), header.count_bits);
  switch (segment.mode) {
    case QR_NUMERIC: return append_numeric(stream, text, segment);
    case QR_ALPHANUMERIC: return append_alphanumeric(stream, text, segment);
    case QR_BYTE: return append_bytes(stream, text, segment);
    case QR_KANJI: return append_kanji(stream, text, segment);
  }
}

// The terminator (cut short where capacity ends), zeros to the end of the
// codeword, then pad codewords; a short last codeword stays zero, in the
// high half of its byte.
void terminate_and_pad(BitStream& stream, const QrForm& form) {
  const int capacity = form.data_bits();
  const int terminator = qr_class_modes[form.mode_class()].terminator_bits;
  stream.append(0, std::min(terminator, capacity - stream.length()));
  stream.append(0, std::min((8 - stream.length() % 8) % 8, capacity - stream.length()));
  const int full_codeword_bits = capacity / 8 * 8;
  // full_codeword_bits leaves out a short last codeword, so pad codewords never go into it.
  for (int k = 0; stream.length() < full_codeword_bits; k ^= 1) stream.append(PAD_CODEWORDS[k], 8);
  stream.append(0, 8 * form.blocks().data_codewords() - stream.length());
}

}  // namespace

int qr_fnc1_bits(const QrText& text) { return text.gs1 ? QR_INDICATOR_BITS : 0; }

std::vector<std::uint8_t> qr_data_codewords(const QrText& text, const QrSegmentation& segmentation,
                                            const QrForm& form) {
  BitStream stream(static_cast<std::size_t>(form.blocks().data_codewords()));
  const std::vector<QrSegment>& segments = segmentation.segments;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const int charset = segments[k].charset;
    // Consecutive segments in one set share one designator.
    if (text.eci[charset] != QR_NO_ECI && (k == 0 || segments[k - 1].charset != charset))
      append_eci_designator(stream, text.eci[charset]);
    // FNC1 follows the first designator and precedes the first segment's header.
    if (k == 0 && text.gs1) stream.append(QR_FNC1_FIRST_INDICATOR, QR_INDICATOR_BITS);
    append_segment(stream, text, segments[k], form.mode_class());
  }
  // GS1 data with no segments still gets its FNC1.
  if (segments.empty() && text.gs1) stream.append(QR_FNC1_FIRST_INDICATOR, QR_INDICATOR_BITS);
  terminate_and_pad(stream, form);
  return stream.take();
}

std::vector<std::uint8_t> qr_final_codewords(const std::vector<std::uint8_t>& data, const QrForm& form) {
  using Field = reed_solomon::Gf256Qr;
  const QrBlocks blocks = form.blocks();
  const int ec_count = blocks.ec_codewords_per_block;
  const std::vector<int> generator = reed_solomon::generator<Field>(ec_count, 0);
  const int block_count = blocks.blocks();
  std::vector<std::uint8_t> ec(static_cast<std::size_t>(block_count) * ec_count);
  std::vector<int> block_starts(block_count + 1, 0);
  for (int b = 0; b < block_count; ++b) {
    // block_starts holds prefix sums of the block lengths, so each block's data and later
    // interleaving index into the one data vector.
    block_starts[b + 1] = block_starts[b] + blocks.data_codewords_of_block(b);
    std::span<const std::uint8_t> block_data(data.data() + block_starts[b], blocks.data_codewords_of_block(b));
    reed_solomon::check_symbols<Field, std::uint8_t>(generator, block_data,
                                                     std::span<std::uint8_t>(ec.data() + b * ec_count, ec_count));
  }
  std::vector<std::uint8_t> out;
  out.reserve(data.size() + ec.size());
  // The last block is taken as the longest, so the form's blocks must not shrink toward the end.
  // With blocks of 2 and 3 codewords, d0 d1 | d2 d3 d4 is placed as d0 d2 d1 d3 d4.
  const int longest = blocks.data_codewords_of_block(block_count - 1);
  for (int k = 0; k < longest; ++k)
    for (int b = 0; b < block_count; ++b)
      if (k < blocks.data_codewords_of_block(b)) out.push_back(data[block_starts[b] + k]);
  for (int k = 0; k < ec_count; ++k)
    for (int b = 0; b < block_count; ++b) out.push_back(ec[b * ec_count + k]);
  return out;
}
