// In the source tree, <tresslin/iencode_service.h> is com/iencode_service.h itself; installation copies
// that file here under this name. The component's dual interface.
#pragma once

#include "com/iencode_service.h"
