// The value of -s: a name of the engine's name table or a number, and what
// the dispatcher does with each number.
#pragma once

#include <string>

#include "cli/options.h"

// What the dispatcher makes of a requested number: the number encoded and
// the message of a substitution or refusal (empty when none).
struct SymbologyFate {
  int encoded_as;
  bool refused;
  std::string message;
};
SymbologyFate symbology_fate(int number);

// Numbers the dispatcher only maps onto Code 128 because they lie outside
// its table.
bool out_of_range_symbology(int number);

// A name or any number, as the record takes it (for looking inside the
// engine).
UsageError any_symbology(const OptionValue& option, int& number);

// A name, or a number the dispatcher encodes or maps onto a neighbour; out
// of range and refused numbers are usage errors pointing to the table.
UsageError encodable_symbology(const OptionValue& option, int& number);
