// The component runtime's basic types are public: <tresslin/com/com_types.h> declares them.
#pragma once

#include <tresslin/com/com_types.h>
