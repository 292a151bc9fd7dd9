// The drawing surface's structures and constants are public: <tresslin/gdi_types.h> declares them.
#pragma once

#include <tresslin/gdi_types.h>
