// The MaxiCode module grid: the 144 codewords placed by the module map, with
// the orientation clusters and the fixed dark modules.
#pragma once

#include "engine/matrix/maxicode/maxicode_codewords.h"
#include "engine/matrix/module_grid.h"

// 33 rows of 30 modules ('1' dark); odd rows hold 29, their 30th is '0', and
// the modules under the bullseye are '0'.
ModuleGrid maxi_grid(const MaxiCodewords& codewords);
