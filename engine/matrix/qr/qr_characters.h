// The data as QR Code's modes see it: characters, each with the bytes byte
// mode writes for it in every character set the text may use, its Kanji
// mode value and its cost in every set and mode; and the ECI designator of
// each set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/matrix/qr/qr_modes.h"
#include "engine/matrix/symbol_data.h"

constexpr int QR_MAX_CHARSETS = 3;
constexpr int QR_NO_ECI = -1;

struct QrCharacter {
  std::array<std::uint32_t, QR_MAX_CHARSETS> offset{};     // its first byte in each set's bytes
  std::array<std::uint8_t, QR_MAX_CHARSETS> byte_count{};  // its bytes in each set; 0 where the set has none
  std::uint16_t kanji = 0;                                 // its Kanji mode value, where Kanji mode carries it
  // In sixths of a bit, by set and mode; 0 where the mode cannot carry it.
  std::array<std::array<std::uint8_t, QR_MODES>, QR_MAX_CHARSETS> cost{};
};

// Segments of one set follow its designator; a text whose only set has no
// designator is read in the reader's default set.
struct QrText {
  int charsets = 1;
  std::array<int, QR_MAX_CHARSETS> eci{QR_NO_ECI, QR_NO_ECI, QR_NO_ECI};
  std::array<std::string, QR_MAX_CHARSETS> bytes;
  std::vector<QrCharacter> characters;
  bool gs1 = false;  // FNC1 first; GS in bytes stands for a separator
};

// The ways the data can be written in QR Code or Micro QR so that readers
// return it exactly, one or more (the encoder keeps the one that gives the
// smaller symbol); empty with an "error: ..." message when there is none
// (text that is not UTF-8, an ECI the text cannot be written in or out of
// range, an ECI or GS1 data asked of Micro QR, text Micro QR cannot carry).
std::vector<QrText> qr_texts(const SymbolData& data, bool micro, std::string& error);

// How a set writes characters as bytes.
enum class QrCharset { ascii, iso_8859_1, shift_jis, utf_8 };

struct QrTextCharset {
  QrCharset charset;
  int eci;           // its designator, QR_NO_ECI for none
  bool kanji;        // Kanji mode may carry the characters that have a two-byte Shift JIS code
  bool unambiguous;  // leaves out the characters some readers read otherwise in Shift JIS
};

// The characters of text in the sets given; nullopt when a character has
// no form in any of them.
std::optional<QrText> qr_text_in(std::u32string_view text, std::span<const QrTextCharset> charsets, bool gs1);

// Bytes as they are, each one character, in one set.
QrText qr_byte_text(std::string_view bytes, int eci, bool gs1);

// The 13-bit Kanji mode value of a two-byte Shift JIS code in 0x8140-0x9FFC
// or 0xE040-0xEBBF, or -1 for any other code.
int kanji_mode_value(int shift_jis_code);

// The alphanumeric values a character of the text writes in a set: in GS1
// data a GS separator is written as % and a literal % as %%.
int qr_alphanumeric_values_of(const QrText& text, const QrCharacter& character, int charset, int (&values)[2]);
