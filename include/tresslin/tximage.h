// In the source tree, <tresslin/tximage.h> is image/tximage.h itself; installation copies
// that file here under this name. The image library's picture type.
#pragma once

#include "image/tximage.h"
