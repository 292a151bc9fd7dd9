// The texts generated from the command tables: the help of the program and
// of each command, the manual page (roff) and the bash completion script.
#pragma once

#include <cstdio>

#include "cli/commands.h"

void print_program_help(std::FILE* out);
void print_command_help(const Command& command, std::FILE* out);
void write_manual_page(std::FILE* out);
void write_bash_completion(std::FILE* out);
