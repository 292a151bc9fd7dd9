// Resolving -s and asking the dispatcher what it makes of a number.
#include "cli/symbology_choice.h"

#include <cctype>

#include "cli/option_values.h"
#include "engine/dispatch.h"
#include "engine/result.h"
#include "engine/symbology_table.h"

namespace {

constexpr char SEE_TABLE[] = "; 'tresslin symbologies' lists them";

std::string named(const OptionValue& option) { return option.spelling + " " + option.value; }

}  // namespace

SymbologyFate symbology_fate(int number) {
  BarcodeSymbol scratch{};
  scratch.symbology = number;
  int result = normalise_symbology(scratch);
  std::string message = result == RESULT_OK ? "" : scratch.error_text;
  while (!message.empty() && message.back() == '\n') message.pop_back();
  return {scratch.symbology, is_error(result), message};
}

bool out_of_range_symbology(int number) { return number <= 0 || (number >= 87 && number <= 99) || number >= 107; }

UsageError any_symbology(const OptionValue& option, int& number) {
  if (const Symbology* entry = find_symbology_name(option.value)) {
    number = entry->number;
    return {};
  }
  bool numeric = !option.value.empty() && (std::isdigit(static_cast<unsigned char>(option.value[0])) ||
                                           option.value[0] == '-' || option.value[0] == '+');
  if (!numeric) return named(option) + ": no symbology has this name" + SEE_TABLE;
  UsageError error = parse_int32(option.value.c_str(), number);
  return error.empty() ? error : option.spelling + ": " + error;
}

UsageError encodable_symbology(const OptionValue& option, int& number) {
  if (UsageError error = any_symbology(option, number); !error.empty()) return error;
  if (out_of_range_symbology(number)) return named(option) + ": no symbology has this number" + SEE_TABLE;
  SymbologyFate fate = symbology_fate(number);
  if (fate.refused) return named(option) + ": " + fate.message.substr(fate.message.find(' ') + 1) + SEE_TABLE;
  if (find_symbology(fate.encoded_as) == nullptr)
    return named(option) + ": this number draws no barcode" + SEE_TABLE;
  return {};
}
