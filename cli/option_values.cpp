// Conversions of option values: numbers, colours, and texts into the
// Windows-1252 fields of the symbol record.
#include "cli/option_values.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/kernel/codepage.h"

namespace {

std::optional<int> hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// The caller must supply two readable characters. For example, "E9" gives 14 * 16 + 9 = 233, and
// "G0" gives no byte.
std::optional<int> hex_byte(const char* pair) {
  std::optional<int> high = hex_digit(pair[0]);
  std::optional<int> low = hex_digit(pair[1]);
  if (!high || !low) return std::nullopt;
  return *high * 16 + *low;
}

struct Utf8Character {
  char32_t code_point;
  std::size_t length;
};

// Bytes of the sequence a lead byte opens; 0 for a byte that opens none.
std::size_t utf8_sequence_length(unsigned char lead) {
  // 0xC0 and 0xC1 can only start overlong forms, and leads above 0xF4 can only encode values above
  // U+10FFFF. Continuation bytes 0x80 to 0xBF also return 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The well-formed UTF-8 character at text[at], if there is one.
std::optional<Utf8Character> decode_utf8(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length = utf8_sequence_length(lead);
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // Both tables are indexed by the sequence length. For E2 82 AC: 0xE2 & 0x0F = 2, (2 << 6) | 0x02
  // = 0x82, then (0x82 << 6) | 0x2C = 0x20AC. E0 80 80 decodes to 0, which is below 0x800 and is
  // rejected as overlong.
  constexpr unsigned char lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t code_point = lead & lead_bits[length];
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    code_point = code_point << 6 | (byte(at + i) & 0x3F);
  }
  // UTF-16 surrogate code points are not characters, so they are rejected even when correctly
  // encoded.
  if (code_point < smallest[length] || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF))
    return std::nullopt;
  return Utf8Character{code_point, length};
}

// Why text cannot be converted: its first character outside Windows-1252,
// or the place where it stops being UTF-8.
UsageError describe_unconvertible(std::string_view text) {
  char message[96];
  // The whole text is walked again so the message can name the first culprit. The last return
  // covers text whose every character passed the checks.
  for (std::size_t at = 0; at < text.size();) {
    std::optional<Utf8Character> character = decode_utf8(text, at);
    if (!character) {
      std::snprintf(message, sizeof message, "not valid UTF-8 (byte 0x%02X at offset %zu)",
                    static_cast<unsigned char>(text[at]), at);
      return message;
    }
    if (unicode_to_ansi(character->code_point) < 0) {
      std::snprintf(message, sizeof message, "the character U+%04X is not in Windows-1252",
                    static_cast<unsigned>(character->code_point));
      return message;
    }
    at += character->length;
  }
  return "cannot be converted to Windows-1252";
}

UsageError too_long(std::size_t bytes, std::size_t capacity, const char* unit) {
  // The capacity counts the terminator, so the limit reported is capacity - 1. Callers whose limit
  // has no terminator pass most + 1.
  return "too long: " + std::to_string(bytes) + " " + unit + ", at most " + std::to_string(capacity - 1);
}

}  // namespace

UsageError parse_int32(const char* value, int& out) {
  const char* end = value + std::strlen(value);
  int parsed = 0;
  // from_chars reads decimal only, with no leading '+' and no spaces. "12x" stops early and is
  // rejected, and "3000000000" is reported as out of range.
  auto [stop, error] = std::from_chars(value, end, parsed);
  if (error == std::errc::result_out_of_range) return std::string("'") + value + "' is out of range";
  if (error != std::errc() || stop != end || stop == value) return std::string("'") + value + "' is not a whole number";
  out = parsed;
  return {};
}

UsageError parse_rgb_colour(const char* value, COLORREF& out) {
  std::optional<int> red, green, blue;
  // Exactly six hex digits are accepted, so "#FF8000" is rejected. "FF8000" gives red 255, green
  // 128 and blue 0.
  if (std::strlen(value) == 6) {
    red = hex_byte(value);
    green = hex_byte(value + 2);
    blue = hex_byte(value + 4);
  }
  if (!red || !green || !blue) return std::string("'") + value + "' is not a colour RRGGBB (six hex digits)";
  out = RGB(static_cast<BYTE>(*red), static_cast<BYTE>(*green), static_cast<BYTE>(*blue));
  return {};
}

UsageError parse_utf8_text(const char* value, std::string& out, std::size_t most) {
  std::string_view text(value);
  // The whole text is validated before its length is checked, so a bad byte is reported even in an
  // overlong value. The limit counts bytes, so "é" counts as 2.
  for (std::size_t at = 0; at < text.size();) {
    std::optional<Utf8Character> character = decode_utf8(text, at);
    if (!character) {
      char message[64];
      std::snprintf(message, sizeof message, "not valid UTF-8 (byte 0x%02X at offset %zu)",
                    static_cast<unsigned char>(text[at]), at);
      return message;
    }
    at += character->length;
  }
  if (text.size() > most) return too_long(text.size(), most + 1, "bytes");
  out.assign(text);
  return {};
}

UsageError parse_ansi_text(const char* value, char* field, std::size_t capacity) {
  std::string ansi;
  if (!ansi_from_utf8(value, ansi)) return describe_unconvertible(value);
  // capacity includes the terminator, so at most capacity - 1 converted bytes fit. The memcpy
  // copies the terminator as well.
  if (ansi.size() >= capacity) return too_long(ansi.size(), capacity, "bytes in Windows-1252");
  std::memcpy(field, ansi.c_str(), ansi.size() + 1);
  return {};
}

UsageError parse_hex_bytes(const char* value, std::string& bytes, std::size_t most) {
  std::size_t digits = std::strlen(value);
  // The length is checked before any digit is parsed. bytes changes only on success, so "41E9"
  // yields 'A' followed by 0xE9.
  if (digits % 2 != 0) return "an even number of hex digits is needed, two per byte";
  if (digits / 2 > most) return too_long(digits / 2, most + 1, "bytes");
  std::string parsed;
  for (std::size_t i = 0; i < digits; i += 2) {
    std::optional<int> byte = hex_byte(value + i);
    if (!byte) return std::string("'") + std::string(value + i, 2) + "' is not a hex byte";
    parsed += static_cast<char>(*byte);
  }
  bytes = std::move(parsed);
  return {};
}
