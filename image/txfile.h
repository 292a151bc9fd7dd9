// The image library's byte streams are public: <tresslin/txfile.h> declares them.
#pragma once

#include <tresslin/txfile.h>
