/*
 * Turns DataBar data into a DataBarSymbol and returns an error message, or an empty string on
 * success. Expanded kinds parse the data as a GS1 element string and pass it, with a checked
 * segment count, to the expanded encoder. The other kinds accept only a GTIN: 13 or 14 digits, or
 * bracketed text that must parse to the single element (01). Its first 13 digits are then encoded
 * as a number.
 */
#include "engine/linear/databar.h"

#include <algorithm>

#include "engine/gs1/gs1_checks.h"
#include "engine/linear/databar_encoders.h"

namespace {

constexpr std::size_t GTIN_DIGITS = 14;
constexpr std::string_view GTIN_AI = "01";
// Digits compare as characters in order, so any indicator above "1" is refused for Limited.
constexpr char LIMITED_HIGHEST_INDICATOR = '1';
constexpr int MIN_SEGMENTS = 2;
constexpr int MAX_SEGMENTS = 22;

constexpr char GTIN_FORMS[] = "a GTIN of 13 or 14 digits, or (01) and its 14 digits";

bool is_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The bracket text of the GTIN forms: "(01)" and the 14 digits, the check
// digit added to 13; empty when the data is in none of the forms.
std::string gtin_bracket_text(std::string_view data) {
  // Example: 13 digits become "(01)" followed by those digits and their computed check digit.
  if (data.size() == GTIN_DIGITS - 1 && is_digits(data))
    return "(01)" + std::string(data) + std::to_string(gs1_check_digit(data));
  if (data.size() == GTIN_DIGITS && is_digits(data)) return "(01)" + std::string(data);
  // Any text opening with "(" goes to the GS1 parser unchanged, which decides whether it is valid.
  if (data.substr(0, 1) == "(") return std::string(data);
  return "";
}

std::string encode_gtin_form(DataBarKind kind, std::string_view data, DataBarSymbol& out) {
  std::string bracket_text = gtin_bracket_text(data);
  if (bracket_text.empty()) return "error: DataBar takes " + std::string(GTIN_FORMS);
  Gs1ElementString element_string;
  std::string error = parse_gs1(bracket_text, element_string);
  if (!error.empty()) return error;
  if (element_string.elements.size() != 1 || element_string.elements[0].first != GTIN_AI)
    return "error: DataBar takes " + std::string(GTIN_FORMS) + ", and nothing else";
  const std::string& gtin = element_string.elements[0].second;
  if (kind == DataBarKind::LIMITED && gtin[0] > LIMITED_HIGHEST_INDICATOR)
    return "error: DataBar Limited takes only GTINs of indicator digit 0 or 1 (the first of the 14 digits); " +
           gtin.substr(0, 1) + " given";
  // The first 13 digits are below 10^13, so they fit in a 64-bit integer.
  std::int64_t value = std::stoll(gtin.substr(0, GTIN_DIGITS - 1));
  out = kind == DataBarKind::LIMITED ? encode_databar_limited(value) : encode_databar_omni(kind, value);
  out.shown = element_string.shown;
  return "";
}

std::string encode_element_string_form(DataBarKind kind, std::string_view data, int segments, DataBarSymbol& out) {
  // Only Expanded Stacked checks the segment count. Plain Expanded receives it unchecked.
  if (kind == DataBarKind::EXPANDED_STACKED &&
      (segments < MIN_SEGMENTS || segments > MAX_SEGMENTS || segments % 2 != 0))
    return "error: DataBar Expanded Stacked takes an even number of segments per row from 2 to 22; " +
           std::to_string(segments) + " given";
  Gs1ElementString element_string;
  std::string error = parse_gs1(data, element_string);
  // The expanded encoder runs only when parsing gave no error; either error is returned.
  if (error.empty()) error = encode_databar_expanded(kind, element_string, segments, out);
  return error;
}

}  // namespace

std::string encode_databar(DataBarKind kind, std::string_view data, const DataBarSettings& settings,
                           DataBarSymbol& out) {
  bool expanded = kind == DataBarKind::EXPANDED || kind == DataBarKind::EXPANDED_STACKED;
  return expanded ? encode_element_string_form(kind, data, settings.segments, out) : encode_gtin_form(kind, data, out);
}
