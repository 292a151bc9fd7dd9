// The automation interfaces are public: <tresslin/com/oaidl.h> declares them.
#pragma once

#include <tresslin/com/oaidl.h>
