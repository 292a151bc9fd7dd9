// The commands of the tresslin program. A command is one record: its name,
// the texts of its help, its option table and the function that runs it.
// Adding a command is writing such a record in a file of its own and
// listing it in all_commands() (cli/command_list.cpp).
#pragma once

#include <span>
#include <string>

#include "cli/options.h"

constexpr int EXIT_USAGE = 2;

struct Command {
  const char* name;         // "encode"
  const char* summary;      // one line, for the list of commands
  const char* synopsis;     // "[OPTIONS] OUTPUT"
  const char* description;  // paragraphs, each line ending in '\n'
  std::span<const OptionSpec> options;
  const char* footer;       // examples and exit status, or ""
  int (*run)(const ParsedOptions& options);
};

extern const Command ENCODE_COMMAND;
extern const Command SYMBOLOGIES_COMMAND;
extern const Command SHEETS_COMMAND;
extern const Command MODULES_COMMAND;
extern const Command IMAGE_COMMAND;
extern const Command REGISTER_COMMAND;
extern const Command UNREGISTER_COMMAND;
extern const Command HELP_COMMAND;

// Every command, in the order the help lists them.
std::span<const Command* const> all_commands();
const Command* find_command(std::string_view name);

// Prints "tresslin COMMAND: error" and the hint to the help; returns
// EXIT_USAGE.
int usage_error(const Command& command, const std::string& error);
// Prints "tresslin COMMAND: message"; returns 1.
int failure(const Command& command, const std::string& message);
