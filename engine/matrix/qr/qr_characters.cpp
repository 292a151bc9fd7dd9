#include "engine/matrix/qr/qr_characters.h"

#include "engine/matrix/eci_text.h"
#include "engine/matrix/shift_jis.h"

namespace {

constexpr int KANJI_LOW_FIRST = 0x8140;
constexpr int KANJI_LOW_LAST = 0x9FFC;
constexpr int KANJI_HIGH_FIRST = 0xE040;
constexpr int KANJI_HIGH_LAST = 0xEBBF;
constexpr int KANJI_LOW_OFFSET = 0x8140;
constexpr int KANJI_HIGH_OFFSET = 0xC140;
constexpr int KANJI_LEAD_WEIGHT = 0xC0;

constexpr char MICRO_QR_TEXT_REFUSED[] =
    "error: Micro QR has no ECI: text beyond ISO 8859-1 must be Kanji mode characters with ASCII other than \\ and ~";

int alphanumeric_values_of_byte(unsigned char byte, bool gs1, int (&values)[2]) {
  if (gs1 && byte == static_cast<unsigned char>(GS1_SEPARATOR)) {
    values[0] = QR_ALPHANUMERIC_PERCENT;
    return 1;
  }
  const int value = qr_alphanumeric_values[byte];
  if (value == QR_NOT_ALPHANUMERIC) return 0;
  values[0] = value;
  if (!gs1 || value != QR_ALPHANUMERIC_PERCENT) return 1;
  values[1] = value;
  return 2;
}

// A character's costs in one set from its bytes there: a single byte may
// also go in numeric or alphanumeric mode.
void set_costs(QrCharacter& c, int charset, std::string_view bytes, bool gs1) {
  c.byte_count[charset] = static_cast<std::uint8_t>(bytes.size());
  auto& cost = c.cost[charset];
  cost[QR_BYTE] = static_cast<std::uint8_t>(bytes.size() * qr_character_cost[QR_BYTE]);
  if (bytes.size() != 1) return;
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte >= '0' && byte <= '9') cost[QR_NUMERIC] = qr_character_cost[QR_NUMERIC];
  int values[2];
  cost[QR_ALPHANUMERIC] =
      static_cast<std::uint8_t>(alphanumeric_values_of_byte(byte, gs1, values) * qr_character_cost[QR_ALPHANUMERIC]);
}

std::string utf8_of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// Common readers read the bytes of Kanji mode as bytes in the character set
// of the ECI in force, and guess the set of bytes written without one:
// Shift JIS or UTF-8 as often as ISO 8859-1, even for a first segment
// without designator in a symbol that has one later. So only these
// round-trip exactly:
// - ASCII without a designator;
// - ASCII and Kanji mode without a designator (Kanji mode is Shift JIS to
//   every reader), and nothing else in the symbol;
// - ISO 8859-1 bytes after ECI 3, UTF-8 bytes after ECI 26, Shift JIS
//   bytes and Kanji mode after ECI 20, the designator changing between
//   segments as needed.
// Some readers take the Shift JIS backslash and tilde for the yen sign and
// the overline, and 0x817C for the fullwidth hyphen-minus rather than the
// minus sign: those characters are never written in Shift JIS.
constexpr char32_t SHIFT_JIS_READ_OTHERWISE[] = {U'\\', U'~', U'\u2212'};

bool read_otherwise(char32_t c) {
  for (char32_t other : SHIFT_JIS_READ_OTHERWISE)
    if (c == other) return true;
  return false;
}

// The bytes of a character in the set; empty when it has none.
std::string bytes_in(char32_t c, QrCharset charset) {
  switch (charset) {
    case QrCharset::ascii: return c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string();
    case QrCharset::iso_8859_1: return c <= 0xFF ? std::string(1, static_cast<char>(c)) : std::string();
    case QrCharset::utf_8: return utf8_of(c);
    case QrCharset::shift_jis: {
      const int code = shift_jis_from_unicode(c);
      if (code == NO_SHIFT_JIS) return {};
      if (code <= 0xFF) return std::string(1, static_cast<char>(code));
      return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
  }
  return {};
}

int kanji_value_of(char32_t c) { return c < 0x80 ? -1 : kanji_mode_value(shift_jis_from_unicode(c)); }

bool all_below(const std::u32string& text, char32_t limit) {
  for (char32_t c : text)
    if (c >= limit) return false;
  return true;
}

// The sets the text is written in without an ECI asked for.
constexpr QrTextCharset PLAIN[] = {{QrCharset::iso_8859_1, QR_NO_ECI, false, false}};
constexpr QrTextCharset ASCII_AND_KANJI[] = {{QrCharset::ascii, QR_NO_ECI, true, true}};
constexpr QrTextCharset DESIGNATED[] = {{QrCharset::iso_8859_1, ECI_ISO_8859_1, false, false},
                                        {QrCharset::shift_jis, ECI_SHIFT_JIS, true, true},
                                        {QrCharset::utf_8, ECI_UTF_8, false, false}};
constexpr QrTextCharset ASKED_SHIFT_JIS[] = {{QrCharset::shift_jis, ECI_SHIFT_JIS, true, false}};

// Text without an ECI asked for. Micro QR has no ECI: ISO 8859-1 text goes
// as bytes (its default set), other text only as ASCII and Kanji mode.
std::vector<QrText> chosen_eci_texts(const std::u32string& characters, bool micro, bool gs1) {
  if (all_below(characters, 0x80) || (micro && all_below(characters, 0x100)))
    return {*qr_text_in(characters, PLAIN, gs1)};
  std::vector<QrText> texts;
  if (std::optional<QrText> text = qr_text_in(characters, ASCII_AND_KANJI, gs1)) texts.push_back(std::move(*text));
  if (!micro) texts.push_back(*qr_text_in(characters, DESIGNATED, gs1));
  return texts;
}

// Raw bytes, or text in the character set of the ECI asked for.
std::vector<QrText> asked_eci_texts(const SymbolData& data, std::string& error) {
  std::optional<EciBytes> written = eci_bytes(data, error);
  if (!written) return {};
  if (data.raw || written->eci != ECI_SHIFT_JIS) return {qr_byte_text(written->bytes, written->eci, data.gs1)};
  return {*qr_text_in(*decode_utf8(data.bytes), ASKED_SHIFT_JIS, data.gs1)};
}

}  // namespace

int kanji_mode_value(int code) {
  int shifted;
  if (code >= KANJI_LOW_FIRST && code <= KANJI_LOW_LAST) shifted = code - KANJI_LOW_OFFSET;
  else if (code >= KANJI_HIGH_FIRST && code <= KANJI_HIGH_LAST) shifted = code - KANJI_HIGH_OFFSET;
  else return -1;
  return (shifted >> 8) * KANJI_LEAD_WEIGHT + (shifted & 0xFF);
}

int qr_alphanumeric_values_of(const QrText& text, const QrCharacter& character, int charset, int (&values)[2]) {
  if (character.byte_count[charset] != 1) return 0;
  const auto byte = static_cast<unsigned char>(text.bytes[charset][character.offset[charset]]);
  return alphanumeric_values_of_byte(byte, text.gs1, values);
}

std::optional<QrText> qr_text_in(std::u32string_view characters, std::span<const QrTextCharset> charsets, bool gs1) {
  QrText text;
  text.charsets = static_cast<int>(charsets.size());
  text.gs1 = gs1;
  text.characters.reserve(characters.size());
  for (char32_t c : characters) {
    QrCharacter character;
    bool written = false;
    for (int set = 0; set < text.charsets; ++set) {
      const QrTextCharset& charset = charsets[set];
      const bool left_out = charset.unambiguous && read_otherwise(c);
      const std::string bytes = left_out ? std::string() : bytes_in(c, charset.charset);
      character.offset[set] = static_cast<std::uint32_t>(text.bytes[set].size());
      text.bytes[set] += bytes;
      set_costs(character, set, bytes, gs1);
      const int kanji = charset.kanji && !left_out ? kanji_value_of(c) : -1;
      if (kanji >= 0) {
        character.kanji = static_cast<std::uint16_t>(kanji);
        character.cost[set][QR_KANJI] = qr_character_cost[QR_KANJI];
      }
      written = written || !bytes.empty() || kanji >= 0;
    }
    if (!written) return std::nullopt;
    text.characters.push_back(character);
  }
  for (int set = 0; set < text.charsets; ++set) text.eci[set] = charsets[set].eci;
  return text;
}

QrText qr_byte_text(std::string_view bytes, int eci, bool gs1) {
  QrText text;
  text.eci[0] = eci;
  text.gs1 = gs1;
  text.bytes[0] = std::string(bytes);
  text.characters.resize(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text.characters[i].offset[0] = static_cast<std::uint32_t>(i);
    set_costs(text.characters[i], 0, bytes.substr(i, 1), gs1);
  }
  return text;
}

std::vector<QrText> qr_texts(const SymbolData& data, bool micro, std::string& error) {
  if (micro && data.eci != ECI_NONE) {
    error = "error: Micro QR cannot carry an ECI designator";
    return {};
  }
  if (micro && data.gs1) {
    error = "error: Micro QR cannot carry GS1 data (it has no FNC1)";
    return {};
  }
  if (data.raw || data.eci != ECI_NONE) return asked_eci_texts(data, error);
  std::optional<std::u32string> characters = decode_utf8(data.bytes);
  if (!characters) {
    error = "error: the data is not UTF-8 text";
    return {};
  }
  std::vector<QrText> texts = chosen_eci_texts(*characters, micro, data.gs1);
  if (texts.empty()) error = MICRO_QR_TEXT_REFUSED;
  return texts;
}
