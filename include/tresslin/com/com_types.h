// In the source tree, <tresslin/com/com_types.h> is platform/com/com_types.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/com_types.h"
