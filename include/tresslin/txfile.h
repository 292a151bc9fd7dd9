// In the source tree, <tresslin/txfile.h> is image/txfile.h itself; installation copies
// that file here under this name. The image library's byte streams.
#pragma once

#include "image/txfile.h"
