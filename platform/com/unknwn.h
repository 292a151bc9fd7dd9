// The base interfaces are public: <tresslin/com/unknwn.h> declares them.
#pragma once

#include <tresslin/com/unknwn.h>
