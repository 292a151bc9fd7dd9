// Where the retail layout puts the long bars and the digits of each EAN and
// UPC shape.
#include "render/retail_layout.h"

#include <cstring>
#include <string_view>

#include "engine/symbology.h"
#include "engine/symbology_table.h"

namespace {

// Each digit takes seven modules, both under the main bars and in the add-on, so a digit's span is
// always seven modules wide.
constexpr int DIGIT_MODULES = 7;
// The add-on's first module is the main symbol's width plus this gap, e.g. 95 + 9 = 104 for
// EAN-13.
constexpr int ADDON_GAP = 9;
constexpr int ADDON_START = 4;      // the start pattern 1011
constexpr int ADDON_SEPARATOR = 2;  // 01 between add-on digits

// One main symbol: its width in modules, its digit count, the spans of
// its guard bars, and where its digits stand. A group is a run of digits
// placed side by side under the bars from a first module.
struct DigitGroup {
  // Index into the main digits of the group's first digit; the group then takes count digits in
  // order.
  int first_digit;
  int count;
  // Module where the group's first digit starts; each next digit starts seven modules further on.
  int first_module;
};

struct MainShape {
  int width;
  int digit_count;
  std::vector<ModuleSpan> descending;
  // The groups cover only the digits under the bars; a digit drawn in a quiet zone is not part of
  // any group.
  std::vector<DigitGroup> groups;
  bool leading_digit_in_zone;
  bool trailing_digit_in_zone;
};

// 13 digits, but the groups place only digits 1 to 12 (from modules 3 and 50), so digit 0 goes in
// the left quiet zone.
const MainShape EAN13{95, 13, {{0, 3}, {45, 50}, {92, 95}}, {{1, 6, 3}, {7, 6, 50}}, true, false};
const MainShape EAN8{67, 8, {{0, 3}, {31, 36}, {64, 67}}, {{0, 4, 3}, {4, 4, 36}}, false, false};
// The descending spans of 10 modules take in the first and last characters with the guards, and
// digits 0 and 11 stand in the quiet zones.
const MainShape UPCA{95, 12, {{0, 10}, {45, 50}, {85, 95}}, {{1, 5, 10}, {6, 5, 50}}, true, true};
// Only the middle six digits stand under the bars, from module 3; the first and last of the eight
// go in the zones.
const MainShape UPCE{51, 8, {{0, 3}, {45, 51}}, {{1, 6, 3}}, true, true};

// Null for any other length, e.g. an ISBN whose main text is not 13 digits.
const MainShape* main_shape(int symbology, std::size_t digits) {
  switch (symbology) {
    case SYMBOLOGY_EAN:
      return digits == 13 ? &EAN13 : digits == 8 ? &EAN8 : nullptr;
    case SYMBOLOGY_ISBN:
      return digits == 13 ? &EAN13 : nullptr;
    case SYMBOLOGY_UPCA:
      return digits == 12 ? &UPCA : nullptr;
    case SYMBOLOGY_UPCE:
      return digits == 8 ? &UPCE : nullptr;
    default:
      return nullptr;
  }
}

int addon_width(std::size_t digits) {
  int count = static_cast<int>(digits);
  // Example: 5 digits give 4 + 35 + 8 = 47 modules, and 2 digits give 4 + 14 + 2 = 20.
  return ADDON_START + count * DIGIT_MODULES + (count - 1) * ADDON_SEPARATOR;
}

// Empty text gives true, so a missing add-on passes the check.
bool all_digits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void place_main_digits(const MainShape& shape, std::string_view digits, RetailSymbol& retail) {
  if (shape.leading_digit_in_zone) {
    // The span {-8, -1} is seven modules that end one module left of the row.
    retail.digits.push_back({digits.front(), {-DIGIT_MODULES - 1, -1}, DigitPlace::BELOW_LEFT_ZONE});
  }
  for (const DigitGroup& group : shape.groups) {
    for (int i = 0; i < group.count; ++i) {
      int first = group.first_module + i * DIGIT_MODULES;
      retail.digits.push_back(
          {digits[group.first_digit + i], {first, first + DIGIT_MODULES}, DigitPlace::BELOW_CENTRED});
    }
  }
  if (shape.trailing_digit_in_zone) {
    // The span starts one module past the row, e.g. {96, 103} for UPC-A.
    retail.digits.push_back(
        {digits.back(), {shape.width + 1, shape.width + 1 + DIGIT_MODULES}, DigitPlace::BELOW_RIGHT_ZONE});
  }
}

void place_addon_digits(int first_module, std::string_view digits, RetailSymbol& retail) {
  int first = first_module + ADDON_START;
  for (char digit : digits) {
    retail.digits.push_back({digit, {first, first + DIGIT_MODULES}, DigitPlace::ABOVE_CENTRED});
    // Step of nine modules: a digit and the 01 separator that follows it.
    first += DIGIT_MODULES + ADDON_SEPARATOR;
  }
}

}  // namespace

bool has_retail_layout(int symbology) {
  const Symbology* row = find_symbology(symbology);
  return row != nullptr && row->retail;
}

bool read_retail_symbol(const BarcodeSymbol& symbol, RetailSymbol& retail) {
  if (symbol.row_count != 1) return false;
  // strnlen stops at DATA_TEXT_SIZE, so the text is bounded even without a terminator.
  std::string_view text(symbol.data_text, strnlen(symbol.data_text, DATA_TEXT_SIZE));
  std::size_t plus = text.find('+');
  std::string_view main = text.substr(0, plus);
  // Without a '+', substr(0, npos) keeps the whole text and the add-on is empty; a trailing '+'
  // also leaves it empty.
  std::string_view addon = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
  const MainShape* shape = main_shape(symbol.symbology, main.size());
  if (shape == nullptr || !all_digits(main) || !all_digits(addon)) return false;
  if (!addon.empty() && addon.size() != 2 && addon.size() != 5) return false;
  int addon_first = shape->width + ADDON_GAP;
  int expected_width = addon.empty() ? shape->width : addon_first + addon_width(addon.size());
  // The row must be exactly as wide as the shape predicts, e.g. 95 + 9 + 47 = 151 for EAN-13 with
  // five add-on digits.
  if (symbol.width != expected_width) return false;

  // retail is cleared only after every check has passed, so a false return leaves it untouched.
  retail = {};
  retail.descending = shape->descending;
  retail.addon = addon.empty() ? ModuleSpan{0, 0} : ModuleSpan{addon_first, expected_width};
  place_main_digits(*shape, main, retail);
  place_addon_digits(addon_first, addon, retail);
  return true;
}
