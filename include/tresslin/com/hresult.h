// In the source tree, <tresslin/com/hresult.h> is platform/com/hresult.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/hresult.h"
