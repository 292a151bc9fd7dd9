// tresslin help: the help of the program or of one command, and the manual
// page and bash completion the build installs.
#include <cstdio>

#include "cli/commands.h"
#include "cli/help_text.h"

namespace {

// Each option here only picks what help writes; --help, which every command has, is added to this
// table when help texts and completions are built.
constexpr OptionSpec OPTIONS[] = {
    {0, "man", nullptr, "write the manual page tresslin(1) in roff"},
    {0, "bash-completion", nullptr, "write the bash completion script"},
};

// The checks run in this order: more than one operand is refused before anything is written, --man
// wins over --bash-completion, and either of them ignores a COMMAND operand; with neither of them
// and no operand, the program help is printed.
int run(const ParsedOptions& options) {
  if (options.operands().size() > 1) return usage_error(HELP_COMMAND, "give at most one COMMAND");
  if (options.has("man")) {
    write_manual_page(stdout);
    return 0;
  }
  if (options.has("bash-completion")) {
    write_bash_completion(stdout);
    return 0;
  }
  if (options.operands().empty()) {
    print_program_help(stdout);
    return 0;
  }
  // An unknown name is reported as a usage error of help itself.
  const Command* command = find_command(options.operands()[0]);
  if (command == nullptr) return usage_error(HELP_COMMAND, "unknown command '" + options.operands()[0] + "'");
  print_command_help(*command, stdout);
  return 0;
}

}  // namespace

// The empty footer makes the command help and the manual page write no footer section for help.
const Command HELP_COMMAND = {
    "help",
    "show the help of the program or of a command",
    "[--man | --bash-completion] [COMMAND]",
    "Prints the help of COMMAND, or of the program. --man and --bash-completion\n"
    "write the manual page and the completion script that the build installs.\n",
    OPTIONS,
    "",
    run,
};
