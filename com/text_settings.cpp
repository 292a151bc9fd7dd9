/*
 * Stores and reads the four text properties of the shared EncodeService workspace. Each BSTR
 * becomes the Windows-1252 field it is drawn from, or the UTF-8 data for CodedText. A failed put
 * leaves the field unchanged and records its message in refusals, one slot per setting, which a
 * later successful put of that setting clears. refused_setting_message reports the first message
 * still recorded, and clear_refused_settings forgets them all. FIELDS, NOT_REPRESENTABLE and
 * HOLDS_ZERO are indexed by TextSetting, so their rows follow its order.
 */
#include "com/text_settings.h"

#include <cstring>
#include <string>

#include "com/workspace.h"
#include "engine/barcode_symbol.h"
#include "platform/com/bstr.h"
#include "platform/kernel/codepage.h"

namespace {

// longest is in Windows-1252 characters for the three fixed fields and in UTF-8 bytes for
// CodedText.
struct SettingField {
  const char* property;
  std::size_t longest;  // characters the engine can encode or draw
  const char* too_long;
};

// In TextSetting order. CharSet, Prefix and Surfix are copied into the
// record's font_name, prefix and suffix, which hold 31, 15 and 15 characters;
// CodedText is kept whole as UTF-8, and the linear symbologies refuse it
// when it is more than their 99 characters of Windows-1252.
constexpr SettingField FIELDS[] = {
    {"CharSet", FONT_NAME_SIZE - 1, "error: CharSet is longer than 31 characters"},
    {"CodedText", MAX_DATA_BYTES, "error: CodedText is longer than 8000 bytes of UTF-8"},
    {"Prefix", AFFIX_SIZE - 1, "error: Prefix is longer than 15 characters"},
    {"Surfix", AFFIX_SIZE - 1, "error: Surfix is longer than 15 characters"},
};
constexpr const char* NOT_REPRESENTABLE[] = {
    "error: CharSet holds a character that Windows-1252 cannot represent",
    "error: CodedText holds a character that Windows-1252 cannot represent",
    "error: Prefix holds a character that Windows-1252 cannot represent",
    "error: Surfix holds a character that Windows-1252 cannot represent",
};
constexpr const char* HOLDS_ZERO[] = {
    "error: CharSet holds a zero character",
    "error: CodedText holds a zero character",
    "error: Prefix holds a zero character",
    "error: Surfix holds a zero character",
};
// Both message tables must match FIELDS row for row, as the next two assertions check.
constexpr int SETTING_COUNT = sizeof FIELDS / sizeof FIELDS[0];
static_assert(sizeof NOT_REPRESENTABLE / sizeof NOT_REPRESENTABLE[0] == SETTING_COUNT);
static_assert(sizeof HOLDS_ZERO / sizeof HOLDS_ZERO[0] == SETTING_COUNT);
// Ties the limit to the "8000 bytes" written into CodedText's message.
static_assert(MAX_DATA_BYTES == 8000);
// Each field holds longest characters plus a terminating zero, so the memcpy in put_text_setting
// of converted.size() + 1 bytes stays inside it.
static_assert(sizeof Workspace::char_set_value > FONT_NAME_SIZE - 1);
static_assert(sizeof Workspace::prefix_value > AFFIX_SIZE - 1);
static_assert(sizeof Workspace::surfix_value > AFFIX_SIZE - 1);

// The refusal message of each setting, null when its value was taken.
const char* refusals[SETTING_COUNT] = {};

// Every setting maps to storage in the global workspace. The final return is reached only by a
// value outside TextSetting.
char* field_of(TextSetting setting) {
  switch (setting) {
    case TextSetting::CHAR_SET: return workspace.char_set_value;
    case TextSetting::CODED_TEXT: return workspace.symbol.data_text;
    case TextSetting::PREFIX: return workspace.prefix_value;
    case TextSetting::SURFIX: return workspace.surfix_value;
  }
  return nullptr;
}

// The data is kept as UTF-8, whole; a zero character is the linear
// symbologies' to refuse.
const char* put_coded_text(std::u16string_view text) {
  // Unpaired surrogates fail the conversion, and the field and data are then left as they were.
  std::optional<std::string> utf8 = utf8_from_utf16(text);
  if (!utf8) return "error: CodedText is not valid UTF-16 text";
  // The limit is in UTF-8 bytes, measured after conversion.
  if (utf8->size() > FIELDS[static_cast<int>(TextSetting::CODED_TEXT)].longest)
    return FIELDS[static_cast<int>(TextSetting::CODED_TEXT)].too_long;
  set_symbol_data(workspace.symbol, *utf8, false);
  return nullptr;
}

}  // namespace

HRESULT put_text_setting(TextSetting setting, BSTR value) {
  int index = static_cast<int>(setting);
  if (setting == TextSetting::CODED_TEXT) {
    refusals[index] = put_coded_text(bstr_view(value));
    return refusals[index] != nullptr ? E_INVALIDARG : S_OK;
  }
  std::u16string_view text = bstr_view(value);
  std::string converted;
  const char* refusal = nullptr;
  // Checks run in order: zero character, then Windows-1252, then length. Only the first failure is
  // recorded, and a value failing all three reports the zero.
  if (text.find(u'\0') != std::u16string_view::npos)
    refusal = HOLDS_ZERO[index];
  else if (!ansi_from_utf16(text, converted))
    refusal = NOT_REPRESENTABLE[index];
  else if (converted.size() > FIELDS[index].longest)
    refusal = FIELDS[index].too_long;
  // Written on success as well, so a successful put clears any earlier refusal of this setting.
  refusals[index] = refusal;
  if (refusal != nullptr) return E_INVALIDARG;
  char* field = field_of(setting);
  // Copies the converted text with its terminating zero.
  std::memcpy(field, converted.c_str(), converted.size() + 1);
  return S_OK;
}

// Full field sizes, used by get_text_setting to bound strnlen.
std::size_t capacity_of(TextSetting setting) {
  switch (setting) {
    case TextSetting::CHAR_SET: return sizeof workspace.char_set_value;
    case TextSetting::CODED_TEXT: return sizeof workspace.symbol.data_text;
    case TextSetting::PREFIX: return sizeof workspace.prefix_value;
    case TextSetting::SURFIX: return sizeof workspace.surfix_value;
  }
  return 0;
}

BSTR get_text_setting(TextSetting setting) {
  const BarcodeSymbol& symbol = workspace.symbol;
  // When data_text does not hold the whole data, the UTF-8 data is read back instead. Invalid
  // UTF-8 there gives an empty string.
  if (setting == TextSetting::CODED_TEXT && symbol.data_text_fit != DataTextFit::WHOLE)
    return bstr_from(utf16_from_utf8(symbol.data).value_or(u""));
  const char* field = field_of(setting);
  // strnlen stops at the field's size, so a field without a zero is still read no further than its
  // end.
  return bstr_from(utf16_from_ansi(std::string_view(field, strnlen(field, capacity_of(setting)))));
}

const char* refused_setting_message() {
  // Scans in TextSetting order, so CharSet's refusal is reported before CodedText's when both
  // exist.
  for (const char* refusal : refusals)
    if (refusal != nullptr) return refusal;
  return nullptr;
}

void clear_refused_settings() {
  for (const char*& refusal : refusals) refusal = nullptr;
}
