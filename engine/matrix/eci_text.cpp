/*
 * Checks UTF-8 strictly and converts text into the bytes and ECI designator that a 2D symbol
 * carries. decode_utf8 is the check that the other two functions rest on. latin1_from_utf8 narrows
 * its code points to one byte each. eci_bytes picks the character set from the designator asked
 * for, and falls back to UTF-8 under ECI 26 when no designator was asked for and a character lies
 * past U+00FF.
 */
#include "engine/matrix/eci_text.h"

#include "engine/matrix/shift_jis.h"

namespace {

constexpr int MAX_ECI = 999999;

// The length of the UTF-8 sequence a lead byte starts, 0 for a byte that
// cannot start one.
int sequence_length(unsigned char lead) {
  // Continuation bytes 0x80-0xBF, 0xC0 and 0xC1 (which could only start overlong forms) and 0xF5
  // and above (past U+10FFFF) all fall through to 0.
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    auto lead = static_cast<unsigned char>(text[i]);
    int length = sequence_length(lead);
    // The length test refuses a sequence cut off at the end of the text.
    if (length == 0 || i + length > text.size()) return std::nullopt;
    // 0x7F >> length keeps the payload bits of the lead byte. For example, "é" (C3 A9) gives 0xC3
    // & 0x1F = 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length; a smaller value is overlong. For example, E0 80 80 decodes to 0, which is
    // below 0x800, so it is refused.
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    out.push_back(code);
    i += length;
  }
  return out;
}

std::optional<std::string> latin1_from_utf8(std::string_view text) {
  std::optional<std::u32string> code_points = decode_utf8(text);
  if (!code_points) return std::nullopt;
  std::string out;
  out.reserve(code_points->size());
  for (char32_t c : *code_points) {
    // One character past U+00FF fails the whole text, and the caller then chooses another
    // character set.
    if (c > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::optional<EciBytes> eci_bytes(const SymbolData& data, std::string& error) {
  // ECI_NONE (-1) is exempt from the range check.
  if (data.eci != ECI_NONE && (data.eci < 0 || data.eci > MAX_ECI)) {
    error = "error: ECI " + std::to_string(data.eci) + " is out of range (0 to 999999)";
    return std::nullopt;
  }
  // Raw bytes skip the UTF-8 check and keep any designator in range, including designators the
  // text path refuses.
  if (data.raw) return EciBytes{data.eci, std::string(data.bytes)};
  if (!decode_utf8(data.bytes)) {
    error = "error: the data is not UTF-8 text";
    return std::nullopt;
  }
  switch (data.eci) {
    case ECI_NONE:
      // "Straße" goes as ISO 8859-1 bytes without a designator; text with a character past U+00FF
      // goes unchanged as UTF-8 under ECI 26.
      if (std::optional<std::string> latin1 = latin1_from_utf8(data.bytes)) return EciBytes{ECI_NONE, *latin1};
      return EciBytes{ECI_UTF_8, std::string(data.bytes)};
    case ECI_ISO_8859_1:
      if (std::optional<std::string> latin1 = latin1_from_utf8(data.bytes)) return EciBytes{ECI_ISO_8859_1, *latin1};
      error = "error: the text holds a character ISO 8859-1 (ECI 3) cannot represent";
      return std::nullopt;
    case ECI_SHIFT_JIS:
      if (std::optional<std::string> shift_jis = shift_jis_from_utf8(data.bytes)) return EciBytes{ECI_SHIFT_JIS, *shift_jis};
      error = "error: the text holds a character Shift JIS (ECI 20) cannot represent";
      return std::nullopt;
    case ECI_UTF_8:
      return EciBytes{ECI_UTF_8, std::string(data.bytes)};
    default:
      error = "error: ECI " + std::to_string(data.eci) + " is not supported for text (3, 20 or 26)";
      return std::nullopt;
  }
}
