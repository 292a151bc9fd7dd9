// The module's lock count and the type information its objects serve
// IDispatch from. Its exports are declared in <tresslin/encode_service.h>.
#pragma once

#include <tresslin/encode_service.h>

#include "platform/com/oaidl.h"

// Each live object and each outside reference to the class object holds a
// lock; the module may be unloaded when none is left.
void lock_module();
void unlock_module();
LONG module_lock_count();

// The type information of IEncodeService, read from the module's type
// library resource on first use; the module owns it. Null when the resource
// cannot be read.
ITypeInfo* encode_service_type_info();
