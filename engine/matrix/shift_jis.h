// Shift JIS: the single bytes (ASCII 0x00-0x7F and halfwidth katakana
// 0xA1-0xDF) and the two-byte characters of JIS X 0208 (0x8140-0x9FFC and
// 0xE040-0xEBBF), the character set of QR Code's Kanji mode and of ECI 20.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr int NO_SHIFT_JIS = -1;

// The Shift JIS code of a character: one byte (0x00-0x7F, 0xA1-0xDF) or a
// two-byte code (lead byte times 256 plus trail byte); NO_SHIFT_JIS when it
// has none.
int shift_jis_from_unicode(char32_t c);

// The character a Shift JIS code stands for, or nullopt when it stands for
// none.
std::optional<char32_t> unicode_from_shift_jis(int code);

// The Shift JIS bytes of UTF-8 text, or nullopt when the text is not UTF-8
// or holds a character without a Shift JIS form.
std::optional<std::string> shift_jis_from_utf8(std::string_view text);
