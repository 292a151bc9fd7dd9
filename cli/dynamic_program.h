// tresslin is linked statically, so that a run starts without loading and
// relocating libraries. Such a program cannot load modules: the runs that
// load one are handed to the same program linked dynamically, installed with
// it as tresslin-dynamic.
#pragma once

#include "cli/commands.h"

// Whether the command, run with these options, needs the dynamically linked
// program: register and unregister and an encode that loads a module (given
// --module, or with the class registered), which a static program cannot;
// and an encode that writes PDF, label sheets or an archive, whose libraries
// it does not hold.
bool needs_dynamic_program(const Command& command, const ParsedOptions& options);

// Replaces this process with tresslin-dynamic, run with the same arguments
// and environment. Returns only when that fails, with the reason printed.
int hand_over_to_dynamic_program(char** argv, const Command& command, const ParsedOptions& options);
