// GS1-128: a Code 128 symbol of a GS1 element string, FNC1 after the start
// and as the separator after each field that needs one. The code sets are
// planned for the fewest symbols, FNC1 taken in whichever set is in force,
// and emitted by the Code 128 planner's emission.
#pragma once

#include <string>

#include "engine/gs1/gs1_parser.h"
#include "engine/linear/code128_plan.h"

// GS1's limit on the element string of one GS1-128 symbol: AIs and data,
// separators not counted.
constexpr int GS1_128_MAX_CHARACTERS = 48;

// The Code 128 symbol values (start .. check symbol) of a GS1-128 symbol of
// an element string. Empty on success; else "error: ..." for more than 48
// characters of element string (GS1's limit), naming it.
std::string gs1_128_symbol_values(const Gs1ElementString& element_string, Code128Values& values);
