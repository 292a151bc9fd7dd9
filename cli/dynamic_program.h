// tresslin is linked statically, so that a run starts without loading and
// relocating libraries. Such a program cannot load modules: the runs that
// load one are handed to the same program linked dynamically, installed with
// it as tresslin-dynamic.
#pragma once

#include "cli/commands.h"

// Whether the command, run with these options, loads a module: register and
// unregister, or an encode given --module or with the class registered.
bool loads_module(const Command& command, const ParsedOptions& options);

// Replaces this process with tresslin-dynamic, run with the same arguments
// and environment. Returns only when that fails, with the reason printed.
int hand_over_to_dynamic_program(char** argv);
