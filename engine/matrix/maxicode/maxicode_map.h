// Where each module of a MaxiCode symbol comes from (ISO/IEC 16023, symbol
// character placement and orientation pattern): 33 rows of 30 hexagons, the
// odd rows offset half a module to the right and holding 29.
#pragma once

#include <array>

constexpr int MAXI_ROWS = 33;
constexpr int MAXI_COLUMNS = 30;
constexpr int MAXI_CODEWORDS = 144;
constexpr int MAXI_CODEWORD_BITS = 6;

// The bullseye is centred on the hexagon of row 16, column 14.
constexpr int MAXI_BULLSEYE_ROW = 16;
constexpr int MAXI_BULLSEYE_COLUMN = 14;

enum class MaxiModuleKind {
  data,               // a bit of a codeword
  orientation_dark,   // the six orientation clusters of three modules,
  orientation_light,  // dark or light whatever the data
  fixed_dark,         // the two dark modules at the right of row 0
  bullseye_area,      // under the bullseye: no module drawn
  absent,             // column 29 of an odd row
};

struct MaxiModule {
  MaxiModuleKind kind;
  int codeword;  // data: 0-143 (primary data, primary check, secondary data, secondary check)
  int bit;       // data: 0-5, 5 the most significant
};

// Every module, by row 0-32 and column 0-29.
extern const std::array<std::array<MaxiModule, MAXI_COLUMNS>, MAXI_ROWS> maxi_modules;

inline const MaxiModule& maxi_module(int row, int column) { return maxi_modules[row][column]; }
