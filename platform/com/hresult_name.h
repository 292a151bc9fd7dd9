// The names of the status codes are public: <tresslin/com/hresult_name.h> declares them.
#pragma once

#include <tresslin/com/hresult_name.h>
