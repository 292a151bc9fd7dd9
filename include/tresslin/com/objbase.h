// In the source tree, <tresslin/com/objbase.h> is platform/com/objbase.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/objbase.h"
