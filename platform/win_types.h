// The platform's data types are public: <tresslin/win_types.h> declares them.
#pragma once

#include <tresslin/win_types.h>
