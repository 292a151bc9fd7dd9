// In the source tree, <tresslin/com/bstr.h> is platform/com/bstr.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/bstr.h"
