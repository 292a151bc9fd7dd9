// The names of the status codes of <tresslin/com/hresult.h>, for messages:
// hresult_name(E_INVALIDARG) is "E_INVALIDARG".
#pragma once

#include <tresslin/export.h>
#include <tresslin/com/hresult.h>

// Null for a code without a name here.
TRESSLIN_API const char* hresult_name(HRESULT code);
