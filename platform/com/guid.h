// GUIDs and their text form are public: <tresslin/com/guid.h> declares them.
#pragma once

#include <tresslin/com/guid.h>
