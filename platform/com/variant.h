// VARIANT and its calls are public: <tresslin/com/variant.h> declares them.
#pragma once

#include <tresslin/com/variant.h>
