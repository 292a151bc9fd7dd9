#include "engine/linear/databar_expanded_encodation.h"

#include <optional>
#include <vector>

#include "engine/linear/databar_general_purpose.h"

namespace {

// No composite component is linked to the symbol.
constexpr std::string_view LINKAGE_FLAG = "0";

// Encodation methods: the method field, then compressed fields.
constexpr std::string_view GTIN_METHOD = "1";                 // (01) and any data
constexpr std::string_view GENERAL_METHOD = "00";             // any data
constexpr std::string_view WEIGHT_3103_METHOD = "0100";       // (01)(3103)
constexpr std::string_view WEIGHT_3202_3203_METHOD = "0101";  // (01)(3202) or (01)(3203)
constexpr std::string_view PRICE_392X_METHOD = "01100";       // (01)(392x) and any data
constexpr std::string_view PRICE_393X_METHOD = "01101";       // (01)(393x) and any data
constexpr std::string_view WEIGHT_AND_DATE_METHOD = "0111";   // (01)(310x or 320x), then (11), (13), (15) or (17)

// The compressed methods but (01) and any data take a GTIN of a variable
// measure trade item, indicator digit 9, and leave the indicator out.
constexpr char VARIABLE_MEASURE_INDICATOR = '9';
constexpr int GTIN_DIGIT_GROUPS = 4;
constexpr int GTIN_GROUP_BITS = 10;
constexpr int INDICATOR_BITS = 4;

constexpr int WEIGHT_BITS = 15;
constexpr int WEIGHT_3103_MAX = 32767;
constexpr int WEIGHT_3202_MAX = 9999;
constexpr int WEIGHT_3203_MAX = 22767;
constexpr int WEIGHT_3203_OFFSET = 10000;

constexpr int WEIGHT_AND_DECIMALS_BITS = 20;
constexpr int WEIGHT_WITH_DECIMALS_MAX = 99999;
constexpr int DECIMALS_FACTOR = 100000;
constexpr std::string_view DATE_AIS[] = {"11", "13", "15", "17"};
constexpr int DATE_AI_BITS = 2;
constexpr int DATE_BITS = 16;
constexpr int NO_DATE = 38400;
constexpr int DAYS_PER_YEAR_CODE = 384;
constexpr int DAYS_PER_MONTH_CODE = 32;

constexpr int PRICE_DECIMALS_BITS = 2;
constexpr int PRICE_DECIMALS_MAX = 3;
constexpr int CURRENCY_DIGITS = 3;
constexpr int CURRENCY_BITS = 10;

constexpr std::size_t GTIN_FIELD_LENGTH = 2 + 14;  // "01" and the 14 digits
constexpr std::size_t MEASURE_AI_LENGTH = 4;

// A way of encoding the element string: the head (linkage flag and method),
// the compressed fields, and the text left to the general-purpose field if
// the method has one; such a method puts a variable length symbol field
// between its head and its compressed fields.
struct Encodation {
  std::string head;
  std::string fields;
  std::optional<std::string> general_text;
};

using Elements = std::vector<std::pair<std::string, std::string>>;

int number_of(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Digits 2 to 13 of the GTIN, three at a time in ten bits.
std::string gtin_groups(const std::string& gtin) {
  std::string bits;
  for (int group = 0; group < GTIN_DIGIT_GROUPS; ++group)
    append_bits(bits, number_of(std::string_view(gtin).substr(1 + 3 * group, 3)), GTIN_GROUP_BITS);
  return bits;
}

bool starts_with_variable_measure_gtin(const Elements& elements) {
  return elements.size() >= 2 && elements[0].first == "01" && elements[0].second[0] == VARIABLE_MEASURE_INDICATOR;
}

Encodation method(std::string_view head, std::string fields, std::optional<std::string> general_text = {}) {
  return {std::string(LINKAGE_FLAG) + std::string(head), std::move(fields), std::move(general_text)};
}

std::optional<Encodation> general_method(const Gs1ElementString& element_string) {
  return method(GENERAL_METHOD, "", element_string.encoded);
}

std::optional<Encodation> gtin_method(const Gs1ElementString& element_string) {
  const Elements& elements = element_string.elements;
  if (elements[0].first != "01") return {};
  std::string fields;
  append_bits(fields, elements[0].second[0] - '0', INDICATOR_BITS);
  fields += gtin_groups(elements[0].second);
  return method(GTIN_METHOD, fields, element_string.encoded.substr(GTIN_FIELD_LENGTH));
}

std::optional<Encodation> weight_method(const Gs1ElementString& element_string) {
  const Elements& elements = element_string.elements;
  if (!starts_with_variable_measure_gtin(elements) || elements.size() != 2) return {};
  const auto& [ai, data] = elements[1];
  if (ai != "3103" && ai != "3202" && ai != "3203") return {};
  int weight = number_of(data);
  std::string fields = gtin_groups(elements[0].second);
  if (ai == "3103" && weight <= WEIGHT_3103_MAX) {
    append_bits(fields, weight, WEIGHT_BITS);
    return method(WEIGHT_3103_METHOD, fields);
  }
  if ((ai == "3202" && weight <= WEIGHT_3202_MAX) || (ai == "3203" && weight <= WEIGHT_3203_MAX)) {
    append_bits(fields, ai == "3203" ? weight + WEIGHT_3203_OFFSET : weight, WEIGHT_BITS);
    return method(WEIGHT_3202_3203_METHOD, fields);
  }
  return {};
}

// The method field's date AI bits (0 when there is no date) and the date.
std::optional<std::pair<int, int>> date_code(const Elements& elements) {
  if (elements.size() == 2) return std::pair{0, NO_DATE};
  for (int i = 0; i < static_cast<int>(std::size(DATE_AIS)); ++i) {
    if (elements[2].first != DATE_AIS[i]) continue;
    std::string_view date = elements[2].second;
    int code = number_of(date.substr(0, 2)) * DAYS_PER_YEAR_CODE +
               (number_of(date.substr(2, 2)) - 1) * DAYS_PER_MONTH_CODE + number_of(date.substr(4, 2));
    return std::pair{i, code};
  }
  return {};
}

std::optional<Encodation> weight_and_date_method(const Gs1ElementString& element_string) {
  const Elements& elements = element_string.elements;
  if (!starts_with_variable_measure_gtin(elements) || elements.size() > 3) return {};
  const auto& [ai, data] = elements[1];
  bool kilograms = ai.substr(0, 3) == "310";
  bool pounds = ai.substr(0, 3) == "320";
  std::optional<std::pair<int, int>> date = date_code(elements);
  if ((!kilograms && !pounds) || number_of(data) > WEIGHT_WITH_DECIMALS_MAX || !date) return {};
  std::string head(WEIGHT_AND_DATE_METHOD);
  append_bits(head, date->first, DATE_AI_BITS);
  head += pounds ? '1' : '0';
  std::string fields = gtin_groups(elements[0].second);
  append_bits(fields, (ai[3] - '0') * DECIMALS_FACTOR + number_of(data), WEIGHT_AND_DECIMALS_BITS);
  append_bits(fields, date->second, DATE_BITS);
  return method(head, fields);
}

std::optional<Encodation> price_method(const Gs1ElementString& element_string) {
  const Elements& elements = element_string.elements;
  if (!starts_with_variable_measure_gtin(elements)) return {};
  const std::string& ai = elements[1].first;
  bool with_currency = ai.substr(0, 3) == "393";
  if ((ai.substr(0, 3) != "392" && !with_currency) || ai[3] - '0' > PRICE_DECIMALS_MAX) return {};
  std::string fields = gtin_groups(elements[0].second);
  append_bits(fields, ai[3] - '0', PRICE_DECIMALS_BITS);
  std::size_t price_start = GTIN_FIELD_LENGTH + MEASURE_AI_LENGTH;
  if (with_currency) {
    append_bits(fields, number_of(std::string_view(elements[1].second).substr(0, CURRENCY_DIGITS)), CURRENCY_BITS);
    price_start += CURRENCY_DIGITS;
  }
  return method(with_currency ? PRICE_393X_METHOD : PRICE_392X_METHOD, fields,
                element_string.encoded.substr(price_start));
}

// The variable length symbol field: whether the symbol characters (the
// check character included) are odd in number, and whether more than 14.
std::string variable_length_field(int data_characters) {
  int symbol_characters = data_characters + 1;
  return {symbol_characters % 2 == 1 ? '1' : '0', symbol_characters > 14 ? '1' : '0'};
}

// The bits of the encodation in a symbol of at least min_data_characters
// data characters.
std::string bits_of(const Encodation& encodation, int min_data_characters) {
  if (!encodation.general_text) return encodation.head + encodation.fields;
  constexpr int VARIABLE_LENGTH_BITS = 2;
  int bits_before = static_cast<int>(encodation.head.size() + encodation.fields.size()) + VARIABLE_LENGTH_BITS;
  GeneralPurposeField field = databar_general_purpose_field(*encodation.general_text, bits_before, min_data_characters);
  return encodation.head + variable_length_field(field.data_characters) + encodation.fields + field.bits;
}

int data_characters_of(const std::string& bits) {
  return static_cast<int>(bits.size()) / DATABAR_EXPANDED_CHARACTER_BITS;
}

// One more data character when the check character and the data characters
// would leave one alone in the last row. Only the methods with a
// general-purpose field vary in length; the others fill 5 or 7 data
// characters, an even number of symbol characters.
std::string bits_in_rows(const Encodation& encodation, int segments) {
  std::string bits = bits_of(encodation, DATABAR_EXPANDED_MIN_DATA_CHARACTERS);
  int symbol_characters = data_characters_of(bits) + 1;
  if (symbol_characters % segments == 1) bits = bits_of(encodation, data_characters_of(bits) + 1);
  return bits;
}

}  // namespace

std::string databar_expanded_bits(const Gs1ElementString& element_string, int segments) {
  // On a tie the more compressed method wins.
  std::string best;
  for (auto encodation_of : {weight_method, weight_and_date_method, price_method, gtin_method, general_method}) {
    std::optional<Encodation> encodation = encodation_of(element_string);
    if (!encodation) continue;
    std::string bits = bits_in_rows(*encodation, segments);
    if (best.empty() || bits.size() < best.size()) best = bits;
  }
  return best;
}
