// In the source tree, <tresslin/gdi_types.h> is platform/gdi/gdi_types.h itself; installation copies
// that file here under this name: the drawing surface's types and constants.
#pragma once

#include "platform/gdi/gdi_types.h"
