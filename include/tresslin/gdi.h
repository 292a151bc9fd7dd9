// In the source tree, <tresslin/gdi.h> is platform/gdi/gdi.h itself; installation copies
// that file here under this name: the drawing surface's calls that release and inspect
// the bitmaps, regions and icons the image library hands out.
#pragma once

#include "platform/gdi/gdi.h"
