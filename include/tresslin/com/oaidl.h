// In the source tree, <tresslin/com/oaidl.h> is platform/com/oaidl.h itself;
// installation copies that file here under this name.
#pragma once

#include "platform/com/oaidl.h"
