// In the source tree, <tresslin/com/hresult_name.h> is
// platform/com/hresult_name.h itself; installation copies that file here
// under this name.
#pragma once

#include "platform/com/hresult_name.h"
