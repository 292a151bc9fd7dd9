// The modes of QR Code and Micro QR, what each costs, and the classes of
// versions that share their character count lengths: the whole state space
// of the segmentation and the cost of every transition.
#pragma once

#include <array>
#include <cstdint>

#include "engine/matrix/qr/micro_qr_tables.h"
#include "engine/matrix/qr/qr_tables.h"

enum QrMode : int { QR_NUMERIC, QR_ALPHANUMERIC, QR_BYTE, QR_KANJI };
constexpr int QR_MODES = 4;

// What a character costs in each mode, in sixths of a bit: numeric mode
// packs 3 digits in 10 bits, alphanumeric mode 2 characters in 11 bits, a
// byte takes 8 bits and a kanji 13. A segment of n characters takes the
// sum rounded up to whole bits (10n/3 and 11n/2 rounded up are exact).
constexpr int SIXTHS = 6;
constexpr int qr_character_cost[QR_MODES] = {20, 33, 48, 78};

// The classes of versions with one set of mode indicators and character
// count lengths.
enum QrModeClass : int {
  QR_VERSIONS_1_TO_9,
  QR_VERSIONS_10_TO_26,
  QR_VERSIONS_27_TO_40,
  MICRO_QR_M1,
  MICRO_QR_M2,
  MICRO_QR_M3,
  MICRO_QR_M4,
};
constexpr int QR_MODE_CLASSES = 7;

constexpr int qr_mode_class(bool micro, int version) {
  if (micro) return MICRO_QR_M1 + version - 1;
  return version <= 9 ? QR_VERSIONS_1_TO_9 : version <= 26 ? QR_VERSIONS_10_TO_26 : QR_VERSIONS_27_TO_40;
}

// A segment's header: the mode indicator and the character count. A count
// length of 0 marks a mode the class does not have.
struct QrModeHeader {
  std::uint8_t indicator;
  std::uint8_t indicator_bits;
  std::uint8_t count_bits;

  constexpr bool available() const { return count_bits != 0; }
  constexpr int bits() const { return indicator_bits + count_bits; }
  constexpr int max_count() const { return (1 << count_bits) - 1; }
};

struct QrClassModes {
  std::array<QrModeHeader, QR_MODES> headers;  // numeric, alphanumeric, byte, Kanji
  int terminator_bits;
};

// ISO/IEC 18004, Tables 2 and 3.
constexpr std::array<QrClassModes, QR_MODE_CLASSES> qr_class_modes = {{
    {{{{0b0001, 4, 10}, {0b0010, 4, 9}, {0b0100, 4, 8}, {0b1000, 4, 8}}}, 4},
    {{{{0b0001, 4, 12}, {0b0010, 4, 11}, {0b0100, 4, 16}, {0b1000, 4, 10}}}, 4},
    {{{{0b0001, 4, 14}, {0b0010, 4, 13}, {0b0100, 4, 16}, {0b1000, 4, 12}}}, 4},
    {{{{0, 0, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 3},
    {{{{0b0, 1, 4}, {0b1, 1, 3}, {0, 0, 0}, {0, 0, 0}}}, 5},
    {{{{0b00, 2, 5}, {0b01, 2, 4}, {0b10, 2, 4}, {0b11, 2, 3}}}, 7},
    {{{{0b000, 3, 6}, {0b001, 3, 5}, {0b010, 3, 5}, {0b011, 3, 4}}}, 9},
}};

constexpr const QrModeHeader& qr_mode_header(int mode_class, int mode) {
  return qr_class_modes[mode_class].headers[mode];
}

// QR Code only: the ECI designator and FNC1 in the first position.
constexpr int QR_ECI_INDICATOR = 0b0111;
constexpr int QR_FNC1_FIRST_INDICATOR = 0b0101;
constexpr int QR_INDICATOR_BITS = 4;

// An ECI number takes 8 bits below 128, 16 below 16384, else 24.
constexpr int QR_ECI_8_BIT_LIMIT = 128;
constexpr int QR_ECI_16_BIT_LIMIT = 16384;
constexpr int qr_eci_designator_bits(int eci) {
  return QR_INDICATOR_BITS + (eci < QR_ECI_8_BIT_LIMIT ? 8 : eci < QR_ECI_16_BIT_LIMIT ? 16 : 24);
}

// The most data bits any symbol of the class holds.
constexpr int qr_class_max_data_bits(int mode_class) {
  constexpr int last_qr_version[] = {9, 26, 40};
  if (mode_class <= QR_VERSIONS_27_TO_40) return 8 * qr_blocks(last_qr_version[mode_class], 0).data_codewords();
  return micro_qr_symbol(mode_class - MICRO_QR_M1 + 1, 0).data_bits();
}

// A segment never needs more characters than its count field holds: one
// character more than the field's maximum takes more bits than the largest
// symbol of the class, so data that would need a longer count is refused
// as too long.
constexpr bool counts_never_overflow() {
  for (int mode_class = 0; mode_class < QR_MODE_CLASSES; ++mode_class)
    for (int mode = 0; mode < QR_MODES; ++mode) {
      const QrModeHeader& header = qr_mode_header(mode_class, mode);
      if (!header.available()) continue;
      const int least_sixths = (header.max_count() + 1) * qr_character_cost[mode];
      if (least_sixths <= SIXTHS * qr_class_max_data_bits(mode_class)) return false;
    }
  return true;
}
static_assert(counts_never_overflow());

// The characters of alphanumeric mode; a character's value is its place.
constexpr char qr_alphanumeric_charset[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
constexpr int QR_NOT_ALPHANUMERIC = -1;

constexpr std::array<std::int8_t, 256> build_alphanumeric_values() {
  std::array<std::int8_t, 256> values{};
  values.fill(QR_NOT_ALPHANUMERIC);
  for (int k = 0; qr_alphanumeric_charset[k] != '\0'; ++k)
    values[static_cast<unsigned char>(qr_alphanumeric_charset[k])] = static_cast<std::int8_t>(k);
  return values;
}
constexpr std::array<std::int8_t, 256> qr_alphanumeric_values = build_alphanumeric_values();
static_assert(qr_alphanumeric_values['0'] == 0 && qr_alphanumeric_values['A'] == 10 &&
              qr_alphanumeric_values[':'] == 44 && qr_alphanumeric_values['a'] == QR_NOT_ALPHANUMERIC);
constexpr int QR_ALPHANUMERIC_PERCENT = 38;
static_assert(qr_alphanumeric_values['%'] == QR_ALPHANUMERIC_PERCENT);
