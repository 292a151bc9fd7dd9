// The options of tresslin encode. A batch file's columns are named after
// them, so the table is shared with the batch reader.
#pragma once

#include <span>

#include "cli/options.h"

extern const std::span<const OptionSpec> ENCODE_OPTIONS;
