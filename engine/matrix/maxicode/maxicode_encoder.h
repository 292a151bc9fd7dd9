// MaxiCode (ISO/IEC 16023, symbology 57): data in, the 33 x 30 grid of
// hexagons out. Modes 2 and 3 carry a structured primary message (postcode,
// country code, class of service) and the data as the secondary message;
// mode 4 (standard error correction), 5 (enhanced error correction) and 6
// (reader programming) carry the data alone.
#pragma once

#include <string>

#include "engine/matrix/module_grid.h"
#include "engine/matrix/symbol_data.h"

struct MaxiCodeSettings {
  int mode = 0;  // 0: 2 or 3 when a primary message is given or found, else 4; or 2, 3, 4, 5, 6
  // "POSTCODE,COUNTRY,SERVICE" (3-digit country and service); empty: taken
  // from a carrier message, if any.
  std::string primary;
};

struct MaxiCodeSymbol {
  // 33 rows of 30 modules ('1' dark); odd rows hold 29 modules (offset half
  // a module right), their 30th is '0'.
  ModuleGrid grid;
  int mode = 0;  // the mode encoded
};

// An empty string on success, else an "error: ..." message naming the rule.
// A structured carrier message ("[)>" RS "01" GS "96" postcode GS country GS
// service GS ...) gives the primary message when settings.primary is empty
// and the mode is 0, 2 or 3; its header stays at the front of the secondary
// message, so that readers give back the message whole.
std::string encode_maxicode(const SymbolData& data, const MaxiCodeSettings& settings, MaxiCodeSymbol& out);
