// The single entry into the encoders: maps the requested symbology number
// onto the number that is encoded, forces the layout settings some
// symbologies need, and runs the encoder.
#pragma once

#include "engine/barcode_symbol.h"
#include "engine/symbology.h"

#include <string>

// What the dispatcher makes of a requested number: the number encoded, the
// result and message of its substitution or refusal (RESULT_OK and empty
// when none; a message without its line feed), and whether the number
// encoded is another symbology than the one asked for.
struct SymbologyFate {
  int encoded_as;
  int result;
  std::string message;
  bool another_symbology;
};
SymbologyFate symbology_fate(int number);

// Rewrites symbol.symbology with the number that is encoded and copies the
// number's message, if any, into error_text. Returns RESULT_OK,
// RESULT_WARNING for a substitution, or RESULT_UNSUPPORTED for a refused
// number.
int normalise_symbology(BarcodeSymbol& symbol);

// Normalises the number, forces the layout settings of Code 16K and ITF-14
// and encodes data, which is usually the record's own data_text (encoders
// rewrite it). A refused number leaves rows, width and row count as they
// were. Returns the encoder's result.
int encode_symbol(BarcodeSymbol& symbol, char* data);
