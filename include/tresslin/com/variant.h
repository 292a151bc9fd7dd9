// In the source tree, <tresslin/com/variant.h> is platform/com/variant.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/variant.h"
