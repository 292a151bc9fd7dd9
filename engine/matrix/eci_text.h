// The bytes a 2D symbol carries for a text, and the Extended Channel
// Interpretation (ECI) designator that tells a reader their character set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/matrix/symbol_data.h"

constexpr int ECI_ISO_8859_1 = 3;
constexpr int ECI_SHIFT_JIS = 20;
constexpr int ECI_UTF_8 = 26;
constexpr int ECI_NONE = -1;  // no designator: readers assume ISO 8859-1

struct EciBytes {
  int eci = ECI_NONE;
  std::string bytes;
};

// The code points of UTF-8 text, or nullopt when it is not well-formed
// (overlong forms, surrogates and values past U+10FFFF are refused).
std::optional<std::u32string> decode_utf8(std::string_view text);

// ISO 8859-1 bytes of the text, or nullopt when a character lies beyond U+00FF.
std::optional<std::string> latin1_from_utf8(std::string_view text);

// The bytes to encode and the designator to write before them:
// - raw bytes go as they are, after the designator asked for, if any;
// - text without a designator asked for goes as ISO 8859-1 bytes without
//   one when every character fits, else as UTF-8 after ECI 26;
// - text with a designator asked for is written in that character set (3,
//   20 or 26).
// nullopt with an "error: ..." message when the text is not UTF-8, the
// designator is out of range (0 to 999999) or not one of those, or the text
// cannot be written in its character set.
std::optional<EciBytes> eci_bytes(const SymbolData& data, std::string& error);
