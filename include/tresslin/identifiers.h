// In the source tree, <tresslin/identifiers.h> is com/identifiers.h itself; installation copies
// that file here under this name. The component's class, interface and library identifiers.
#pragma once

#include "com/identifiers.h"
