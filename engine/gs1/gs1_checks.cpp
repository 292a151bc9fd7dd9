#include "engine/gs1/gs1_checks.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

#include "engine/check_digits.h"

namespace {

constexpr std::string_view SET_82_PUNCTUATION = "!\"%&'()*+,-./:;<=>?_";
constexpr std::string_view SET_39_PUNCTUATION = "#-/";
constexpr std::string_view SET_64_PUNCTUATION = "-_=";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

bool in_charset(char c, Gs1Charset charset) {
  switch (charset) {
    case Gs1Charset::digits:
      return is_digit(c);
    case Gs1Charset::set82:
      return is_digit(c) || is_upper(c) || is_lower(c) || SET_82_PUNCTUATION.find(c) != std::string_view::npos;
    case Gs1Charset::set39:
      return is_digit(c) || is_upper(c) || SET_39_PUNCTUATION.find(c) != std::string_view::npos;
    case Gs1Charset::set64:
      return is_digit(c) || is_upper(c) || is_lower(c) || SET_64_PUNCTUATION.find(c) != std::string_view::npos;
  }
  return false;
}

std::string_view charset_name(Gs1Charset charset) {
  switch (charset) {
    case Gs1Charset::digits:
      return "a digit";
    case Gs1Charset::set82:
      return "in GS1 character set 82";
    case Gs1Charset::set39:
      return "in GS1 character set 39";
    case Gs1Charset::set64:
      return "in GS1 character set 64";
  }
  return "";
}

std::string ai_error(std::string_view ai, const std::string& rule) {
  return "error: AI (" + std::string(ai) + ") " + rule;
}

// "14 digits", "up to 20 characters", "6 digits, then optionally 6 digits".
std::string format_of(const Gs1Ai& entry) {
  std::string format;
  for (const Gs1Component& component : entry.components) {
    if (component.min_length == 0) break;
    if (!format.empty()) format += component.optional ? ", then optionally " : ", then ";
    bool fixed = component.min_length == component.max_length;
    format += (fixed ? "" : "up to ") + std::to_string(component.max_length);
    format += component.charset == Gs1Charset::digits ? " digits" : " characters";
  }
  return format;
}

// The data cut into the entry's components; empty when its length fits
// none of the ways the components allow.
std::vector<std::string_view> split_components(const Gs1Ai& entry, std::string_view data) {
  std::vector<std::string_view> parts;
  std::size_t position = 0;
  for (const Gs1Component& component : entry.components) {
    std::size_t left = data.size() - position;
    if (component.min_length == 0 || (left == 0 && component.optional)) break;
    bool fixed = component.min_length == component.max_length;
    std::size_t length = fixed ? static_cast<std::size_t>(component.min_length) : left;
    if (length > left || length < static_cast<std::size_t>(component.min_length) ||
        length > static_cast<std::size_t>(component.max_length))
      return {};
    parts.push_back(data.substr(position, length));
    position += length;
  }
  if (position != data.size()) return {};
  return parts;
}

std::string shown_character(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
  char text[16];
  std::snprintf(text, sizeof text, "byte 0x%02X", byte);
  return text;
}

// How a date or time rule reads its digits: year digits (0 for no date),
// whether day 00 is allowed, then two-digit time fields ('h' hour, 'm'
// minute, 's' second).
struct DateTimeLayout {
  int year_digits;
  bool day_may_be_zero;
  std::string_view time_fields;
};

constexpr DateTimeLayout date_time_layout(Gs1Rule rule) {
  switch (rule) {
    case Gs1Rule::date_yymmd0:
      return {2, true, ""};
    case Gs1Rule::date_yymmdd:
      return {2, false, ""};
    case Gs1Rule::date_yymmddhh:
      return {2, false, "h"};
    case Gs1Rule::date_yymmddhhmm:
      return {2, false, "hm"};
    case Gs1Rule::date_yyyymmdd:
      return {4, false, ""};
    case Gs1Rule::date_yyyymmddhhmm:
      return {4, false, "hm"};
    case Gs1Rule::time_hhmm:
      return {0, false, "hm"};
    case Gs1Rule::minutes:
      return {0, false, "m"};
    case Gs1Rule::seconds:
      return {0, false, "s"};
    default:
      return {0, false, ""};
  }
}

int number_at(std::string_view digits, std::size_t position, std::size_t length) {
  int value = 0;
  for (std::size_t i = position; i < position + length; ++i) value = value * 10 + (digits[i] - '0');
  return value;
}

// A two-digit year is taken within 50 years of today, so that 00 is 2000:
// every such year divisible by 4 is a leap year.
bool is_leap_year(int year, int year_digits) {
  if (year_digits == 2) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month, int year_digits) {
  constexpr std::array<int, 12> days = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year, year_digits) ? 29 : days[month - 1];
}

std::string two_digits(int value) {
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

std::string check_date(std::string_view ai, const DateTimeLayout& layout, std::string_view digits) {
  auto year_digits = static_cast<std::size_t>(layout.year_digits);
  int year = number_at(digits, 0, year_digits);
  int month = number_at(digits, year_digits, 2);
  int day = number_at(digits, year_digits + 2, 2);
  std::string date(digits.substr(0, year_digits + 4));
  if (month < 1 || month > 12)
    return ai_error(ai, "holds an impossible date " + date + ": there is no month " + two_digits(month));
  if ((day == 0 && !layout.day_may_be_zero) || day > days_in_month(year, month, layout.year_digits))
    return ai_error(
        ai, "holds an impossible date " + date + ": month " + two_digits(month) + " has no day " + two_digits(day));
  return "";
}

std::string check_time(std::string_view ai, std::string_view time_fields, std::string_view digits) {
  for (std::size_t i = 0; i < time_fields.size(); ++i) {
    int value = number_at(digits, 2 * i, 2);
    bool hour = time_fields[i] == 'h';
    if (value <= (hour ? 23 : 59)) continue;
    std::string_view field = hour ? "hour " : time_fields[i] == 'm' ? "minute " : "second ";
    return ai_error(ai, "holds an impossible time " + std::string(digits) + ": there is no " + std::string(field) +
                            two_digits(value));
  }
  return "";
}

std::string check_date_time(std::string_view ai, Gs1Rule rule, std::string_view digits) {
  DateTimeLayout layout = date_time_layout(rule);
  if (layout.year_digits > 0) {
    std::string error = check_date(ai, layout, digits);
    if (!error.empty()) return error;
    digits.remove_prefix(static_cast<std::size_t>(layout.year_digits) + 4);
  }
  return check_time(ai, layout.time_fields, digits);
}

std::string check_rule(std::string_view ai, const Gs1Component& component, std::string_view part) {
  switch (component.rule) {
    case Gs1Rule::none:
      return "";
    case Gs1Rule::check_digit: {
      int expected = gs1_check_digit(part.substr(0, part.size() - 1));
      if (part.back() - '0' == expected) return "";
      return ai_error(ai,
                      "check digit is " + std::string(1, part.back()) + "; it should be " + std::to_string(expected));
    }
    case Gs1Rule::flag:
      return part == "0" || part == "1" ? "" : ai_error(ai, "takes a flag of 0 or 1; " + std::string(part) + " given");
    case Gs1Rule::minus_sign:
      return part == "-" ? ""
                         : ai_error(ai, "may end only with a minus sign '-'; " + shown_character(part[0]) + " given");
    case Gs1Rule::slash:
      return part == "/" ? "" : ai_error(ai, "takes '/' between its digits; " + shown_character(part[0]) + " given");
    default:
      return check_date_time(ai, component.rule, part);
  }
}

std::string check_characters(std::string_view ai, const Gs1Component& component, std::string_view part,
                             std::size_t offset) {
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (in_charset(part[i], component.charset)) continue;
    return ai_error(ai, "data has " + shown_character(part[i]) + " at position " + std::to_string(offset + i + 1) +
                            ", which is not " + std::string(charset_name(component.charset)));
  }
  return "";
}

// An AI of the element string that needs one of some others beside it.
struct Requirement {
  std::string_view first;  // the AI, or the first of a run of AIs
  std::string_view last;
  std::array<std::string_view, 4> any_of;
};

// The long-standing mandatory associations of AIs of the GS1 General
// Specifications: a count of trade items (37) goes with the GTIN of what is
// counted (02 or 8026) and 02 and 8026 with the count; a serial number (21)
// identifies an instance of a GTIN (01) or ITIP (8006); a batch, the trade
// item dates and the variant (10, 11, 13, 15 to 17, 20) qualify a trade item
// (01, 02, 8006 or 8026); a secondary serial (250) goes with a serial number;
// a GLN extension (254) with a physical location (414); a CPID serial (8011)
// with its CPID (8010); a service relation instance (8019) with its GSRN
// (8017 or 8018); a payment slip reference (8020) with the pay-to GLN (415).
constexpr Requirement requirements[] = {
    {"02", "02", {"37"}},
    {"10", "11", {"01", "02", "8006", "8026"}},
    {"13", "13", {"01", "02", "8006", "8026"}},
    {"15", "17", {"01", "02", "8006", "8026"}},
    {"20", "20", {"01", "02", "8006", "8026"}},
    {"21", "21", {"01", "8006"}},
    {"250", "250", {"21"}},
    {"254", "254", {"414"}},
    {"37", "37", {"02", "8026"}},
    {"8011", "8011", {"8010"}},
    {"8019", "8019", {"8017", "8018"}},
    {"8020", "8020", {"415"}},
    {"8026", "8026", {"37"}},
};

// AIs that identify an item in two ways that cannot both hold.
constexpr std::pair<std::string_view, std::string_view> exclusive_pairs[] = {{"01", "02"}};

// The data of each AI of the element string, by AI.
using ElementsByAi = std::map<std::string, std::string, std::less<>>;

std::string requirement_text(const Requirement& requirement) {
  std::string text = "requires AI (" + std::string(requirement.any_of[0]) + ")";
  for (std::size_t i = 1; i < requirement.any_of.size() && !requirement.any_of[i].empty(); ++i)
    text += (i + 1 < requirement.any_of.size() && !requirement.any_of[i + 1].empty() ? ", (" : " or (") +
            std::string(requirement.any_of[i]) + ")";
  return text;
}

std::string check_requirement(const Requirement& requirement, const ElementsByAi& by_ai) {
  auto first = by_ai.lower_bound(requirement.first);
  for (auto element = first; element != by_ai.end() && element->first <= requirement.last; ++element) {
    if (element->first.size() != requirement.first.size()) continue;
    bool met = std::any_of(requirement.any_of.begin(), requirement.any_of.end(),
                           [&](std::string_view other) { return !other.empty() && by_ai.count(other) > 0; });
    if (!met) return ai_error(element->first, requirement_text(requirement));
  }
  return "";
}

}  // namespace

int gs1_check_digit(std::string_view digits) {
  int count = static_cast<int>(digits.size());
  // The digit next to the check digit weighs 3.
  return count % 2 == 1 ? alternating_weight_mod10(digits.data(), count, 3, 1)
                        : alternating_weight_mod10(digits.data(), count, 1, 3);
}

std::string check_gs1_data(std::string_view ai, const Gs1Ai& entry, std::string_view data) {
  std::vector<std::string_view> parts = split_components(entry, data);
  if (parts.empty()) return ai_error(ai, "takes " + format_of(entry) + "; " + std::to_string(data.size()) + " given");
  std::size_t offset = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string error = check_characters(ai, entry.components[i], parts[i], offset);
    if (error.empty()) error = check_rule(ai, entry.components[i], parts[i]);
    if (!error.empty()) return error;
    offset += parts[i].size();
  }
  return "";
}

std::string check_gs1_associations(const std::vector<std::pair<std::string, std::string>>& elements) {
  ElementsByAi by_ai;
  for (const auto& [ai, data] : elements) {
    auto [element, added] = by_ai.emplace(ai, data);
    if (!added && element->second != data) return ai_error(ai, "appears twice with different data");
  }
  for (const Requirement& requirement : requirements) {
    std::string error = check_requirement(requirement, by_ai);
    if (!error.empty()) return error;
  }
  for (const auto& [one, other] : exclusive_pairs)
    if (by_ai.count(one) > 0 && by_ai.count(other) > 0)
      return "error: AIs (" + std::string(one) + ") and (" + std::string(other) + ") cannot be used together";
  return "";
}
