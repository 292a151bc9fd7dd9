// TxImage and its geometry classes are public: <tresslin/tximage.h> declares them.
#pragma once

#include <tresslin/tximage.h>
