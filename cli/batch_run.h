// tresslin encode --batch: one picture per line of a CSV file, written by
// one component object, with progress, a summary and the list of failed
// lines.
#pragma once

#include "cli/commands.h"

int run_batch(const Command& command, const ParsedOptions& options);
