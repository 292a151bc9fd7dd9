// Movable global memory blocks: the public calls of <tresslin/global_memory.h>
// and the kernel's own diagnostics.
#pragma once

#include <tresslin/global_memory.h>

// For tests and diagnostics: blocks allocated and not yet freed, and the
// most bytes all live blocks may hold together (as a machine's memory
// bounds them); practically unlimited unless lowered, 0 restores that.
int live_global_blocks();
void set_global_memory_limit(SIZE_T bytes);
