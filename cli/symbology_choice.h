// The value of -s in the commands that look inside the engine: a name of
// the symbology table (and whether it stands for the GS1 setting too) or
// any number, as the record takes it.
#pragma once

#include "cli/options.h"

UsageError any_symbology(const OptionValue& option, int& number, bool& gs1);
