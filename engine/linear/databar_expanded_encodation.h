// The data bits of a DataBar Expanded symbol (ISO/IEC 24724): the linkage
// flag, the encodation method with its compressed fields, the
// general-purpose field and the pad, by the method that needs the fewest
// symbol characters.
#pragma once

#include <string>

#include "engine/gs1/gs1_parser.h"

// A symbol holds at least three data characters and a check character.
constexpr int DATABAR_EXPANDED_MIN_DATA_CHARACTERS = 3;

// The bits ('0', '1') of the element string: a whole number of 12-bit data
// characters, at least three, and so many that the symbol characters (the
// check character included) do not leave one alone in the last row of
// `segments` characters.
std::string databar_expanded_bits(const Gs1ElementString& element_string, int segments);
