// Resolving -s for the commands that look inside the engine.
#include "cli/symbology_choice.h"

#include <cctype>

#include "cli/option_values.h"
#include "engine/symbology_table.h"

// A table name is tried first and sets number and gs1 through find_symbology_name; otherwise a
// value starting with a digit or sign is parsed as any 32-bit number, even one without a row, and
// other text is refused as an unknown name. Errors carry the option's spelling.
UsageError any_symbology(const OptionValue& option, int& number, bool& gs1) {
  if (const Symbology* row = find_symbology_name(option.value, &gs1)) {
    number = row->number;
    return {};
  }
  bool numeric = !option.value.empty() && (std::isdigit(static_cast<unsigned char>(option.value[0])) ||
                                           option.value[0] == '-' || option.value[0] == '+');
  if (!numeric)
    return option.spelling + " " + option.value + ": no symbology has this name; 'tresslin symbologies' lists them";
  UsageError error = parse_int32(option.value.c_str(), number);
  return error.empty() ? error : option.spelling + ": " + error;
}
