// In the source tree, <tresslin/win_types.h> is platform/win_types.h itself; installation copies
// that file here under this name. The Windows-shaped data types of the interfaces.
#pragma once

#include "platform/win_types.h"
