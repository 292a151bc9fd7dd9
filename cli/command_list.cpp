// The list of the tresslin commands and the messages every command prints
// the same way.
#include <cstdio>
#include <string_view>

#include "cli/commands.h"

std::span<const Command* const> all_commands() {
  // Adding a command here is what lets find_command and the help see it.
  static const Command* const commands[] = {&ENCODE_COMMAND,  &IMAGE_COMMAND,      &SYMBOLOGIES_COMMAND,
                                            &SHEETS_COMMAND,  &MODULES_COMMAND,    &REGISTER_COMMAND,
                                            &UNREGISTER_COMMAND, &HELP_COMMAND};
  return commands;
}

const Command* find_command(std::string_view name) {
  // Exact match on the name; the first match wins.
  for (const Command* command : all_commands())
    if (name == command->name) return command;
  return nullptr;
}

int usage_error(const Command& command, const std::string& error) {
  // The exit status returned next, 2, differs from failure's 1, so a usage mistake stays distinct
  // from a failed run.
  std::fprintf(stderr, "tresslin %s: %s\nTry 'tresslin %s --help'.\n", command.name, error.c_str(), command.name);
  return EXIT_USAGE;
}

int failure(const Command& command, const std::string& message) {
  std::fprintf(stderr, "tresslin %s: %s\n", command.name, message.c_str());
  return 1;
}
