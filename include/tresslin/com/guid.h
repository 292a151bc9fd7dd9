// In the source tree, <tresslin/com/guid.h> is platform/com/guid.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/guid.h"
