// The general-purpose data field of DataBar Expanded (ISO/IEC 24724): the
// element string data in numeric, alphanumeric and ISO/IEC 646 modes, the
// modes chosen for the fewest symbol characters, then the pad.
#pragma once

#include <string>
#include <string_view>

constexpr int DATABAR_EXPANDED_CHARACTER_BITS = 12;

struct GeneralPurposeField {
  std::string bits;         // the field, padded to the end of the last data character
  int data_characters = 0;  // of the symbol, the bits before the field included
};

// The field of text (AIs and data, GS for FNC1; every character one with a
// code, see below) after bits_before bits of the symbol's data, in a symbol
// of at least min_data_characters data characters.
GeneralPurposeField databar_general_purpose_field(std::string_view text, int bits_before, int min_data_characters);

// Whether the field has a code for the character: digits, GS (FNC1) and
// the characters of ISO/IEC 646 the field takes, which hold GS1 character
// set 82 but not '#' of set 39.
bool databar_general_purpose_has_code(char c);

// Appends value as count bits, the highest first.
void append_bits(std::string& bits, int value, int count);
