// In the source tree, <tresslin/com/unknwn.h> is platform/com/unknwn.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/unknwn.h"
