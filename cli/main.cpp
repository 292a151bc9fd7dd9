// tresslin: the command-line host of the barcode component.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "cli/commands.h"
#include "cli/dynamic_program.h"
#include "cli/help_text.h"
#include "cli/linked_fonts.h"
#include "cli/program_version.h"
#include "platform/com/objbase.h"

namespace {

// Ends the program once its output is flushed, without destroying static
// objects: they hold memory and caches the system takes back anyway, and
// taking them apart cost every run a noticeable share of its time. Builds
// with AddressSanitizer end normally, so that its leak check sees them.
[[noreturn]] void end_program(int status) {
  std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
  std::exit(status);
#else
  std::_Exit(status);
#endif
}

int run_program(int argc, char** argv) {
  use_linked_fonts();
  std::span<char* const> args(argv + 1, argc - 1);
  if (args.empty()) {
    print_program_help(stderr);
    return EXIT_USAGE;
  }
  std::string_view name = args[0];
  if (name == "--help" || name == "-h") {
    print_program_help(stdout);
    return 0;
  }
  if (name == "--version" || name == "-V") {
    // The module's version is asked of the module; without it, "unknown".
    if (!modules_can_be_loaded()) hand_over_to_dynamic_program(argv, REGISTER_COMMAND, {});
    print_version(stdout);
    return 0;
  }
  const Command* command = find_command(name);
  if (command == nullptr) {
    std::fprintf(stderr, "tresslin: unknown command '%s'\n", argv[1]);
    print_program_help(stderr);
    return EXIT_USAGE;
  }
  ParsedOptions options;
  if (UsageError error = parse_options(command->options, args.subspan(1), options); !error.empty())
    return usage_error(*command, error);
  if (options.help_asked()) {
    print_command_help(*command, stdout);
    return 0;
  }
  if (!modules_can_be_loaded() && needs_dynamic_program(*command, options))
    return hand_over_to_dynamic_program(argv, *command, options);
  return command->run(options);
}

}  // namespace

int main(int argc, char** argv) { end_program(run_program(argc, argv)); }
