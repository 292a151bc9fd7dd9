// In the source tree, <tresslin/global_memory.h> is platform/kernel/global_memory.h itself; installation copies
// that file here under this name: movable global memory blocks, which carry
// packed DIBs.
#pragma once

#include "platform/kernel/global_memory.h"
