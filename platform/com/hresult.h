// The status codes are public: <tresslin/com/hresult.h> declares them.
#pragma once

#include <tresslin/com/hresult.h>
