// BSTR and the UTF-8 and UTF-16 conversions are public: <tresslin/com/bstr.h> declares them.
#pragma once

#include <tresslin/com/bstr.h>
