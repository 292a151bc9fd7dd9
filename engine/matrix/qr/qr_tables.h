// The tables of QR Code that no formula gives, and the codes of its format
// and version information, all built at compile time and proven here.
#pragma once

#include <array>
#include <cstdint>

constexpr int QR_MAX_VERSION = 40;
constexpr int QR_LEVELS = 4;  // L, M, Q, H
constexpr int QR_MASKS = 8;
constexpr int QR_TIMING_LINE = 6;           // the row and the column of the timing patterns
constexpr int QR_FIRST_VERSION_INFO = 7;    // versions from 7 carry version information

constexpr int qr_size(int version) { return 4 * version + 17; }

// The number of alignment patterns along each side (0 in version 1).
constexpr int qr_alignment_count(int version) { return version == 1 ? 0 : version / 7 + 2; }

// The modules left for codewords once the finder patterns with their
// separators, the timing patterns, the format information with the dark
// module, the version information and the alignment patterns are taken.
constexpr int qr_codeword_modules(int version) {
  const int n = qr_alignment_count(version);
  const int alignment_modules = n == 0 ? 0 : 25 * (n * n - 3) - 10 * (n - 2);
  const int size = qr_size(version);
  return size * size - 3 * 64 - 2 * (size - 16) - 31 - alignment_modules -
         (version >= QR_FIRST_VERSION_INFO ? 36 : 0);
}
constexpr int qr_total_codewords(int version) { return qr_codeword_modules(version) / 8; }
constexpr int qr_remainder_bits(int version) { return qr_codeword_modules(version) % 8; }

static_assert(qr_codeword_modules(1) == 208 && qr_codeword_modules(2) == 359 && qr_codeword_modules(7) == 1568 &&
              qr_codeword_modules(40) == 29648);

// The remainder bits by version, ISO/IEC 18004, Table 1: 0, then 7 (2-6),
// 0 (7-13), 3 (14-20), 4 (21-27), 3 (28-34), 0 (35-40).
constexpr bool remainder_bits_as_published() {
  constexpr int first_version[] = {1, 2, 7, 14, 21, 28, 35, QR_MAX_VERSION + 1};
  constexpr int bits[] = {0, 7, 0, 3, 4, 3, 0};
  for (int range = 0; range < 7; ++range)
    for (int version = first_version[range]; version < first_version[range + 1]; ++version)
      if (qr_remainder_bits(version) != bits[range]) return false;
  return true;
}
static_assert(remainder_bits_as_published());

// The error correction blocks of one version and level: group 1 blocks come
// first; each group 2 block holds one data codeword more. ISO/IEC 18004,
// Table 9.
struct QrBlocks {
  std::uint8_t ec_codewords_per_block;
  std::uint8_t group1_blocks;
  std::uint8_t group1_data_codewords;
  std::uint8_t group2_blocks;

  constexpr int blocks() const { return group1_blocks + group2_blocks; }
  constexpr int data_codewords() const {
    return group1_blocks * group1_data_codewords + group2_blocks * (group1_data_codewords + 1);
  }
  constexpr int ec_codewords() const { return blocks() * ec_codewords_per_block; }
  constexpr int data_codewords_of_block(int block) const {
    return group1_data_codewords + (block >= group1_blocks ? 1 : 0);
  }
};

constexpr std::array<std::array<QrBlocks, QR_LEVELS>, QR_MAX_VERSION> qr_block_table = {{
    {{{7, 1, 19, 0}, {10, 1, 16, 0}, {13, 1, 13, 0}, {17, 1, 9, 0}}},  // 1
    {{{10, 1, 34, 0}, {16, 1, 28, 0}, {22, 1, 22, 0}, {28, 1, 16, 0}}},  // 2
    {{{15, 1, 55, 0}, {26, 1, 44, 0}, {18, 2, 17, 0}, {22, 2, 13, 0}}},  // 3
    {{{20, 1, 80, 0}, {18, 2, 32, 0}, {26, 2, 24, 0}, {16, 4, 9, 0}}},  // 4
    {{{26, 1, 108, 0}, {24, 2, 43, 0}, {18, 2, 15, 2}, {22, 2, 11, 2}}},  // 5
    {{{18, 2, 68, 0}, {16, 4, 27, 0}, {24, 4, 19, 0}, {28, 4, 15, 0}}},  // 6
    {{{20, 2, 78, 0}, {18, 4, 31, 0}, {18, 2, 14, 4}, {26, 4, 13, 1}}},  // 7
    {{{24, 2, 97, 0}, {22, 2, 38, 2}, {22, 4, 18, 2}, {26, 4, 14, 2}}},  // 8
    {{{30, 2, 116, 0}, {22, 3, 36, 2}, {20, 4, 16, 4}, {24, 4, 12, 4}}},  // 9
    {{{18, 2, 68, 2}, {26, 4, 43, 1}, {24, 6, 19, 2}, {28, 6, 15, 2}}},  // 10
    {{{20, 4, 81, 0}, {30, 1, 50, 4}, {28, 4, 22, 4}, {24, 3, 12, 8}}},  // 11
    {{{24, 2, 92, 2}, {22, 6, 36, 2}, {26, 4, 20, 6}, {28, 7, 14, 4}}},  // 12
    {{{26, 4, 107, 0}, {22, 8, 37, 1}, {24, 8, 20, 4}, {22, 12, 11, 4}}},  // 13
    {{{30, 3, 115, 1}, {24, 4, 40, 5}, {20, 11, 16, 5}, {24, 11, 12, 5}}},  // 14
    {{{22, 5, 87, 1}, {24, 5, 41, 5}, {30, 5, 24, 7}, {24, 11, 12, 7}}},  // 15
    {{{24, 5, 98, 1}, {28, 7, 45, 3}, {24, 15, 19, 2}, {30, 3, 15, 13}}},  // 16
    {{{28, 1, 107, 5}, {28, 10, 46, 1}, {28, 1, 22, 15}, {28, 2, 14, 17}}},  // 17
    {{{30, 5, 120, 1}, {26, 9, 43, 4}, {28, 17, 22, 1}, {28, 2, 14, 19}}},  // 18
    {{{28, 3, 113, 4}, {26, 3, 44, 11}, {26, 17, 21, 4}, {26, 9, 13, 16}}},  // 19
    {{{28, 3, 107, 5}, {26, 3, 41, 13}, {30, 15, 24, 5}, {28, 15, 15, 10}}},  // 20
    {{{28, 4, 116, 4}, {26, 17, 42, 0}, {28, 17, 22, 6}, {30, 19, 16, 6}}},  // 21
    {{{28, 2, 111, 7}, {28, 17, 46, 0}, {30, 7, 24, 16}, {24, 34, 13, 0}}},  // 22
    {{{30, 4, 121, 5}, {28, 4, 47, 14}, {30, 11, 24, 14}, {30, 16, 15, 14}}},  // 23
    {{{30, 6, 117, 4}, {28, 6, 45, 14}, {30, 11, 24, 16}, {30, 30, 16, 2}}},  // 24
    {{{26, 8, 106, 4}, {28, 8, 47, 13}, {30, 7, 24, 22}, {30, 22, 15, 13}}},  // 25
    {{{28, 10, 114, 2}, {28, 19, 46, 4}, {28, 28, 22, 6}, {30, 33, 16, 4}}},  // 26
    {{{30, 8, 122, 4}, {28, 22, 45, 3}, {30, 8, 23, 26}, {30, 12, 15, 28}}},  // 27
    {{{30, 3, 117, 10}, {28, 3, 45, 23}, {30, 4, 24, 31}, {30, 11, 15, 31}}},  // 28
    {{{30, 7, 116, 7}, {28, 21, 45, 7}, {30, 1, 23, 37}, {30, 19, 15, 26}}},  // 29
    {{{30, 5, 115, 10}, {28, 19, 47, 10}, {30, 15, 24, 25}, {30, 23, 15, 25}}},  // 30
    {{{30, 13, 115, 3}, {28, 2, 46, 29}, {30, 42, 24, 1}, {30, 23, 15, 28}}},  // 31
    {{{30, 17, 115, 0}, {28, 10, 46, 23}, {30, 10, 24, 35}, {30, 19, 15, 35}}},  // 32
    {{{30, 17, 115, 1}, {28, 14, 46, 21}, {30, 29, 24, 19}, {30, 11, 15, 46}}},  // 33
    {{{30, 13, 115, 6}, {28, 14, 46, 23}, {30, 44, 24, 7}, {30, 59, 16, 1}}},  // 34
    {{{30, 12, 121, 7}, {28, 12, 47, 26}, {30, 39, 24, 14}, {30, 22, 15, 41}}},  // 35
    {{{30, 6, 121, 14}, {28, 6, 47, 34}, {30, 46, 24, 10}, {30, 2, 15, 64}}},  // 36
    {{{30, 17, 122, 4}, {28, 29, 46, 14}, {30, 49, 24, 10}, {30, 24, 15, 46}}},  // 37
    {{{30, 4, 122, 18}, {28, 13, 46, 32}, {30, 48, 24, 14}, {30, 42, 15, 32}}},  // 38
    {{{30, 20, 117, 4}, {28, 40, 47, 7}, {30, 43, 24, 22}, {30, 10, 15, 67}}},  // 39
    {{{30, 19, 118, 6}, {28, 18, 47, 31}, {30, 34, 24, 34}, {30, 20, 15, 61}}},  // 40
}};

constexpr const QrBlocks& qr_blocks(int version, int level) { return qr_block_table[version - 1][level]; }

// Data and error correction codewords fill each version exactly, at every level.
constexpr bool blocks_fill_every_version() {
  for (int version = 1; version <= QR_MAX_VERSION; ++version)
    for (int level = 0; level < QR_LEVELS; ++level) {
      const QrBlocks& b = qr_blocks(version, level);
      if (b.data_codewords() + b.ec_codewords() != qr_total_codewords(version)) return false;
    }
  return true;
}
static_assert(blocks_fill_every_version());
static_assert(qr_blocks(1, 1).data_codewords() == 16 && qr_blocks(40, 0).data_codewords() == 2956 &&
              qr_blocks(40, 3).data_codewords() == 1276 && qr_blocks(5, 2).data_codewords() == 62);

// The centres of the alignment patterns, the same list for rows and columns;
// a pattern stands at every pair of them except the three on the finder
// patterns. ISO/IEC 18004, Annex E.
constexpr int QR_MAX_ALIGNMENT_COUNT = 7;
using QrAlignmentCentres = std::array<std::uint8_t, QR_MAX_ALIGNMENT_COUNT>;

constexpr std::array<QrAlignmentCentres, QR_MAX_VERSION> qr_alignment_table = {{
    {},  // 1
    {6, 18},  // 2
    {6, 22},  // 3
    {6, 26},  // 4
    {6, 30},  // 5
    {6, 34},  // 6
    {6, 22, 38},  // 7
    {6, 24, 42},  // 8
    {6, 26, 46},  // 9
    {6, 28, 50},  // 10
    {6, 30, 54},  // 11
    {6, 32, 58},  // 12
    {6, 34, 62},  // 13
    {6, 26, 46, 66},  // 14
    {6, 26, 48, 70},  // 15
    {6, 26, 50, 74},  // 16
    {6, 30, 54, 78},  // 17
    {6, 30, 56, 82},  // 18
    {6, 30, 58, 86},  // 19
    {6, 34, 62, 90},  // 20
    {6, 28, 50, 72, 94},  // 21
    {6, 26, 50, 74, 98},  // 22
    {6, 30, 54, 78, 102},  // 23
    {6, 28, 54, 80, 106},  // 24
    {6, 32, 58, 84, 110},  // 25
    {6, 30, 58, 86, 114},  // 26
    {6, 34, 62, 90, 118},  // 27
    {6, 26, 50, 74, 98, 122},  // 28
    {6, 30, 54, 78, 102, 126},  // 29
    {6, 26, 52, 78, 104, 130},  // 30
    {6, 30, 56, 82, 108, 134},  // 31
    {6, 34, 60, 86, 112, 138},  // 32
    {6, 30, 58, 86, 114, 142},  // 33
    {6, 34, 62, 90, 118, 146},  // 34
    {6, 30, 54, 78, 102, 126, 150},  // 35
    {6, 24, 50, 76, 102, 128, 154},  // 36
    {6, 28, 54, 80, 106, 132, 158},  // 37
    {6, 32, 58, 84, 110, 136, 162},  // 38
    {6, 26, 54, 82, 110, 138, 166},  // 39
    {6, 30, 58, 86, 114, 142, 170},  // 40
}};

constexpr int qr_alignment_centre(int version, int k) { return qr_alignment_table[version - 1][k]; }

// The first centre is on the timing patterns, the last 7 modules from the
// far edge, and those from the second on are evenly spaced by an even step.
constexpr bool alignment_centres_are_regular() {
  for (int version = 2; version <= QR_MAX_VERSION; ++version) {
    const int n = qr_alignment_count(version);
    if (qr_alignment_centre(version, 0) != QR_TIMING_LINE) return false;
    if (qr_alignment_centre(version, n - 1) != qr_size(version) - 7) return false;
    if (n < QR_MAX_ALIGNMENT_COUNT && qr_alignment_table[version - 1][n] != 0) return false;
    const int step = n > 2 ? qr_alignment_centre(version, 2) - qr_alignment_centre(version, 1) : 0;
    if (step % 2 != 0) return false;
    for (int k = 2; k < n; ++k)
      if (qr_alignment_centre(version, k) - qr_alignment_centre(version, k - 1) != step) return false;
  }
  return true;
}
static_assert(alignment_centres_are_regular());

// BCH codes: the data bits followed by the remainder of their division by
// the generator polynomial.
constexpr int bch_code(int data, int data_bits, int generator, int generator_degree) {
  int remainder = data << generator_degree;
  for (int bit = data_bits + generator_degree - 1; bit >= generator_degree; --bit)
    if (remainder & (1 << bit)) remainder ^= generator << (bit - generator_degree);
  return data << generator_degree | remainder;
}

constexpr int FORMAT_GENERATOR = 0x537;  // x^10 + x^8 + x^5 + x^4 + x^2 + x + 1
constexpr int VERSION_GENERATOR = 0x1F25;  // x^12 + x^11 + x^10 + x^9 + x^8 + x^5 + x^2 + 1
constexpr int QR_FORMAT_MASK = 0x5412;
constexpr int MICRO_QR_FORMAT_MASK = 0x4445;
constexpr int FORMAT_BITS = 15;
constexpr int VERSION_BITS = 18;

// The level's two bits in the format information: L 01, M 00, Q 11, H 10.
constexpr int qr_level_indicator[QR_LEVELS] = {1, 0, 3, 2};

// The 15 bits of format information of a QR Code level and mask, masked.
constexpr std::array<std::uint16_t, QR_LEVELS * QR_MASKS> build_qr_format_codes() {
  std::array<std::uint16_t, QR_LEVELS * QR_MASKS> codes{};
  for (int level = 0; level < QR_LEVELS; ++level)
    for (int mask = 0; mask < QR_MASKS; ++mask)
      codes[level * QR_MASKS + mask] = static_cast<std::uint16_t>(
          bch_code(qr_level_indicator[level] << 3 | mask, 5, FORMAT_GENERATOR, 10) ^ QR_FORMAT_MASK);
  return codes;
}
constexpr auto qr_format_codes = build_qr_format_codes();
constexpr int qr_format_code(int level, int mask) { return qr_format_codes[level * QR_MASKS + mask]; }

static_assert(qr_format_code(0, 0) == 0b111011111000100);  // L, mask 0
static_assert(qr_format_code(1, 5) == 0b100000011001110);  // M, mask 5
static_assert(qr_format_code(3, 7) == 0b000100000111011);  // H, mask 7

// The 18 bits of version information of versions 7 to 40 (not masked).
constexpr std::array<std::uint32_t, QR_MAX_VERSION + 1> build_qr_version_codes() {
  std::array<std::uint32_t, QR_MAX_VERSION + 1> codes{};
  for (int version = QR_FIRST_VERSION_INFO; version <= QR_MAX_VERSION; ++version)
    codes[version] = static_cast<std::uint32_t>(bch_code(version, 6, VERSION_GENERATOR, 12));
  return codes;
}
constexpr auto qr_version_codes = build_qr_version_codes();

static_assert(qr_version_codes[7] == 0x07C94 && qr_version_codes[21] == 0x15683 && qr_version_codes[40] == 0x28C69);

// The 15 bits of Micro QR format information of a symbol number (0-7) and
// mask (0-3), masked.
constexpr std::array<std::uint16_t, 32> build_micro_qr_format_codes() {
  std::array<std::uint16_t, 32> codes{};
  for (int data = 0; data < 32; ++data)
    codes[data] = static_cast<std::uint16_t>(bch_code(data, 5, FORMAT_GENERATOR, 10) ^ MICRO_QR_FORMAT_MASK);
  return codes;
}
constexpr auto micro_qr_format_codes = build_micro_qr_format_codes();
constexpr int micro_qr_format_code(int symbol_number, int mask) { return micro_qr_format_codes[symbol_number << 2 | mask]; }

static_assert(micro_qr_format_code(0, 0) == 0b100010001000101);
