// The two actions of tresslin image; each takes the command line whose first
// operand names it.
#pragma once

#include "cli/options.h"

// tresslin image info [--json] FILE...
int run_image_info(const ParsedOptions& options);

// tresslin image convert [OPTIONS] INPUT OUTPUT
int run_image_convert(const ParsedOptions& options);
