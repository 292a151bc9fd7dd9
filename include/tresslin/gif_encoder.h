// In the source tree, <tresslin/gif_encoder.h> is image/gif_encoder.h itself; installation copies
// that file here under this name. The image library's GIF codec class.
#pragma once

#include "image/gif_encoder.h"
